#include <gtest/gtest.h>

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
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text) << c.label;
}

TEST(ReasonPhrase, FixedWordingsAndCodesWithout) {
  EXPECT_EQ(reason_phrase(200), "OK");
  EXPECT_EQ(reason_phrase(203), "Non Authoritative Information");
  EXPECT_EQ(reason_phrase(413), "Payload Too Large");
  EXPECT_EQ(reason_phrase(418), "I'm a teapot");
  EXPECT_EQ(reason_phrase(422), "Unprocessable Entity");
  EXPECT_EQ(reason_phrase(510), "Not Extended");
  int with_phrase = 0;
  for (int code = 0; code < 1000; ++code) with_phrase += reason_phrase(static_cast<std::uint16_t>(code)).empty() ? 0 : 1;
  EXPECT_EQ(with_phrase, 62);
  for (std::uint16_t code : {299, 306, 419, 509, 599}) EXPECT_EQ(reason_phrase(code), "") << code;
}

}  // namespace
}  // namespace vorq::http
