/*
 * Turns a call's argument text into JSON and hands the arguments out one key at a time, checked
 * for type. parse_call_args tries simdjson and copies its result through to_nlohmann, or falls
 * back to nlohmann's parser. The ArgReader methods then fetch values through member or
 * member_or_fail and report a bad one through fail, which throws InvalidArgs. Optional readers
 * treat an absent key and an explicit null alike.
 */
#include "lib/command_args.h"

#include <simdjson.h>

#include "util/json_depth.h"

namespace vorq::lib {

namespace {

constexpr std::size_t kDescribedStringBytes = 64;

// Names only the value's type, never its content, so the message stays short for large values.
std::string type_message(const char* expected, const nlohmann::json& value) {
  return std::string("invalid type: ") + value.type_name() + ", expected " + expected;
}

// `text` in JSON quotes, cut after about kDescribedStringBytes bytes at a
// character boundary.
std::string quoted_start(const std::string& text) {
  if (text.size() <= kDescribedStringBytes) return nlohmann::json(text).dump();
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a character's first
  // byte. With a three-byte character starting at byte 63, byte 64 is a continuation, the cut
  // drops to 63 and the whole character is left out.
  std::size_t cut = kDescribedStringBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // The replace handler keeps dump from throwing on invalid UTF-8. The byte count is that of the
  // whole text, not of the part shown.
  return nlohmann::json(text.substr(0, cut)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\u2026 (" + std::to_string(text.size()) + " bytes)";
}

// Makes a deep copy, one call per level, that no longer refers to the parser's memory.
// value_unsafe skips the error check, which the switch on the type has already settled.
nlohmann::json to_nlohmann(simdjson::dom::element value) {
  switch (value.type()) {
    case simdjson::dom::element_type::OBJECT: {
      nlohmann::json object = nlohmann::json::object();
      const simdjson::dom::object members = value.get_object().value_unsafe();
      // A repeated key keeps its last value, as nlohmann's own parser does.
      for (auto [key, member] : members) object[std::string(key)] = to_nlohmann(member);
      return object;
    }
    case simdjson::dom::element_type::ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      const simdjson::dom::array items = value.get_array().value_unsafe();
      for (simdjson::dom::element item : items) array.push_back(to_nlohmann(item));
      return array;
    }
    case simdjson::dom::element_type::STRING:
      return std::string(value.get_string().value_unsafe());
    case simdjson::dom::element_type::INT64: {
      // nlohmann keeps every integer that is not negative as unsigned;
      // readers of counts rely on it.
      const std::int64_t number = value.get_int64().value_unsafe();
      if (number >= 0) return static_cast<std::uint64_t>(number);
      return number;
    }
    // simdjson uses this type only for integers too large for a signed 64-bit one.
    case simdjson::dom::element_type::UINT64:
      return value.get_uint64().value_unsafe();
    case simdjson::dom::element_type::DOUBLE:
      return value.get_double().value_unsafe();
    case simdjson::dom::element_type::BOOL:
      return value.get_bool().value_unsafe();
    case simdjson::dom::element_type::NULL_VALUE:
      break;
  }
  return nullptr;
}

}  // namespace

std::string describe_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
    case Type::number_unsigned: return "integer `" + value.dump() + "`";
    case Type::number_float: return "floating point `" + value.dump() + "`";
    case Type::string: return "string " + quoted_start(value.get_ref<const std::string&>());
    case Type::array: return "sequence";
    case Type::object: return "map";
    case Type::binary: return "byte array";
    case Type::discarded: break;
  }
  return "no value";
}

// Returns null for an absent key, otherwise a pointer into the call's own arguments, valid only
// while they stay unchanged.
const nlohmann::json* ArgReader::member(const std::string& key) {
  const nlohmann::json& args = call_.args();
  if (!args.is_object()) {
    // Text that was no JSON object ends up here, because parse_call_args replaced it with an empty
    // binary value.
    fail(key, "command " + call_.name() + " expected a JSON object of arguments, got raw bytes");
  }
  auto it = args.find(key);
  if (it == args.end()) return nullptr;
  // Runs before a reader copies or converts the value. Keys that are never asked for are not
  // checked.
  if (util::nests_deeper_than(*it, kMaxArgNesting)) {
    fail(key, "nested more than " + std::to_string(kMaxArgNesting) + " levels deep");
  }
  return &*it;
}

// Only an absent key counts as missing. An explicit null is returned and left to the reader's type
// check: required_string answers "invalid type: null, expected a string".
const nlohmann::json& ArgReader::member_or_fail(const std::string& key) {
  const nlohmann::json* value = member(key);
  if (value == nullptr) fail(key, "command " + call_.name() + " missing required key " + key);
  return *value;
}

// Callers use the value right after their check without returning first, so this must always
// throw.
void ArgReader::fail(const std::string& key, const std::string& message) {
  throw InvalidArgs("invalid args `" + key + "` for command `" + call_.name() + "`: " + message);
}

std::string ArgReader::required_string(const std::string& key) {
  const nlohmann::json& value = member_or_fail(key);
  if (!value.is_string()) fail(key, type_message("a string", value));
  return value.get<std::string>();
}

std::optional<std::string> ArgReader::optional_string(const std::string& key) {
  const nlohmann::json* value = member(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) fail(key, type_message("a string", *value));
  return value->get<std::string>();
}

bool ArgReader::required_bool(const std::string& key) {
  const nlohmann::json& value = member_or_fail(key);
  if (!value.is_boolean()) fail(key, type_message("a boolean", value));
  return value.get<bool>();
}

// Accepts whole numbers from zero up. -3 is refused as an invalid value, and 5.0 as an invalid
// type because it is stored as floating point.
std::optional<std::uint64_t> ArgReader::optional_count(const std::string& key) {
  const nlohmann::json* value = member(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer()) {
    // nlohmann stores a plain int as signed even when it is positive, so arguments built in code
    // can arrive this way.
    if (value->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value->get<std::int64_t>());
    fail(key, "invalid value: " + describe_value(*value) + ", expected usize");
  }
  if (value->is_number_float()) {
    fail(key, "invalid type: " + describe_value(*value) + ", expected usize");
  }
  fail(key, type_message("usize", *value));
}

std::map<std::string, std::string> ArgReader::required_string_map(const std::string& key) {
  const nlohmann::json& value = member_or_fail(key);
  if (!value.is_object()) fail(key, type_message("a map", value));
  std::map<std::string, std::string> result;
  for (const auto& [name, item] : value.items()) {
    // One entry that is not a string rejects the whole map, and the error names the argument's
    // key, not the entry's.
    if (!item.is_string()) fail(key, type_message("a string", item));
    result[name] = item.get<std::string>();
  }
  return result;
}

ChannelSender ArgReader::required_channel(const std::string& key) {
  const nlohmann::json& value = member_or_fail(key);
  ChannelSender sender = call_.channel(value);
  if (!sender) fail(key, "invalid channel: " + describe_value(value));
  return sender;
}

// Parsed many bytes at a time: a 5 MB body parsed character by character
// held the call for a tenth of a second. Whatever the fast parser turns
// down (integers beyond 64 bits among it) goes through nlohmann's own, so
// every text means what it always meant.
nlohmann::json parse_call_args(std::string& text) {
  const std::size_t size = text.size();
  static_assert(kCallArgsSpare >= simdjson::SIMDJSON_PADDING);
  // May move the text, so data() is read only afterwards. The size stays the same; only the
  // capacity grows.
  text.reserve(size + kCallArgsSpare);
  // Owns the memory root points into, so root must be copied out before the parser goes out of
  // scope.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  nlohmann::json args;
  // The false tells simdjson not to copy the text into a padded buffer, which is why the spare
  // capacity must be there.
  if (parser.parse(text.data(), size, false).get(root) == simdjson::SUCCESS) {
    args = to_nlohmann(root);
  } else {
    // With exceptions turned off, a failed parse gives a discarded value, which the object check
    // below also catches.
    args = nlohmann::json::parse(text, nullptr, false);
  }
  // Valid JSON of another kind, such as [1], is replaced too, so commands see either an object or
  // this marker.
  if (!args.is_object()) args = nlohmann::json::binary({});
  return args;
}

}  // namespace vorq::lib
