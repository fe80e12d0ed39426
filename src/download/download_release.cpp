#include "download/download_release.h"

#include <algorithm>
#include <memory>

#include "download/save_file.h"
#include "http/blocking_pool.h"
#include "http/client_error.h"
#include "http/clients.h"
#include "http/http_client.h"
#include "http/status_phrases.h"
#include "util/user_dirs.h"

namespace vorq::download {

namespace {

std::string failed_status_text(std::uint16_t status) {
  std::string_view phrase = http::reason_phrase(status);
  if (phrase.empty()) phrase = "<unknown status code>";
  return "Download failed (" + std::to_string(status) + " " + std::string(phrase) + ")";
}

DownloadResult save_response(http::ClientResponse response, const std::filesystem::path& dest_path,
                             const std::filesystem::path& downloads_dir, const ProgressSink& progress) {
  const std::uint64_t size = response.body.size();
  progress({size, std::max(size, response.announced_length.value_or(0)), 95});
  if (auto failure = save_file(dest_path, downloads_dir, response.body)) return "Save error: " + *failure;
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
  if (client == nullptr) return done("Download failed: " + http::client_error_message(http::ClientErrorKind::kBuilder));

  auto on_outcome = [pool = env.pool, downloads_dir = env.downloads_dir, dest_path, progress = std::move(progress),
                     done = std::move(done)](http::ClientOutcome outcome) mutable {
    if (auto* failure = std::get_if<http::ClientFailure>(&outcome)) {
      const char* prefix = failure->stage == http::FailureStage::kBody ? "Download read error: " : "Download failed: ";
      return done(prefix + failure->message);
    }
    auto& response = std::get<http::ClientResponse>(outcome);
    if (response.status < 200 || response.status > 299) return done(failed_status_text(response.status));
    // The write blocks; keep it off the transfer loop.
    pool->post([response = std::move(response), downloads_dir = std::move(downloads_dir), dest_path,
                progress = std::move(progress), done = std::move(done)]() mutable {
      done(save_response(std::move(response), dest_path, downloads_dir, progress));
    });
  };
  http::ClientRequest request;
  request.url = url;
  request.stall_limit = env.stall_limit;
  client->start(std::move(request), nullptr, std::move(on_outcome));
}

DownloadEnv process_download_env() {
  return DownloadEnv{&http::direct_http_client, &http::BlockingPool::shared(), util::downloads_dir()};
}

}  // namespace vorq::download
