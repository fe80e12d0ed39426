/*
 * Serves the page's requests to look for an update, install it and let it go. A check that finds a
 * release stores it in a table and answers with a number, which the install request turns back
 * into the release, so a check has to come first. Faults seen before the work starts are thrown,
 * while later ones reach the page by rejecting the call from a callback. The table is shared by
 * all calls and guards itself with a mutex.
 */
#include <cstdint>
#include <map>
#include <mutex>

#include "http/blocking_pool.h"
#include "http/clients.h"
#include "lib/app_config.h"
#include "shell/services/handlers.h"
#include "shell/shell_host.h"
#include "update/page_records.h"
#include "update/running_executable.h"
#include "update/updater.h"

namespace vorq::shell::services::handlers {

namespace {

// The releases that checks have found, under the handles the page holds
// until it closes them. Checks answer on the transfer loop's thread.
class ReleaseHandles {
 public:
  std::uint64_t add(update::Release release) {
    std::lock_guard lock(mutex_);
    releases_.emplace(next_, std::move(release));
    // Numbers run 1, 2, 3 and are not reused after a close, so an old handle finds nothing instead
    // of a later release.
    return next_++;
  }
  // Hands out a copy, so an install keeps its release even if the page closes the handle
  // meanwhile.
  std::optional<update::Release> find(std::uint64_t rid) const {
    std::lock_guard lock(mutex_);
    const auto found = releases_.find(rid);
    if (found == releases_.end()) return std::nullopt;
    return found->second;
  }
  void close(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    // Erasing an absent number does nothing, so closing twice is answered like closing once.
    releases_.erase(rid);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, update::Release> releases_;
  std::uint64_t next_ = 1;
};

ReleaseHandles& handles() {
  static ReleaseHandles table;
  return table;
}

struct Rid {
  std::uint64_t value = 0;
};

void from_json(const nlohmann::json& json, Rid& rid) {
  // A non-negative number may be held as signed or unsigned JSON; both pass.
  const bool whole = json.is_number_unsigned() || (json.is_number_integer() && json.get<std::int64_t>() >= 0);
  if (!whole) {
    // For example, -1 is an "invalid value", while 1.5 or "1" is an "invalid type".
    const char* kind = json.is_number_integer() ? "invalid value: " : "invalid type: ";
    throw std::runtime_error(kind + lib::describe_value(json) + ", expected u32");
  }
  rid.value = json.get<std::uint64_t>();
}

update::UpdaterEnv updater_env(const lib::AppConfig& config) {
  // The list is tested first because front() on an empty vector is undefined.
  if (config.updater.endpoints.empty() || config.updater.endpoints.front().empty()) {
    throw ServiceError("Updater does not have any endpoints set.");
  }
  update::UpdaterEnv env;
  env.client = &http::direct_http_client;
  env.pool = &http::BlockingPool::shared();
  env.feed_url = config.updater.endpoints.front();
  env.public_key = config.updater.pubkey;
  env.installed_version = config.version;
  return env;
}

}  // namespace

void updater_check(ServiceCall& service) {
  const update::UpdaterEnv env = updater_env(service.host().config());
  // The answer may come after this function has returned, so the callback owns the call and the
  // version instead of referring to `service`.
  update::check_for_update(env, [call = service.call(), installed = env.installed_version](update::CheckOutcome outcome) {
    if (outcome.error) return call->reject(std::move(*outcome.error));
    // Null tells the page that the check worked and found no release.
    if (!outcome.release) return call->resolve(nullptr);
    const update::Release& release = *outcome.release;
    const std::uint64_t rid = handles().add(release);
    call->resolve(update::update_record(rid, installed, release));
  });
}

// Runs off the window's thread: the transfer on the loop, the file work on
// the blocking pool; the page hears of it through its channel.
void updater_download_and_install(ServiceCall& service) {
  const std::uint64_t rid = service.args().required_record<Rid>("rid").value;
  lib::ChannelSender on_event = service.args().required_channel("onEvent");
  const std::optional<update::Release> release = handles().find(rid);
  if (!release) throw ServiceError("resource id " + std::to_string(rid) + " is invalid");
  update::UpdaterEnv env = updater_env(service.host().config());
  const std::optional<std::filesystem::path> executable = update::running_executable();
  if (!executable) throw ServiceError("Failed to install package: the running executable's path is unknown");
  // updater_env leaves this field unset, as a check does not need it.
  env.executable = *executable;
  update::InstallEvents events{
      [on_event](std::optional<std::uint64_t> length) { (void)on_event(update::started_event(length)); },
      [on_event](std::uint64_t bytes) { (void)on_event(update::progress_event(bytes)); },
      [on_event] { (void)on_event(update::finished_event()); }};
  // Success leaves the release in the table; it stays until the page closes the handle.
  update::download_and_install(env, *release, std::move(events), [call = service.call()](std::optional<std::string> error) {
    if (error) return call->reject(std::move(*error));
    call->resolve(nullptr);
  });
}

void resources_close(ServiceCall& service) {
  handles().close(service.args().required_record<Rid>("rid").value);
  service.resolve(nullptr);
}

}  // namespace vorq::shell::services::handlers
