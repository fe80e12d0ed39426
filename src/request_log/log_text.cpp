#include "request_log/log_text.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include <simdjson.h>

namespace vorq::request_log {

namespace {

enum Key : unsigned {
  kTimestampUtc, kMethod, kUrl, kStatus, kStatusText, kTimeMs, kSizeBytes,
  kClientIp, kUserId, kUserLabel, kUseProxy, kError, kKeyCount
};

constexpr std::string_view kKeyNames[kKeyCount] = {
    "timestampUtc", "method", "url", "status", "statusText", "timeMs", "sizeBytes",
    "clientIp", "userId", "userLabel", "useProxy", "error"};

constexpr unsigned bit(Key key) { return 1U << key; }

constexpr unsigned kRequiredKeys = bit(kTimestampUtc) | bit(kMethod) | bit(kUrl) | bit(kStatus) |
                                   bit(kStatusText) | bit(kTimeMs) | bit(kSizeBytes) | bit(kUseProxy);

std::optional<Key> key_of(std::string_view name) {
  for (unsigned key = 0; key < kKeyCount; ++key) {
    if (kKeyNames[key] == name) return static_cast<Key>(key);
  }
  return std::nullopt;
}

bool read_text(simdjson::dom::element value, std::string& out) {
  std::string_view text;
  if (value.get_string().get(text)) return false;
  out.assign(text);
  return true;
}

bool read_optional_text(simdjson::dom::element value, std::optional<std::string>& out) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  std::string text;
  if (!read_text(value, text)) return false;
  out = std::move(text);
  return true;
}

// Stores one member; false when its value has the wrong type or range.
bool read_member(Key key, simdjson::dom::element value, RequestLogEntry& entry) {
  switch (key) {
    case kTimestampUtc: return read_text(value, entry.timestampUtc);
    case kMethod: return read_text(value, entry.method);
    case kUrl: return read_text(value, entry.url);
    case kStatus: {
      std::uint64_t status = 0;
      if (value.get_uint64().get(status) || status > std::numeric_limits<std::uint16_t>::max()) return false;
      entry.status = static_cast<std::uint16_t>(status);
      return true;
    }
    case kStatusText: return read_text(value, entry.statusText);
    case kTimeMs: return !value.get_double().get(entry.timeMs);
    case kSizeBytes: return !value.get_uint64().get(entry.sizeBytes);
    case kClientIp: return read_optional_text(value, entry.clientIp);
    case kUserId: return read_optional_text(value, entry.userId);
    case kUserLabel: return read_optional_text(value, entry.userLabel);
    case kUseProxy: return !value.get_bool().get(entry.useProxy);
    case kError: return read_optional_text(value, entry.error);
    case kKeyCount: break;
  }
  return false;
}

// One line in the read form, or nothing for a line that cannot be read (the
// parser refuses a line that is not valid UTF-8 as well). The line must lie
// inside a padded buffer.
std::optional<RequestLogEntry> read_line(simdjson::dom::parser& parser, std::string_view line) {
  simdjson::dom::element root;
  if (parser.parse(line.data(), line.size(), false).get(root)) return std::nullopt;
  simdjson::dom::object object;
  if (root.get_object().get(object)) return std::nullopt;
  RequestLogEntry entry;
  unsigned seen = 0;
  for (simdjson::dom::key_value_pair member : object) {
    std::optional<Key> key = key_of(member.key);
    if (!key) continue;
    if ((seen & bit(*key)) != 0) return std::nullopt;
    seen |= bit(*key);
    if (!read_member(*key, member.value, entry)) return std::nullopt;
  }
  if ((seen & kRequiredKeys) != kRequiredKeys) return std::nullopt;
  return entry;
}

}  // namespace

const std::size_t kLogTextPadding = simdjson::SIMDJSON_PADDING;

std::vector<RequestLogEntry> read_log_text(const std::string& text, std::size_t limit) {
  std::vector<RequestLogEntry> newest_first;
  if (limit == 0) return newest_first;

  // Only the newest entries are answered, so lines are read from the end
  // and reading stops as soon as enough of them were readable.
  // The parser reads a little past the end of each line.
  std::optional<simdjson::padded_string> copy;
  if (text.capacity() - text.size() < kLogTextPadding) copy.emplace(text);
  const std::string_view buffer = copy ? std::string_view(copy->data(), copy->size()) : std::string_view(text);
  simdjson::dom::parser parser;
  std::size_t end = buffer.size();
  if (end > 0 && buffer[end - 1] == '\n') --end;  // an empty remainder is no line
  while (newest_first.size() < limit) {
    const void* found = ::memrchr(buffer.data(), '\n', end);  // vectorised, unlike rfind
    std::size_t newline = found == nullptr ? std::string_view::npos
                                           : static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
    std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
    std::string_view line = buffer.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r' && end < buffer.size()) line.remove_suffix(1);
    if (auto entry = read_line(parser, line)) newest_first.push_back(std::move(*entry));
    if (newline == std::string_view::npos) break;
    end = newline;
  }
  return newest_first;
}

}  // namespace vorq::request_log
