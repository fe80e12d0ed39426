/*
 * Tests three pieces of HTTP text handling: the repair of invalid UTF-8, the JSON text built from
 * a ResponseInfo, and the status phrase lookup. Each test passes fixed input straight to one
 * function and compares the exact result. No server is started, and the tests share no state or
 * order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "http/response_info.h"
#include "http/status_phrases.h"
#include "http/utf8_lossy.h"

namespace vorq::http {
namespace {

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubsequence) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string text;
  };
  const std::string r = "\xEF\xBF\xBD";
  // The first case passes a length of 5 because a plain literal would end at its NUL. A
  // replacement covers one broken prefix, not one byte: E2 82 before z is a valid start cut short
  // and gives one, while in ED A0 80 the A0 already breaks the rule for ED, so each of the three
  // bytes gives its own.
  const std::vector<Case> cases = {
      {"valid text with NUL stays", std::string("a\0b\xC3\xA9", 5), std::string("a\0b\xC3\xA9", 5)},
      {"lone continuation byte", "a\x80z", "a" + r + "z"},
      {"two invalid bytes give two replacements", "\xFF\xFE", r + r},
      {"truncated three-byte sequence is one replacement", "\xE2\x82z", r + "z"},
      {"truncated at the end", "ok\xF0\x9F\x98", "ok" + r},
      {"overlong lead byte", "\xC0\xAF", r + r},
      {"surrogate half", "\xED\xA0\x80", r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"four-byte emoji stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"one bad byte deep in a long valid text", std::string(100000, 'a') + "\xFF" + "\xC3\xA9",
       std::string(100000, 'a') + r + "\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text) << c.label;
}

TEST(ResponseInfoJson, WritesTheMembersInOrderWithTheEscapesJsonNeeds) {
  ResponseInfo info;
  // The NUL is added as a one-character string, since inside the literal it would end the text
  // there.
  info.body = std::string("quote \" backslash \\ line\nnul ") + std::string(1, '\0') + " \x01 caf\xC3\xA9 \xF0\x9F\x98\x80";
  info.content_type = "application/json";
  info.status = 299;
  info.time_ms = 12.5;
  // The largest 64-bit value: a trip through double would round it, and the exact comparison below
  // would fail.
  info.size_bytes = 18446744073709551615ull;
  // Inserted out of alphabetical order so that the dump below shows insertion order being kept.
  info.headers.emplace("z-last", "1");
  info.headers.emplace("x-\xFF", "a \"b\"\tc");  // a name the server sent as bytes
  info.headers.emplace("content-type", "application/json");
  const std::string text = to_json_text(info);
  EXPECT_EQ(text.substr(0, 9), R"({"body":")");
  // ordered_json keeps members as they stand in the text; plain json would sort them by name and
  // hide their written order.
  const auto json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> members;
  for (const auto& [name, value] : json.items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"body", "contentType", "status", "statusText", "timeMs", "sizeBytes",
                                               "headers"}));
  EXPECT_EQ(json["body"], info.body);
  EXPECT_EQ(json["contentType"], "application/json");
  EXPECT_EQ(json["status"], 299);
  // 299 has no phrase, yet the member is still written, as an empty string.
  EXPECT_EQ(json["statusText"], "");
  EXPECT_EQ(json["timeMs"], 12.5);
  EXPECT_EQ(json["sizeBytes"].get<std::uint64_t>(), 18446744073709551615ull);
  EXPECT_EQ(json["headers"].dump(), "{\"z-last\":\"1\",\"x-\xEF\xBF\xBD\":\"a \\\"b\\\"\\tc\",\"content-type\":\"application/json\"}");
}

TEST(ReasonPhrase, FixedWordingsAndCodesWithout) {
  EXPECT_EQ(reason_phrase(200), "OK");
  EXPECT_EQ(reason_phrase(203), "Non Authoritative Information");
  EXPECT_EQ(reason_phrase(413), "Payload Too Large");
  EXPECT_EQ(reason_phrase(418), "I'm a teapot");
  EXPECT_EQ(reason_phrase(422), "Unprocessable Entity");
  EXPECT_EQ(reason_phrase(510), "Not Extended");
  int with_phrase = 0;
  // Counting over 0 to 999 catches a phrase added or lost at a code that no line here names.
  for (int code = 0; code < 1000; ++code) with_phrase += reason_phrase(static_cast<std::uint16_t>(code)).empty() ? 0 : 1;
  EXPECT_EQ(with_phrase, 62);
  for (std::uint16_t code : {299, 306, 419, 509, 599}) EXPECT_EQ(reason_phrase(code), "") << code;
}

}  // namespace
}  // namespace vorq::http
