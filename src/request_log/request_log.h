#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "request_log/log_entry.h"

// The request log of this process: the file at LOG_PATH (log_path.h) and
// the current user stamped on new entries. Until the start-up hook has set
// LOG_PATH the log does not exist: appends are dropped, reads are empty and
// clears succeed.
namespace vorq::request_log {

// Who is signed in, as the front end last said; never written to disk.
struct RequestLogUser {
  std::optional<std::string> userId;
  std::optional<std::string> userLabel;
};

// An entry stamped with the current UTC time and the current user, its
// method upper-cased with full Unicode case mapping ("patch" → "PATCH").
RequestLogEntry build_log_entry(std::string_view method, std::string url, std::uint16_t status, double time_ms,
                                std::string status_text, std::uint64_t size_bytes, bool use_proxy,
                                std::optional<std::string> client_ip, std::optional<std::string> error);

// Appends one line to the log; failures are silent and lose the entry.
void append_request_log(const RequestLogEntry& entry);

// The newest entries, newest first: at most `limit` and at most 2000.
std::vector<RequestLogEntry> read_request_logs(std::size_t limit);

// Deletes the log. Answers the system's error text when that failed.
std::optional<std::string> clear_request_logs();

// Replaces the current user exactly as given (an empty text stays empty).
void set_request_log_user(RequestLogUser user);

}  // namespace vorq::request_log
