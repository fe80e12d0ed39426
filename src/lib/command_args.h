#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/command_call.h"

namespace vorq::lib {

// Thrown by ArgReader when an argument is missing or ill-typed; what() is the
// whole rejection text ("invalid args `key` for command `name`: …").
class InvalidArgs : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects an argument may have. Every
// argument that is read is checked against it first: its readers, printers
// and copies recurse once per level, and a value nested 100,000 deep would
// overflow the thread's stack.
inline constexpr std::size_t kMaxArgNesting = 128;

// A short description of a value for an error text: `string "abc"`,
// "integer `5`", "boolean `true`", "null", "sequence" or "map". Long strings
// are cut; arrays and objects are named, never printed, so the text stays
// short however large or deep the value is.
[[nodiscard]] std::string describe_value(const nlohmann::json& value);

// A call's argument text as the object its commands read: the parsed JSON
// object, or an empty binary value when the text is no JSON object (the
// first argument read then fails). The fast parser reads a little past the
// text's end: with kCallArgsSpare bytes of capacity to spare, `text` is not
// copied.
inline constexpr std::size_t kCallArgsSpare = 64;
[[nodiscard]] nlohmann::json parse_call_args(std::string& text);

// Reads a call's arguments one key at a time, in the order the caller asks
// for them, so the first unreadable one decides the error.
class ArgReader {
 public:
  explicit ArgReader(CommandCall& call) : call_(call) {}

  std::string required_string(const std::string& key);
  std::optional<std::string> optional_string(const std::string& key);
  bool required_bool(const std::string& key);
  std::optional<std::uint64_t> optional_count(const std::string& key);
  std::map<std::string, std::string> required_string_map(const std::string& key);
  ChannelSender required_channel(const std::string& key);

  // A record read through its own from_json, which throws on a broken rule.
  template <class T>
  T required_record(const std::string& key) {
    const nlohmann::json& value = member_or_fail(key);
    try {
      return value.get<T>();
    } catch (const std::exception& error) {
      fail(key, error.what());
    }
  }

  template <class T>
  std::optional<T> optional_record(const std::string& key) {
    const nlohmann::json* value = member(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    try {
      return value->get<T>();
    } catch (const std::exception& error) {
      fail(key, error.what());
    }
  }

 private:
  const nlohmann::json* member(const std::string& key);
  const nlohmann::json& member_or_fail(const std::string& key);
  [[noreturn]] void fail(const std::string& key, const std::string& message);

  CommandCall& call_;
};

}  // namespace vorq::lib
