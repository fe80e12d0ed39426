#include "update/updater.h"

#include <memory>

#include "http/blocking_pool.h"
#include "http/body_limit.h"
#include "http/http_client.h"
#include "http/status_phrases.h"
#include "update/minisign.h"
#include "update/package_file.h"
#include "update/progress_pacer.h"

namespace vorq::update {

namespace {

constexpr const char* kFetchFailure = "Could not fetch a valid release JSON from the remote";
constexpr const char* kManifestTooLarge = "The update feed's release JSON is larger than 1 MiB";
constexpr const char* kPackageFetchFailure = "Could not fetch the update package";
// The texts of a package that came from the server start "The update
// package " and hold none of "404", "not found", "signature", "network" or
// "fetch": the page shows them as they are, and words those as other faults.
constexpr const char* kPackageLongerThanAnnounced =
    "The update package was longer than the server announced; it was not installed";

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }

std::string status_text(std::uint16_t status) {
  const std::string_view phrase = http::reason_phrase(status);
  std::string text = std::to_string(status);
  if (!phrase.empty()) text.append(" ").append(phrase);
  return text;
}

// The client's failure without the URL it names: the page shows the text,
// and a feed address may carry a token.
std::string failure_kind(const std::string& message) { return message.substr(0, message.find(" for url (")); }

http::ClientRequest get_request(const std::string& url, const http::SlowTransferRule& rule, http::BodyStream stream) {
  http::ClientRequest request;
  request.url = url;
  request.slow_transfer_rule = rule;
  request.body_stream = std::move(stream);
  return request;
}

struct ManifestBody {
  std::string text;
  bool too_large = false;
};

}  // namespace

void check_for_update(const UpdaterEnv& env, std::function<void(CheckOutcome)> done) {
  http::HttpClient* client = env.client();
  if (client == nullptr) return done({std::nullopt, kFetchFailure});
  auto body = std::make_shared<ManifestBody>();
  http::BodyStream stream{
      [](const http::ClientResponse& head) { return is_success(head.status); },
      [body](std::string_view piece) {
        if (body->text.size() + piece.size() > kMaxManifestBytes) {
          body->too_large = true;
          return false;
        }
        body->text.append(piece);
        return true;
      }};
  client->start(get_request(env.feed_url, env.slow_transfer, std::move(stream)), nullptr,
                [body, installed = env.installed_version, done = std::move(done)](http::ClientOutcome outcome) {
                  // Stopped by the size limit, the transfer fails; the server
                  // was reached, so it is no connection problem.
                  if (body->too_large) return done({std::nullopt, kManifestTooLarge});
                  auto* response = std::get_if<http::ClientResponse>(&outcome);
                  if (response == nullptr) return done({std::nullopt, kFetchFailure});
                  if (response->status == 404) {
                    return done({std::nullopt, "No release found on the update feed (" + status_text(404) + ")"});
                  }
                  if (!is_success(response->status)) {
                    return done({std::nullopt, "The update feed answered " + status_text(response->status) +
                                                   " instead of a release"});
                  }
                  Offer offer = read_offer(body->text, installed);
                  if (auto* error = std::get_if<std::string>(&offer)) return done({std::nullopt, std::move(*error)});
                  done({std::move(std::get<std::optional<Release>>(offer)), std::nullopt});
                });
}

namespace {

// The text of a package stopped for its size, or nothing.
std::optional<std::string> size_fault(const http::BodyLimit& limit, http::BodyLimit::Verdict verdict) {
  const std::string too_large = "The update package is larger than " + limit.cap_text() + "; it was not installed";
  switch (verdict) {
    case http::BodyLimit::Verdict::kWithin: return std::nullopt;
    case http::BodyLimit::Verdict::kPastAnnounced: return kPackageLongerThanAnnounced;
    case http::BodyLimit::Verdict::kPastCap: return too_large;
  }
  return too_large;
}

// A failed package transfer in words. Only a failure before the head can
// be a server out of reach; once the head has come, the server was reached
// and the text says what became of the package.
std::string package_failure(const http::ClientFailure& failure, const http::SlowTransferRule& rule) {
  switch (failure.cause) {
    case http::FailureCause::kTooSlow:
      return "The update package stalled: " + http::slow_transfer_text(rule) + "; it was not installed";
    case http::FailureCause::kIncomplete:
      return "The update package arrived incomplete: the server ended the transfer early; it was not installed";
    case http::FailureCause::kOther: break;
  }
  if (failure.stage == http::FailureStage::kBody) {
    return "The update package transfer broke off (" + failure.message + "); it was not installed";
  }
  return std::string(kPackageFetchFailure) + ": " + failure_kind(failure.message);
}

// One package transfer: the file, its size limit, the pacing of progress,
// and why the transfer was stopped here (a failed write, too many bytes),
// shared by the transfer loop's callbacks and the pool.
struct Transfer {
  std::unique_ptr<PackageFile> file;
  std::optional<http::BodyLimit> limit;
  std::optional<ProgressPacer> pacer;
  std::optional<std::string> stopped;
  InstallEvents events;
};

void finish_install(const std::shared_ptr<Transfer>& transfer, const std::string& public_key,
                    const std::string& signature, const std::function<void(std::optional<std::string>)>& done) {
  const PackageHash hash = transfer->file->finish_hash();
  std::optional<std::string> failure = check_signature(public_key, signature, hash);
  if (!failure) failure = transfer->file->install();
  transfer->file.reset();  // removes the temporary file unless it was installed
  if (!failure) transfer->events.finished();
  done(std::move(failure));
}

}  // namespace

void download_and_install(const UpdaterEnv& env, const Release& release, InstallEvents events,
                          std::function<void(std::optional<std::string>)> done) {
  env.pool->post([env, url = release.url, signature = release.signature, events = std::move(events),
                  done = std::move(done)]() mutable {
    // A signature that could never hold fails now, not after the whole
    // package has arrived.
    if (auto fault = check_signature_form(env.public_key, signature)) return done(std::move(fault));
    http::HttpClient* client = env.client();
    if (client == nullptr) return done(std::string(kPackageFetchFailure));
    auto transfer = std::make_shared<Transfer>();
    transfer->events = std::move(events);
    try {
      transfer->file = std::make_unique<PackageFile>(env.executable);
    } catch (const InstallError& error) {
      return done(std::string(error.what()));
    }
    http::BodyStream stream{
        [transfer, max_bytes = env.max_package_bytes](const http::ClientResponse& head) {
          if (!is_success(head.status)) return false;
          transfer->limit.emplace(head.announced_length, max_bytes);
          // A package announced too large is refused before a byte is written.
          transfer->stopped = size_fault(*transfer->limit, transfer->limit->at_head());
          if (transfer->stopped) return false;
          transfer->pacer.emplace(ProgressPacer::Clock::now());
          transfer->events.started(head.announced_length);
          return true;
        },
        [transfer](std::string_view piece) {
          // Checked before the write: no byte past the limit reaches the disk.
          transfer->stopped = size_fault(*transfer->limit, transfer->limit->take(piece.size()));
          if (!transfer->stopped) transfer->stopped = transfer->file->write(piece);
          if (transfer->stopped) return false;
          if (auto bytes = transfer->pacer->add(piece.size(), ProgressPacer::Clock::now())) {
            transfer->events.progress(*bytes);
          }
          return true;
        }};
    client->start(
        get_request(url, env.slow_transfer, std::move(stream)), nullptr,
        [transfer, rule = env.slow_transfer, pool = env.pool, public_key = env.public_key, signature = std::move(signature),
         done = std::move(done)](http::ClientOutcome outcome) mutable {
          auto fail = [&](std::string text) {
            transfer->file.reset();
            done(std::move(text));
          };
          if (transfer->stopped) return fail(*transfer->stopped);
          auto* response = std::get_if<http::ClientResponse>(&outcome);
          if (auto* failure = std::get_if<http::ClientFailure>(&outcome)) return fail(package_failure(*failure, rule));
          if (response == nullptr) return fail(kPackageFetchFailure);
          // The feed named the package and the server answered: its status is
          // the fault, not the connection, and not a missing release.
          if (response->status == 404) {
            return fail("The update package that the release names is missing from the server (HTTP status 404)");
          }
          if (!is_success(response->status)) {
            return fail("The update server answered " + status_text(response->status) + " instead of the update package");
          }
          if (auto bytes = transfer->pacer->flush()) transfer->events.progress(*bytes);
          // Hashing the tail, flushing and renaming block: off the transfer loop.
          pool->post([transfer, public_key = std::move(public_key), signature = std::move(signature),
                      done = std::move(done)] { finish_install(transfer, public_key, signature, done); });
        });
  });
}

}  // namespace vorq::update
