#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorq::response_display {

// A response as the response panel shows it.
struct StoredResponseInfo {
  std::uint16_t status = 0;
  std::string statusText;
  bool ok = false;  // as the front end computed it; not checked here
  double timeMs = 0;
  std::uint64_t sizeBytes = 0;
  nlohmann::ordered_map<std::string, std::string> headers;  // in the response's order
  std::string body;
  std::string contentType;

  bool operator==(const StoredResponseInfo&) const = default;
};

// The request that was attempted when sending failed.
struct StoredFailedRequest {
  std::string method;
  std::string url;

  bool operator==(const StoredFailedRequest&) const = default;
};

// What one editor tab last showed.
struct ResponseDisplayEntry {
  std::optional<StoredResponseInfo> response;
  std::optional<std::string> errorMessage;
  std::optional<StoredFailedRequest> failedRequest;
  bool cancelled = false;

  bool operator==(const ResponseDisplayEntry&) const = default;
};

// The whole file: valid for one local day; `order` lists the keys least
// recently used first, and every key in it has an entry.
struct DisplayStore {
  std::string day;
  std::vector<std::string> order;
  std::map<std::string, ResponseDisplayEntry> entries;

  bool operator==(const DisplayStore&) const = default;
};

// The store as the front end loads it at start.
struct ResponseDisplaySnapshot {
  std::vector<std::string> order;
  std::map<std::string, ResponseDisplayEntry> entries;
};

// A JSON text that breaks the records' reading rules: unknown members are
// ignored, but a member given twice, a missing one or a value of the wrong
// type or range rejects the record. what() names the record expected.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read the records from JSON text, given as objects or as arrays of their
// member values in order. Throw RecordError. A text is read in place when
// its spare capacity holds kJsonTextPadding bytes, else copied once.
ResponseDisplayEntry parse_entry(const std::string& json_text);
DisplayStore parse_display_store(const std::string& json_text);

// Spare capacity that lets the parsers read a text without copying it.
extern const std::size_t kJsonTextPadding;

// The store as compact JSON with members in their written order; nothing
// when it cannot be written (text that is not UTF-8).
std::optional<std::string> write_display_store(const DisplayStore& store);

// For command arguments. Throws RecordError.
void from_json(const nlohmann::json& in, ResponseDisplayEntry& entry);

// Command answers as compact JSON with members in the order the file has
// them. Throw std::domain_error when a text is not UTF-8, which records read
// from JSON never are.
std::string write_entry(const ResponseDisplayEntry& entry);
std::string write_snapshot(const ResponseDisplaySnapshot& snapshot);

}  // namespace vorq::response_display
