/*
 * Builds log entries stamped with the time and the signed-in user, and passes appends, reads and
 * clears on to the log file. The user lives in one process-wide cell behind a mutex:
 * set_request_log_user replaces it and build_log_entry copies it. Building an entry does not store
 * it; the caller hands it to append_request_log. The three file operations ask LOG_PATH for the
 * path on each call, so they begin to work as soon as it is set.
 */
#include "request_log/request_log.h"

#include <chrono>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "request_log/log_file.h"
#include "request_log/log_path.h"
#include "request_log/timestamp.h"

namespace vorq::request_log {

namespace {

// `user` is read and written only while `mutex` is held.
struct LogUserCell {
  std::mutex mutex;
  RequestLogUser user;
};

// Both fields null at start; replaced by the front end after sign-in.
LogUserCell LOG_USER;

// Returns a copy made under the lock, so the id and label belong to the same sign-in and the
// caller may move from them.
RequestLogUser current_user() {
  std::lock_guard lock(LOG_USER.mutex);
  return LOG_USER.user;
}

// Full Unicode upper-casing, the same whatever the process's locale.
std::string upper_case(std::string_view text) {
  // toUTF8String appends, so this has to start empty. The result can be longer than the input: "ß"
  // becomes "SS".
  std::string upper;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(upper);
  return upper;
}

}  // namespace

RequestLogEntry build_log_entry(std::string_view method, std::string url, std::uint16_t status, double time_ms,
                                std::string status_text, std::uint64_t size_bytes, bool use_proxy,
                                std::optional<std::string> client_ip, std::optional<std::string> error) {
  RequestLogUser user = current_user();
  RequestLogEntry entry;
  entry.timestampUtc = format_utc_timestamp(std::chrono::system_clock::now());
  entry.method = upper_case(method);
  entry.url = std::move(url);
  entry.status = status;
  entry.statusText = std::move(status_text);
  entry.timeMs = time_ms;
  entry.sizeBytes = size_bytes;
  entry.clientIp = std::move(client_ip);
  entry.userId = std::move(user.userId);
  entry.userLabel = std::move(user.userLabel);
  entry.useProxy = use_proxy;
  entry.error = std::move(error);
  return entry;
}

void append_request_log(const RequestLogEntry& entry) {
  if (auto path = LOG_PATH.get()) append_log_line(*path, entry);
}

std::vector<RequestLogEntry> read_request_logs(std::size_t limit) {
  if (auto path = LOG_PATH.get()) return read_log_file(*path, limit);
  return {};
}

// Nullopt means success, which includes having no path and so nothing to delete.
std::optional<std::string> clear_request_logs() {
  if (auto path = LOG_PATH.get()) return clear_log_file(*path);
  return std::nullopt;
}

void set_request_log_user(RequestLogUser user) {
  std::lock_guard lock(LOG_USER.mutex);
  LOG_USER.user = std::move(user);
}

}  // namespace vorq::request_log
