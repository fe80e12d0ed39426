#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorq::request_log {

// One line of the request log and one element of get_request_logs.
struct RequestLogEntry {
  std::string timestampUtc;
  std::string method;
  std::string url;
  std::uint16_t status = 0;  // 0 for a send that failed or was cancelled
  std::string statusText;
  double timeMs = 0;
  std::uint64_t sizeBytes = 0;
  std::optional<std::string> clientIp;
  std::optional<std::string> userId;
  std::optional<std::string> userLabel;
  bool useProxy = false;
  std::optional<std::string> error;

  bool operator==(const RequestLogEntry&) const = default;
};

// The entry as one line of compact JSON in the log's key order, without the
// line feed; nothing when it cannot be written (text that is not UTF-8, a
// time that is not a finite number).
std::optional<std::string> write_log_line(const RequestLogEntry& entry);

}  // namespace vorq::request_log
