/*
 * Fetches a URL into memory, then writes it to disk, and answers through `done` with the byte
 * count or an error text. The two body callbacks and the outcome callback share one Transfer: the
 * head sets the size limit, the pieces fill the body, and either can record why it was stopped.
 * The outcome callback turns that into an answer or, for a 2xx status, posts the save to the pool.
 * Nothing is written to disk before the whole body has arrived.
 */
#include "download/download_release.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "download/save_file.h"
#include "http/blocking_pool.h"
#include "http/body_limit.h"
#include "http/client_error.h"
#include "http/clients.h"
#include "http/http_client.h"
#include "http/status_phrases.h"
#include "util/user_dirs.h"

namespace vorq::download {

namespace {

// 404 gives "Download failed (404 Not Found)"; a code without a phrase gets the placeholder in its
// place.
std::string failed_status_text(std::uint16_t status) {
  std::string_view phrase = http::reason_phrase(status);
  if (phrase.empty()) phrase = "<unknown status code>";
  return "Download failed (" + std::to_string(status) + " " + std::string(phrase) + ")";
}

// The text of a body stopped for its size, or nothing.
std::optional<std::string> size_fault(const http::BodyLimit& limit, http::BodyLimit::Verdict verdict) {
  // Built before the switch because the return after it needs the text too, for a value outside
  // the enum.
  const std::string too_large = "Download read error: the file is larger than " + limit.cap_text();
  switch (verdict) {
    case http::BodyLimit::Verdict::kWithin: return std::nullopt;
    case http::BodyLimit::Verdict::kPastAnnounced:
      return "Download read error: the file is longer than the server announced";
    case http::BodyLimit::Verdict::kPastCap: return too_large;
  }
  return too_large;
}

// A failed transfer in words: the client's text, unless the download knows
// better what happened.
std::string failure_text(const http::ClientFailure& failure, const http::SlowTransferRule& rule) {
  const char* prefix = failure.stage == http::FailureStage::kBody ? "Download read error: " : "Download failed: ";
  // A stall and an early end get wording of their own; any other cause keeps the client's message.
  // The prefix tells whether the body was already being read.
  switch (failure.cause) {
    case http::FailureCause::kTooSlow: return prefix + ("the transfer stalled: " + http::slow_transfer_text(rule));
    case http::FailureCause::kIncomplete:
      return prefix + std::string("the file arrived incomplete: the server ended the transfer early");
    case http::FailureCause::kOther: return prefix + failure.message;
  }
  return prefix + failure.message;
}

// One download's body as it arrives, and why it was stopped here.
struct Transfer {
  // Empty until a 2xx head arrives. The piece callback uses it unchecked, so the head callback
  // must have run and accepted first.
  std::optional<http::BodyLimit> limit;
  std::string body;
  std::optional<std::string> stopped;
};

DownloadResult save_response(const http::ClientResponse& head, const std::string& body,
                             const std::filesystem::path& dest_path, const std::filesystem::path& downloads_dir,
                             const ProgressSink& progress) {
  const std::uint64_t size = body.size();
  // The total is never below what arrived: 1000 bytes with no announced length report 1000 of
  // 1000. It stays at 95 until the file is saved, so a failed save never shows 100.
  progress({size, std::max(size, head.announced_length.value_or(0)), 95});
  if (auto failure = save_file(dest_path, downloads_dir, body)) return "Save error: " + *failure;
  progress({size, size, 100});
  return size;
}

}  // namespace

nlohmann::ordered_json to_json(const DownloadProgress& progress) {
  nlohmann::ordered_json json;
  json["loaded"] = progress.loaded;
  json["total"] = progress.total;
  json["percent"] = progress.percent;
  return json;
}

void download_release(const DownloadEnv& env, const std::string& url, const std::filesystem::path& dest_path,
                      ProgressSink progress, std::function<void(DownloadResult)> done) {
  progress({0, 0, 0});
  http::HttpClient* client = env.direct_client();
  // Without a client the answer comes at once, on the caller's own thread, after the first
  // progress report.
  if (client == nullptr) {
    return done("Download failed: " + http::client_error_message(http::ClientErrorKind::kBuilder) +
                ": the HTTP client could not be created");
  }
  auto transfer = std::make_shared<Transfer>();
  // Copies what it needs from `env`, which may be gone when the transfer ends. The pool is only a
  // pointer and must still exist then.
  auto on_outcome = [transfer, rule = env.slow_transfer, pool = env.pool, downloads_dir = env.downloads_dir, dest_path,
                     progress = std::move(progress), done = std::move(done)](http::ClientOutcome outcome) mutable {
    // Checked first, so a size fault found here outranks whatever the client reports for the
    // stopped transfer.
    if (transfer->stopped) return done(std::move(*transfer->stopped));
    if (auto* failure = std::get_if<http::ClientFailure>(&outcome)) return done(failure_text(*failure, rule));
    auto& response = std::get<http::ClientResponse>(outcome);
    // The head callback turns a failed status away without setting `stopped`, so the status gets
    // its text here.
    if (response.status < 200 || response.status > 299) return done(failed_status_text(response.status));
    // The write blocks; keep it off the transfer loop.
    pool->post([transfer, response = std::move(response), downloads_dir = std::move(downloads_dir), dest_path,
                progress = std::move(progress), done = std::move(done)]() mutable {
      done(save_response(response, transfer->body, dest_path, downloads_dir, progress));
    });
  };
  http::ClientRequest request;
  request.url = url;
  request.slow_transfer_rule = env.slow_transfer;
  // The body is held whole in memory until it is saved: it may be no longer
  // than announced and no larger than the cap, so a server cannot make it
  // grow without end.
  request.body_stream = http::BodyStream{
      [transfer, max_bytes = env.max_bytes](const http::ClientResponse& head) {
        // A failed status's body is never read.
        if (head.status < 200 || head.status > 299) return false;
        transfer->limit.emplace(head.announced_length, max_bytes);
        // Judges the announced length before any of the body is read, so a file announced as too
        // large costs no memory.
        transfer->stopped = size_fault(*transfer->limit, transfer->limit->at_head());
        return !transfer->stopped;
      },
      [transfer](std::string_view piece) {
        // Counted before it is appended, so a piece that breaks the limit never joins the body.
        transfer->stopped = size_fault(*transfer->limit, transfer->limit->take(piece.size()));
        if (transfer->stopped) return false;
        // `stopped` stays empty here, so the answer comes from the client's failure and not from a
        // size text.
        try {
          transfer->body.append(piece);
        } catch (const std::bad_alloc&) {
          return false;  // out of memory: the body read fails
        }
        return true;
      }};
  client->start(std::move(request), nullptr, std::move(on_outcome));
}

DownloadEnv process_download_env() {
  // The slow-transfer rule and the size cap are not given, so they keep DownloadEnv's defaults.
  return DownloadEnv{&http::direct_http_client, &http::BlockingPool::shared(), util::downloads_dir()};
}

}  // namespace vorq::download
