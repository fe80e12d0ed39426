#include "lib/command_args.h"

namespace vorq::lib {

namespace {

std::string type_message(const char* expected, const nlohmann::json& value) {
  return std::string("invalid type: ") + value.type_name() + ", expected " + expected;
}

}  // namespace

const nlohmann::json* ArgReader::member(const std::string& key) {
  const nlohmann::json& args = call_.args();
  if (!args.is_object()) {
    fail(key, "command " + call_.name() + " expected a JSON object of arguments, got raw bytes");
  }
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

const nlohmann::json& ArgReader::member_or_fail(const std::string& key) {
  const nlohmann::json* value = member(key);
  if (value == nullptr) fail(key, "command " + call_.name() + " missing required key " + key);
  return *value;
}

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

std::optional<std::uint64_t> ArgReader::optional_count(const std::string& key) {
  const nlohmann::json* value = member(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer()) {
    if (value->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value->get<std::int64_t>());
    fail(key, "invalid value: integer `" + value->dump() + "`, expected usize");
  }
  if (value->is_number_float()) {
    fail(key, "invalid type: floating point `" + value->dump() + "`, expected usize");
  }
  fail(key, type_message("usize", *value));
}

std::map<std::string, std::string> ArgReader::required_string_map(const std::string& key) {
  const nlohmann::json& value = member_or_fail(key);
  if (!value.is_object()) fail(key, type_message("a map", value));
  std::map<std::string, std::string> result;
  for (const auto& [name, item] : value.items()) {
    if (!item.is_string()) fail(key, type_message("a string", item));
    result[name] = item.get<std::string>();
  }
  return result;
}

ChannelSender ArgReader::required_channel(const std::string& key) {
  const nlohmann::json& value = member_or_fail(key);
  ChannelSender sender = call_.channel(value);
  if (!sender) fail(key, "invalid channel: " + value.dump());
  return sender;
}

}  // namespace vorq::lib
