#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "http/slow_transfer.h"
#include "update/release_manifest.h"

namespace vorq::http {
class HttpClient;
class BlockingPool;
}  // namespace vorq::http

namespace vorq::update {

// The update package may be no larger than this, and no longer than the
// length its server announces: it is written to disk before its signature
// can be checked, so an endless stream must not fill the disk.
inline constexpr std::uint64_t kMaxPackageBytes = 512ull * 1024 * 1024;

struct UpdaterEnv {
  std::function<http::HttpClient*()> client;  // never uses a proxy; nullptr: cannot be built
  http::BlockingPool* pool = nullptr;         // creating, checking and installing the file
  std::string feed_url;                       // of latest.json
  std::string public_key;                     // base64 of the minisign public-key file
  std::string installed_version;
  std::filesystem::path executable;  // the running executable's canonical path, replaced by an install
  // A transfer slower than this fails.
  http::SlowTransferRule slow_transfer = http::long_transfer_rule();
  std::uint64_t max_package_bytes = kMaxPackageBytes;
};

// The manifest may be no larger than this.
inline constexpr std::size_t kMaxManifestBytes = 1024 * 1024;

// The outcome of a check: the newer release, nothing, or the failure's text.
struct CheckOutcome {
  std::optional<Release> release;
  std::optional<std::string> error;
};

// Reads the feed's manifest and answers the release when it is newer than
// the installed version. Failures: "Could not fetch a valid release JSON
// from the remote" (unreachable, stalled), "The update feed's release JSON
// is larger than 1 MiB", "No release found on the update feed (404 Not
// Found)" and the like for other statuses, or the manifest's fault ("The
// update feed's release JSON is not valid: …"). `done` runs once, on any
// thread.
void check_for_update(const UpdaterEnv& env, std::function<void(CheckOutcome)> done);

// What download_and_install tells while it runs, in this order.
struct InstallEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;  // the package's head arrived
  std::function<void(std::uint64_t chunk_length)> progress;  // bytes received since the last report
  std::function<void()> finished;  // verified and in place
};

// Checks that the release's signature is one the public key could verify,
// then streams the package into a temporary file beside the executable
// while hashing it, checks its signature against the public key, checks it
// is an ELF64 x86-64 file and renames it over the executable. Any failure
// removes the temporary file and leaves the executable as it was; `done`
// gets nothing on success or the failure's text ("Could not fetch the
// update package: …" when the server cannot be reached, "The update package
// that the release names is missing from the server …" or "The update
// server answered …" for a status, "The update package is larger than …"
// or "… was longer than the server announced …" when it is stopped for its
// size, "The update package stalled: …" when the slow-transfer rule ends
// it, "The update package arrived incomplete …" or "The update package
// transfer broke off …" when the body fails, "The signature …", "invalid updater binary format", "Failed to
// install package: …"). `done` runs once, on any thread, after the
// temporary file is gone or installed.
void download_and_install(const UpdaterEnv& env, const Release& release, InstallEvents events,
                          std::function<void(std::optional<std::string>)> done);

}  // namespace vorq::update
