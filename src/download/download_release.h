#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "http/slow_transfer.h"

namespace vorq::http {
class HttpClient;
class BlockingPool;
}  // namespace vorq::http

namespace vorq::download {

// One message on download_release's progress channel.
struct DownloadProgress {
  std::uint64_t loaded = 0;
  std::uint64_t total = 0;
  std::uint8_t percent = 0;  // 0, 95 or 100
};

// {"loaded":…,"total":…,"percent":…} in that order.
[[nodiscard]] nlohmann::ordered_json to_json(const DownloadProgress& progress);

// Bytes written, or the error text.
using DownloadResult = std::variant<std::uint64_t, std::string>;

// Receives one progress message; a failed delivery is ignored.
using ProgressSink = std::function<void(const DownloadProgress&)>;

// The most a download may hold: the whole body stays in memory until it is
// saved, so a body without a length may not grow past this. A body longer
// than its announced length is stopped as well.
inline constexpr std::uint64_t kMaxDownloadBytes = 512ull * 1024 * 1024;

struct DownloadEnv {
  std::function<http::HttpClient*()> direct_client;  // nullptr: cannot be built
  http::BlockingPool* pool = nullptr;                 // runs the file write
  std::filesystem::path downloads_dir;                // the only place written to
  // An installer may take long to arrive; only a transfer slower than this
  // fails.
  http::SlowTransferRule slow_transfer = http::long_transfer_rule();
  std::uint64_t max_bytes = kMaxDownloadBytes;
};

// Downloads `url` with the direct client into memory (under the slow-transfer
// rule instead of the client's total limit, and within kMaxDownloadBytes and
// the announced length) and saves it as `dest_path` (see save_file for the names
// it falls back on), telling progress (0,0,0), (n, max(n, announced), 95)
// and (n,n,100). Fails with "Download failed: …", "Download failed (<code>
// <phrase>)", "Download read error: …" or "Save error: …"; a transfer ended
// by the slow-transfer rule says "the transfer stalled: less than …", a body
// cut short "the file arrived incomplete". `done` runs once,
// on a pool thread, the transfer loop's thread or the caller's.
void download_release(const DownloadEnv& env, const std::string& url, const std::filesystem::path& dest_path,
                      ProgressSink progress, std::function<void(DownloadResult)> done);

// The environment of the running program: the shared direct client and pool
// and the user's Downloads directory.
[[nodiscard]] DownloadEnv process_download_env();

}  // namespace vorq::download
