/*
 * Checks what a call from the page passes through before a command does its work: the exact match
 * of its name, the parsing of its argument text, and the typed reads of ArgReader. Calls are
 * FakeCall objects in memory, so a test looks at the number of outcomes or at the message of a
 * caught InvalidArgs. The parser test takes nlohmann's own parser as its reference. The reader
 * tests mostly start from one good set of arguments and spoil a copy of it.
 */
#include "lib/command_table.h"

#include <gtest/gtest.h>

#include "lib/command_args.h"
#include "lib/testing/fake_call.h"
#include "lib/testing/runners.h"

namespace vorq::lib {
namespace {

using testing::FakeCall;

TEST(CommandTable, DeclinesNamesThatDifferByCaseBlankOrLength) {
  // Both ways of declining are covered. The trailing blank makes 18 bytes, a length no command
  // has, so that name falls at the length mask. "download_releasex" has 17 bytes like
  // send_http_request and the plugin name has 24 like set_request_log_user_cmd, so these get as
  // far as the string comparison.
  for (const char* name : {"Send_http_request", "send_http_request ", "SEND_HTTP_REQUEST", "", "send",
                           "get_request_log", "download_releasex", "plugin:fs|read_text_file"}) {
    auto call = std::make_shared<FakeCall>(name, nlohmann::json::object());
    EXPECT_FALSE(dispatch_command(call, testing::kRunInline)) << name;
    // A declined call must be left unanswered, because the shell rejects it itself and a call may
    // have only one outcome.
    EXPECT_EQ(call->outcomes(), 0) << name;
  }
}

TEST(CallArgsText, MeansWhatNlohmannsParserReads) {
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  // 18446744073709551615 is the largest 64-bit unsigned value, and the 30-digit number after it
  // fits no integer type, so nlohmann reads it as a double. Of two equal keys the last one counts.
  const std::vector<std::string> objects = {
      R"({})",
      R"( {"limit": 5, "neg": -3, "big": 18446744073709551615, "huge": 123456789012345678901234567890} )",
      R"({"f": 1.5, "e": 1e2, "z": -0.0, "t": true, "n": null, "a": [1, "x", {"k": []}]})",
      R"({"dup": 1, "dup": "last"})",
      "{\"s\": \"caf\u00e9 \\ud83d\\ude00 \\n \\\" \xC3\xA9\"}",
      "{\"deep\": " + deep + "}",
      "{\"body\": \"" + std::string(300000, 'x') + "\"}",
  };
  for (std::string text : objects) {
    const nlohmann::json expected = nlohmann::json::parse(text);
    const nlohmann::json parsed = parse_call_args(text);
    EXPECT_EQ(parsed, expected) << text.substr(0, 80);
    // nlohmann compares numbers by value, so a signed 5 would pass the equality check above; the
    // stored type needs a check of its own.
    if (parsed.contains("limit")) EXPECT_TRUE(parsed["limit"].is_number_unsigned());
  }
  // No object: the first argument read fails on it.
  for (std::string text : {"", "[1]", "\"text\"", "null", "{", R"({"a":1} x)", "{\"bad\": \"\xFF\"}",
                           "{\"ctl\": \"a\x01" "b\"}"}) {
    // Valid JSON that is no object, such as [1], must end up binary just like broken text. The
    // control-character literal is written in two pieces because \x01b would be read as one longer
    // hex escape.
    EXPECT_TRUE(parse_call_args(text).is_binary()) << text;
  }
}

struct ArgCase {
  const char* label;
  nlohmann::json args;
  // Empty when every read must succeed.
  std::optional<std::string> error_contains;
};

// Reads the keys in the order send_http_request does, leaving out multipartParts, and returns the
// message of the first read that throws, or nothing when all succeed.
std::optional<std::string> read_send_args(const nlohmann::json& args) {
  FakeCall call("send_http_request", args);
  ArgReader reader(call);
  try {
    (void)reader.required_string("requestId");
    (void)reader.required_string("method");
    (void)reader.required_string("url");
    (void)reader.required_string_map("headers");
    (void)reader.optional_string("body");
    (void)reader.required_bool("useSystemProxy");
    (void)reader.required_bool("logRequest");
    return std::nullopt;
  } catch (const InvalidArgs& error) {
    return std::string(error.what());
  }
}

TEST(ArgReader, ReadsInTableOrderAndNamesTheFirstBadKey) {
  const nlohmann::json good = {{"requestId", "r1"}, {"method", "GET"}, {"url", "http://x"},
                               {"headers", nlohmann::json::object()}, {"useSystemProxy", false},
                               {"logRequest", true}, {"extra", 1}};
  auto with = [&](const char* key, nlohmann::json value) {
    auto args = good;
    args[key] = std::move(value);
    return args;
  };
  auto without = [&](const char* key) {
    auto args = good;
    args.erase(key);
    return args;
  };
  // Two faults at once: the id is a number and url is gone. The id is read first, so the error
  // must name it.
  auto numeric_id_without_url = with("requestId", 7);
  numeric_id_without_url.erase("url");

  const std::vector<ArgCase> cases = {
      {"all present, extra member ignored", good, std::nullopt},
      {"body null reads as absent", with("body", nullptr), std::nullopt},
      {"missing headers", without("headers"),
       "invalid args `headers` for command `send_http_request`: command send_http_request missing required key headers"},
      {"numeric requestId named before missing url", numeric_id_without_url, "invalid args `requestId`"},
      {"header value not a string", with("headers", {{"A", 1}}), "invalid args `headers`"},
      {"body of the wrong type", with("body", 3), "invalid args `body`"},
      {"raw bytes instead of an object", nlohmann::json::binary({1, 2}), "invalid args `requestId`"},
  };
  for (const auto& c : cases) {
    const auto error = read_send_args(c.args);
    if (!c.error_contains) {
      EXPECT_FALSE(error) << c.label << ": " << error.value_or("");
    } else {
      ASSERT_TRUE(error) << c.label;
      EXPECT_NE(error->find(*c.error_contains), std::string::npos) << c.label << ": " << *error;
    }
  }
}

TEST(ArgReader, CountAcceptsOnlyNonNegativeIntegers) {
  // Null counts as absent. The literals 100 and 0 are ints, which nlohmann holds as signed, so the
  // reader has to accept signed values that are not negative.
  const std::vector<std::pair<nlohmann::json, std::optional<std::uint64_t>>> accepted = {
      {nullptr, std::nullopt}, {100, 100}, {0, 0}};
  for (const auto& [value, expected] : accepted) {
    FakeCall call("get_request_logs", {{"limit", value}});
    EXPECT_EQ(ArgReader(call).optional_count("limit"), expected) << value;
  }
  for (const nlohmann::json& value : {nlohmann::json(-1), nlohmann::json(1.5), nlohmann::json("5")}) {
    FakeCall call("get_request_logs", {{"limit", value}});
    try {
      (void)ArgReader(call).optional_count("limit");
      ADD_FAILURE() << value;
    } catch (const InvalidArgs& error) {
      EXPECT_NE(std::string(error.what()).find("invalid args `limit` for command `get_request_logs`"),
                std::string::npos);
    }
  }
}

TEST(ArgReader, ChannelMustBeAPageChannel) {
  FakeCall good("download_release", {{"onProgress", {{"__channel", 3}}}});
  EXPECT_TRUE(ArgReader(good).required_channel("onProgress"));
  FakeCall bad("download_release", {{"onProgress", "nope"}});
  EXPECT_THROW((void)ArgReader(bad).required_channel("onProgress"), InvalidArgs);
}

}  // namespace
}  // namespace vorq::lib
