/*
 * Turns JSON text into the display records and back. Both parse functions go through parse_with,
 * which parses the whole text with simdjson and hands the root to a reader; the record readers let
 * RecordMembers sort the members by index, then convert them with the typed read helpers. A broken
 * rule ends in fail, so one bad value in a known member rejects the whole text and no partial
 * record comes back. The write functions append to one string in the member order of the name
 * tables.
 */
#include "response_display/records.h"

#include <array>
#include <limits>

#include <simdjson.h>

#include "util/json_text.h"

namespace vorq::response_display {

namespace {

using Element = simdjson::dom::element;

[[noreturn]] void fail(const std::string& message) { throw RecordError(message); }

// Names a value for an error message: 5 gives its kind and number, and a string keeps its JSON
// quotes and escapes. A list or map is named by its kind alone, so its contents stay out of the
// message.
std::string describe(Element value) {
  switch (value.type()) {
    case simdjson::dom::element_type::ARRAY: return "sequence";
    case simdjson::dom::element_type::OBJECT: return "map";
    case simdjson::dom::element_type::INT64: return "integer `" + std::to_string(int64_t(value)) + "`";
    case simdjson::dom::element_type::UINT64: return "integer `" + std::to_string(uint64_t(value)) + "`";
    case simdjson::dom::element_type::DOUBLE: return "floating point `" + simdjson::minify(value) + "`";
    case simdjson::dom::element_type::STRING: return "string " + simdjson::minify(value);
    case simdjson::dom::element_type::BOOL: return std::string("boolean `") + (bool(value) ? "true" : "false") + "`";
    case simdjson::dom::element_type::NULL_VALUE: return "null";
  }
  return "value";
}

[[noreturn]] void fail_type(Element value, const std::string& expected) {
  fail("invalid type: " + describe(value) + ", expected " + expected);
}

std::string read_text(Element value) {
  std::string_view text;
  if (value.get_string().get(text)) fail_type(value, "a string");
  return std::string(text);
}

std::uint64_t read_u64(Element value) {
  std::uint64_t number = 0;
  if (value.get_uint64().get(number)) {
    // get_uint64 also takes non-negative values of type INT64, so an INT64 that gets here is
    // negative: -1 has a fitting type but a wrong value, while 5.5 goes on to the type error.
    if (value.is_int64()) fail("invalid value: " + describe(value) + ", expected u64");
    fail_type(value, "u64");
  }
  return number;
}

std::uint16_t read_u16(Element value) {
  std::uint64_t number = 0;
  // The range is tested only after a successful read. 70000 is read but exceeds 65535, so it is an
  // invalid value; 200.5 is no integer, so it is an invalid type.
  if (value.get_uint64().get(number) || number > std::numeric_limits<std::uint16_t>::max()) {
    if (value.is_int64() || value.is_uint64()) fail("invalid value: " + describe(value) + ", expected u16");
    fail_type(value, "u16");
  }
  return static_cast<std::uint16_t>(number);
}

double read_number(Element value) {
  double number = 0;
  // get_double takes integers too, so 12 reads as 12.0.
  if (value.get_double().get(number)) fail_type(value, "f64");
  return number;
}

bool read_bool(Element value) {
  bool flag = false;
  if (value.get_bool().get(flag)) fail_type(value, "a boolean");
  return flag;
}

// Maps keep the last of repeated names; only records reject them.
// Keeps the members' order; a repeated name keeps its first place and its
// last value.
nlohmann::ordered_map<std::string, std::string> read_text_map(Element value) {
  simdjson::dom::object object;
  if (value.get_object().get(object)) fail_type(value, "a map");
  nlohmann::ordered_map<std::string, std::string> map;
  // Each repeat is read before it is stored, so a value that is overwritten later must still be a
  // string: a=1, b=2, a=3 given as strings ends as a=3, b=2, but a number for the first a rejects
  // the map.
  for (simdjson::dom::key_value_pair member : object) map[std::string(member.key)] = read_text(member.value);
  return map;
}

std::vector<std::string> read_text_list(Element value) {
  simdjson::dom::array array;
  if (value.get_array().get(array)) fail_type(value, "a sequence");
  std::vector<std::string> list;
  for (Element item : array) list.push_back(read_text(item));
  return list;
}

// The member values of a record given as an object (any order, unknown
// names ignored, none twice) or as an array of exactly all its members.
template <std::size_t N>
class RecordMembers {
 public:
  // Fills values_ by index from either form. Duplicate names and a wrong array length are refused
  // here, before a member is converted; a missing member is found only when required asks for it.
  // The names are kept by reference, so they have to outlive the object, as the constexpr tables
  // below do.
  RecordMembers(Element value, std::string record, const std::array<std::string_view, N>& names)
      : names_(names) {
    if (simdjson::dom::object object; !value.get_object().get(object)) {
      for (simdjson::dom::key_value_pair member : object) take_named(member.key, member.value);
    } else if (simdjson::dom::array array; !value.get_array().get(array)) {
      if (array.size() != N) {
        fail("invalid length " + std::to_string(array.size()) + ", expected " + record + " with " + std::to_string(N) +
             " elements");
      }
      std::size_t index = 0;
      for (Element item : array) values_[index++] = item;
    } else {
      fail_type(value, record);
    }
  }

  // A null counts as present here and goes on to the typed reader, which rejects it; only optional
  // treats null as absent.
  Element required(std::size_t index) const {
    if (!values_[index]) fail("missing field `" + std::string(names_[index]) + "`");
    return *values_[index];
  }

  // Absent and null alike.
  std::optional<Element> optional(std::size_t index) const {
    if (!values_[index] || values_[index]->is_null()) return std::nullopt;
    return values_[index];
  }

 private:
  void take_named(std::string_view name, Element value) {
    // A name outside the table passes through the loop without effect, which is how unknown
    // members are ignored. A null still fills its slot, so a second value for that name is a
    // duplicate.
    for (std::size_t index = 0; index < N; ++index) {
      if (names_[index] != name) continue;
      if (values_[index]) fail("duplicate field `" + std::string(name) + "`");
      values_[index] = value;
    }
  }

  const std::array<std::string_view, N>& names_;
  std::array<std::optional<Element>, N> values_;
};

// Position matters in these tables: the readers fetch members by index, and the array form lists
// its values in this order. Moving a name means changing the indexes in the readers as well.
constexpr std::array<std::string_view, 8> kResponseMembers = {
    "status", "statusText", "ok", "timeMs", "sizeBytes", "headers", "body", "contentType"};
constexpr std::array<std::string_view, 2> kFailedRequestMembers = {"method", "url"};
constexpr std::array<std::string_view, 4> kEntryMembers = {"response", "errorMessage", "failedRequest", "cancelled"};
constexpr std::array<std::string_view, 3> kStoreMembers = {"day", "order", "entries"};

StoredResponseInfo read_response(Element value) {
  RecordMembers members(value, "struct StoredResponseInfo", kResponseMembers);
  StoredResponseInfo response;
  response.status = read_u16(members.required(0));
  response.statusText = read_text(members.required(1));
  response.ok = read_bool(members.required(2));
  response.timeMs = read_number(members.required(3));
  response.sizeBytes = read_u64(members.required(4));
  response.headers = read_text_map(members.required(5));
  response.body = read_text(members.required(6));
  response.contentType = read_text(members.required(7));
  return response;
}

StoredFailedRequest read_failed_request(Element value) {
  RecordMembers members(value, "struct StoredFailedRequest", kFailedRequestMembers);
  return {read_text(members.required(0)), read_text(members.required(1))};
}

ResponseDisplayEntry read_entry(Element value) {
  RecordMembers members(value, "struct ResponseDisplayEntry", kEntryMembers);
  ResponseDisplayEntry entry;
  if (auto response = members.optional(0)) entry.response = read_response(*response);
  if (auto message = members.optional(1)) entry.errorMessage = read_text(*message);
  if (auto request = members.optional(2)) entry.failedRequest = read_failed_request(*request);
  // Unlike the three above, this member has to be present, and null is not taken as false.
  entry.cancelled = read_bool(members.required(3));
  return entry;
}

DisplayStore read_store(Element value) {
  RecordMembers members(value, "struct DisplayStore", kStoreMembers);
  DisplayStore store;
  store.day = read_text(members.required(0));
  store.order = read_text_list(members.required(1));
  Element entries = members.required(2);
  simdjson::dom::object object;
  if (entries.get_object().get(object)) fail_type(entries, "a map");
  for (simdjson::dom::key_value_pair member : object) {
    // A key given twice keeps its last entry, though each of them has to be valid.
    store.entries.insert_or_assign(std::string(member.key), read_entry(member.value));
  }
  return store;
}

// The elements a reader sees point into the parser's own memory, which is gone when this call
// ends, so a reader must return copies such as std::string and never an Element or a string_view.
template <class Reader>
auto parse_with(const std::string& json_text, Reader reader) {
  simdjson::dom::parser parser;
  Element root;
  // Copies the text only when it lacks the spare capacity the parser needs.
  if (auto error = parser.parse(json_text).get(root)) fail(simdjson::error_message(error));
  return reader(root);
}

void append_response(std::string& out, const StoredResponseInfo& response) {
  out += "{\"status\":" + std::to_string(response.status) + ",\"statusText\":";
  util::append_json_text(out, response.statusText);
  out += response.ok ? ",\"ok\":true,\"timeMs\":" : ",\"ok\":false,\"timeMs\":";
  util::append_json_number(out, response.timeMs);
  out += ",\"sizeBytes\":" + std::to_string(response.sizeBytes) + ",\"headers\":{";
  bool first = true;
  for (const auto& [name, value] : response.headers) {
    // std::exchange returns the old flag and clears it, so only the first member goes without a
    // comma.
    if (!std::exchange(first, false)) out += ',';
    util::append_json_text(out, name);
    out += ':';
    util::append_json_text(out, value);
  }
  out += "},\"body\":";
  util::append_json_text(out, response.body);
  out += ",\"contentType\":";
  util::append_json_text(out, response.contentType);
  out += '}';
}

// Absent members are written as null rather than left out, so an entry has its four names in the
// text and reads back the same through optional.
void append_entry(std::string& out, const ResponseDisplayEntry& entry) {
  out += "{\"response\":";
  if (entry.response) append_response(out, *entry.response);
  else out += "null";
  out += ",\"errorMessage\":";
  util::append_json_text_or_null(out, entry.errorMessage);
  out += ",\"failedRequest\":";
  if (entry.failedRequest) {
    out += "{\"method\":";
    util::append_json_text(out, entry.failedRequest->method);
    out += ",\"url\":";
    util::append_json_text(out, entry.failedRequest->url);
    out += '}';
  } else {
    out += "null";
  }
  out += entry.cancelled ? ",\"cancelled\":true}" : ",\"cancelled\":false}";
}

void append_text_list(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t index = 0; index < texts.size(); ++index) {
    if (index > 0) out += ',';
    util::append_json_text(out, texts[index]);
  }
  out += ']';
}

// The map iterates by key, so entries come out sorted; how recently a key was used shows only in
// the order list.
void append_entries(std::string& out, const std::map<std::string, ResponseDisplayEntry>& entries) {
  out += '{';
  bool first = true;
  for (const auto& [key, entry] : entries) {
    if (!std::exchange(first, false)) out += ',';
    util::append_json_text(out, key);
    out += ':';
    append_entry(out, entry);
  }
  out += '}';
}

}  // namespace

const std::size_t kJsonTextPadding = simdjson::SIMDJSON_PADDING;

ResponseDisplayEntry parse_entry(const std::string& json_text) { return parse_with(json_text, read_entry); }

DisplayStore parse_display_store(const std::string& json_text) { return parse_with(json_text, read_store); }

std::optional<std::string> write_display_store(const DisplayStore& store) {
  std::string out;
  // Only a first guess to save regrowth: 64 bytes, plus 512 and the body size for each entry, so
  // one entry with a 1000-byte body reserves 1576. Escapes may need more, and the string then
  // grows.
  std::size_t estimate = 64;
  for (const auto& [key, entry] : store.entries) estimate += 512 + (entry.response ? entry.response->body.size() : 0);
  out.reserve(estimate);
  try {
    out += "{\"day\":";
    util::append_json_text(out, store.day);
    out += ",\"order\":";
    append_text_list(out, store.order);
    out += ",\"entries\":";
    append_entries(out, store.entries);
    out += '}';
  } catch (const std::domain_error&) {
    // The partly built text is dropped, so the caller gets the whole store or nothing.
    return std::nullopt;
  }
  return out;
}

void from_json(const nlohmann::json& in, ResponseDisplayEntry& entry) {
  // One reader for files and arguments alike, so both follow one set of rules.
  entry = parse_entry(in.dump());
}

std::string write_entry(const ResponseDisplayEntry& entry) {
  std::string out;
  out.reserve(512 + (entry.response ? entry.response->body.size() : 0));
  append_entry(out, entry);
  return out;
}

// Shares the list and entry writers with write_display_store, so the two texts differ only by the
// day member; here a std::domain_error goes on to the caller.
std::string write_snapshot(const ResponseDisplaySnapshot& snapshot) {
  std::string out;
  std::size_t estimate = 64;
  for (const auto& [key, entry] : snapshot.entries) estimate += 512 + (entry.response ? entry.response->body.size() : 0);
  out.reserve(estimate);
  out += "{\"order\":";
  append_text_list(out, snapshot.order);
  out += ",\"entries\":";
  append_entries(out, snapshot.entries);
  out += '}';
  return out;
}

}  // namespace vorq::response_display
