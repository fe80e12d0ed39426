/*
 * Builds the log line by appending the members one after another to a single string, so the key
 * order is the order of these statements. Text goes through the JSON helpers, and optional text
 * that is absent becomes null instead of being left out.
 */
#include "request_log/log_entry.h"

#include <stdexcept>

#include "util/json_text.h"

namespace vorq::request_log {

using util::append_json_text;
using util::append_json_text_or_null;

std::optional<std::string> write_log_line(const RequestLogEntry& entry) {
  std::string line;
  // The URL has no fixed length, so its size is added to a flat allowance to spare regrowth.
  line.reserve(256 + entry.url.size());
  try {
    line += "{\"timestampUtc\":";
    append_json_text(line, entry.timestampUtc);
    line += ",\"method\":";
    append_json_text(line, entry.method);
    line += ",\"url\":";
    append_json_text(line, entry.url);
    line += ",\"status\":" + std::to_string(entry.status);
    line += ",\"statusText\":";
    append_json_text(line, entry.statusText);
    line += ",\"timeMs\":";
    util::append_json_number(line, entry.timeMs);
    line += ",\"sizeBytes\":" + std::to_string(entry.sizeBytes);
    line += ",\"clientIp\":";
    append_json_text_or_null(line, entry.clientIp);
    line += ",\"userId\":";
    append_json_text_or_null(line, entry.userId);
    line += ",\"userLabel\":";
    append_json_text_or_null(line, entry.userLabel);
    line += entry.useProxy ? ",\"useProxy\":true" : ",\"useProxy\":false";
    line += ",\"error\":";
    append_json_text_or_null(line, entry.error);
    line += '}';
  } catch (const std::domain_error&) {
    // The partly built line is dropped, so a caller gets a whole entry or none.
    return std::nullopt;
  }
  return line;
}

}  // namespace vorq::request_log
