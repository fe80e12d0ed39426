#include "util/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorq::util {
namespace {

std::string written(std::string_view text) {
  std::string out;
  append_json_text(out, text);
  return out;
}

// nlohmann's writer escapes the same characters the same way, so it serves
// as the reference. Each special character is tried at every offset around
// the sixteen-byte steps of the scan, alone and next to multi-byte text.
TEST(JsonText, EscapesLikeAReferenceWriterAtEveryOffset) {
  const std::string specials[] = {"\"", "\\", "\n", "\t", "\b", "\f", "\r", std::string(1, '\0'), "\x01", "\x1f"};
  const std::string fillers[] = {"a", "\xc3\xa9", "\x7f", "\xe2\x82\xac"};
  for (const auto& filler : fillers) {
    for (const auto& special : specials) {
      for (std::size_t before = 0; before <= 40; ++before) {
        std::string text;
        for (std::size_t i = 0; i < before; ++i) text += filler;
        text += special;
        text += filler;
        SCOPED_TRACE(testing::Message() << "special " << int(special[0]) << " after " << before << " fillers");
        EXPECT_EQ(written(text), nlohmann::json(text).dump());
      }
    }
  }
}

TEST(JsonText, WritesPlainAndEmptyTextUnchanged) {
  EXPECT_EQ(written(""), "\"\"");
  const std::string long_plain(48000, 'x');
  EXPECT_EQ(written(long_plain), "\"" + long_plain + "\"");
  EXPECT_EQ(written("a\"b\\c\x02"), R"("a\"b\\c\u0002")");
}

TEST(JsonText, RefusesTextThatIsNotUtf8) {
  for (std::string_view bad : {"\xff", "abc\xc3", "\xed\xa0\x80"}) {
    std::string out;
    EXPECT_THROW(append_json_text(out, bad), std::domain_error) << bad;
  }
}

}  // namespace
}  // namespace vorq::util
