/*
 * Tests two directions of the log format: text parsed into entries, and an entry written as one
 * line. Most reading cases start from one valid line and change a single piece of it, so a failing
 * case points at one rule. The single-line tests go through read_one, which feeds a line to
 * read_log_text as if it were a whole file. The multi-line tests number their lines through
 * sizeBytes and compare only those numbers. The writer tests end by feeding written lines back
 * through the same reader.
 */
#include "request_log/log_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorq::request_log {
namespace {

// Every key is present here, and the edits below rely on its exact spelling. The first "{" opens
// the object, so replacing "{" inserts new keys ahead of all the others.
const std::string kValidLine =
    R"({"timestampUtc":"2024-05-01T09:30:00.250+00:00","method":"GET","url":"http://a.test/?t=1","status":200,)"
    R"("statusText":"OK","timeMs":12.5,"sizeBytes":3,"clientIp":"203.0.113.7","userId":"u1","userLabel":"Ann",)"
    R"("useProxy":true,"error":null})";

// Changes only the first occurrence of `from`. When `from` is absent the expectation fails, and
// line.replace then throws std::out_of_range because npos lies past the end. A case therefore
// can't pass by testing the unedited line.
std::string replaced(std::string line, const std::string& from, const std::string& to) {
  auto at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return line.replace(at, from.size(), to);
}

// Answers nullopt when the line was skipped. The limit is 10 rather than 1 so that a line wrongly
// read as several entries shows up in the size check instead of being cut off.
std::optional<RequestLogEntry> read_one(const std::string& line) {
  auto entries = read_log_text(line, 10);
  if (entries.empty()) return std::nullopt;
  EXPECT_EQ(entries.size(), 1U);
  return entries.front();
}

TEST(LogLine, ReadsEveryMemberOfAValidLine) {
  auto entry = read_one(kValidLine);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->timestampUtc, "2024-05-01T09:30:00.250+00:00");
  EXPECT_EQ(entry->method, "GET");
  EXPECT_EQ(entry->url, "http://a.test/?t=1");
  EXPECT_EQ(entry->status, 200);
  EXPECT_EQ(entry->statusText, "OK");
  // 12.5 has an exact binary form, so comparing with plain equality is sound.
  EXPECT_EQ(entry->timeMs, 12.5);
  EXPECT_EQ(entry->sizeBytes, 3U);
  EXPECT_EQ(entry->clientIp, "203.0.113.7");
  EXPECT_EQ(entry->userId, "u1");
  EXPECT_EQ(entry->userLabel, "Ann");
  EXPECT_TRUE(entry->useProxy);
  EXPECT_EQ(entry->error, std::nullopt);
}

// The keys stand in the reverse of the order the writer uses, so this also shows that key order
// does not matter to the reader. An empty statusText and a zero status count as present values.
TEST(LogLine, MissingOptionalKeysReadAsNull) {
  auto entry = read_one(
      R"({"useProxy":false,"sizeBytes":0,"timeMs":3,"statusText":"","status":0,"url":"u","method":"M","timestampUtc":"x"})");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->clientIp, std::nullopt);
  EXPECT_EQ(entry->userId, std::nullopt);
  EXPECT_EQ(entry->userLabel, std::nullopt);
  EXPECT_EQ(entry->error, std::nullopt);
  EXPECT_EQ(entry->timeMs, 3.0);
}

struct LineCase {
  const char* label;
  std::string line;
  bool readable;
};

// Each line is judged alone, and the only outcome checked is whether it yields an entry.
TEST(LogLine, AppliesTheReadRules) {
  // The number cases sit on both sides of a limit: status ends at 65535 (16 bits) and sizeBytes at
  // 18446744073709551615 (64 bits), and one more makes the line unreadable. Repeated keys count
  // against a line only when the key is a known one. "cut short" drops the last 7 characters,
  // `":null}`, so the text stops inside the final key name.
  const std::vector<LineCase> cases = {
      {"white space around", " \t" + kValidLine + "  ", true},
      {"unknown keys are ignored", replaced(kValidLine, "{", R"({"note":{"a":[1,2]},"x":1e5,)"), true},
      {"an unknown key twice", replaced(kValidLine, "{", R"({"x":1,"x":2,)"), true},
      {"timeMs as an integer", replaced(kValidLine, "12.5", "12"), true},
      {"timeMs negative with exponent", replaced(kValidLine, "12.5", "-1.5e-3"), true},
      {"status 65535", replaced(kValidLine, "\"status\":200", "\"status\":65535"), true},
      {"largest sizeBytes", replaced(kValidLine, "\"sizeBytes\":3", "\"sizeBytes\":18446744073709551615"), true},
      {"timestamp is any text", replaced(kValidLine, "2024-05-01T09:30:00.250+00:00", "yesterday"), true},
      {"status 65536", replaced(kValidLine, "\"status\":200", "\"status\":65536"), false},
      {"status negative", replaced(kValidLine, "\"status\":200", "\"status\":-1"), false},
      {"status with a fraction", replaced(kValidLine, "\"status\":200", "\"status\":200.0"), false},
      {"status as text", replaced(kValidLine, "\"status\":200", "\"status\":\"200\""), false},
      {"sizeBytes negative", replaced(kValidLine, "\"sizeBytes\":3", "\"sizeBytes\":-3"), false},
      {"sizeBytes fractional", replaced(kValidLine, "\"sizeBytes\":3", "\"sizeBytes\":1.5"), false},
      {"sizeBytes too large", replaced(kValidLine, "\"sizeBytes\":3", "\"sizeBytes\":18446744073709551616"), false},
      {"timeMs as text", replaced(kValidLine, "12.5", "\"12.5\""), false},
      {"useProxy as text", replaced(kValidLine, "\"useProxy\":true", "\"useProxy\":\"true\""), false},
      {"useProxy null", replaced(kValidLine, "\"useProxy\":true", "\"useProxy\":null"), false},
      {"url null", replaced(kValidLine, "\"url\":\"http://a.test/?t=1\"", "\"url\":null"), false},
      {"clientIp a number", replaced(kValidLine, "\"203.0.113.7\"", "5"), false},
      {"error an object", replaced(kValidLine, "\"error\":null", "\"error\":{}"), false},
      {"a required key twice", replaced(kValidLine, "{", R"({"status":201,)"), false},
      {"an optional key twice", replaced(kValidLine, "{", R"({"error":null,)"), false},
      {"blank", "", false},
      {"only spaces", "   ", false},
      {"plain text", "hello world", false},
      {"an array", "[1,2,3]", false},
      {"cut short", kValidLine.substr(0, kValidLine.size() - 7), false},
      {"something after the object", kValidLine + " 1", false},
      {"two objects", kValidLine + kValidLine, false},
  };
  for (const LineCase& item : cases) {
    EXPECT_EQ(read_one(item.line).has_value(), item.readable) << item.label << ": " << item.line;
  }
}

// Renaming the key keeps the line valid JSON, and unknown keys are ignored, so only the missing
// key can make the line unreadable. The search text includes both quotes, which keeps "status"
// from matching the start of "statusText".
TEST(LogLine, EveryRequiredKeyIsRequired) {
  for (const char* key : {"timestampUtc", "method", "url", "status", "statusText", "timeMs", "sizeBytes", "useProxy"}) {
    auto renamed = replaced(kValidLine, std::string("\"") + key + "\"", "\"other\"");
    EXPECT_FALSE(read_one(renamed)) << key;
  }
}

// A valid line that carries n in sizeBytes as its identity, so order and omissions can be checked
// by number.
std::string numbered_line(int n) { return replaced(kValidLine, "\"sizeBytes\":3", "\"sizeBytes\":" + std::to_string(n)); }

// Keeps the order of the entries, so one comparison checks both which lines were read and how they
// were sorted.
std::vector<std::uint64_t> sizes_of(const std::vector<RequestLogEntry>& entries) {
  std::vector<std::uint64_t> sizes;
  for (const auto& entry : entries) sizes.push_back(entry.sizeBytes);
  return sizes;
}

TEST(LogText, SkipsUnreadableLinesAndAnswersNewestFirst) {
  std::string text;
  for (int n = 1; n <= 10; ++n) {
    text += numbered_line(n) + "\n";
    if (n == 4) text += "\n";
    if (n == 7) text += "plain text\n";
  }
  EXPECT_EQ(sizes_of(read_log_text(text, 100)), (std::vector<std::uint64_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The limit counts from the end of the text, so 3 keeps 10, 9 and 8. A limit of 0 is valid and
  // gives nothing.
  EXPECT_EQ(sizes_of(read_log_text(text, 3)), (std::vector<std::uint64_t>{10, 9, 8}));
  EXPECT_TRUE(read_log_text(text, 0).empty());
}

// The last line counts even without a line feed, as when a file ends right after an entry. With
// CRLF endings the carriage return before each line feed must not spoil the entry, and text made
// only of line feeds holds no entries.
TEST(LogText, SplitsLinesLikeTheWriter) {
  const std::string two = numbered_line(1) + "\n" + numbered_line(2);
  EXPECT_EQ(sizes_of(read_log_text(two, 10)), (std::vector<std::uint64_t>{2, 1})) << "no final line feed";
  const std::string crlf = numbered_line(1) + "\r\n" + numbered_line(2) + "\r\n";
  EXPECT_EQ(sizes_of(read_log_text(crlf, 10)), (std::vector<std::uint64_t>{2, 1})) << "CRLF";
  EXPECT_TRUE(read_log_text("", 10).empty());
  EXPECT_TRUE(read_log_text("\n\n\n", 10).empty());
}

TEST(LogText, OnlyTheLineWithAByteThatIsNotUtf8IsSkipped) {
  const std::vector<std::uint64_t> others{3, 1};
  // The four samples fail in different ways: a byte that UTF-8 does not use, a lead byte without
  // its continuation, an encoded surrogate and an overlong form.
  for (const std::string bad : {"\xff", "\xc3", "\xed\xa0\x80" /* surrogate */, "\xc0\xaf" /* overlong */}) {
    const std::string inside_a_value = replaced(numbered_line(2), "http://", "http://" + bad);
    // The bad bytes are placed inside a string value, alone on the line, and after a complete
    // object. The last place matters because the object before it would be readable by itself.
    for (const std::string& damaged : {inside_a_value, bad, numbered_line(2) + bad}) {
      const std::string text = numbered_line(1) + "\n" + damaged + "\n" + numbered_line(3) + "\n";
      EXPECT_EQ(sizes_of(read_log_text(text, 10)), others) << damaged;
    }
  }
  // The same lead byte 0xC3 is accepted once a continuation byte follows it, so the check is on
  // whole sequences and not on bytes above 0x7F.
  const std::string accented = replaced(numbered_line(2), "http://", "http://caf\xc3\xa9.");
  EXPECT_EQ(read_log_text(accented + "\n", 10).size(), 1U) << "a valid multi-byte character";
}

// Fixes the exact bytes of a line: no spaces, empty optionals written as null rather than left
// out, and fields left at their defaults still written.
TEST(LogLineWriter, WritesTheCompactFormInKeyOrder) {
  RequestLogEntry entry;
  entry.timestampUtc = "2024-05-01T09:30:00+00:00";
  entry.method = "POST";
  // Covers the escaping rules: quote, tab and backslash are escaped, while the slash, the space
  // and the non-ASCII letter go out unchanged.
  entry.url = "http://x.test/a b?q=\"é\"\t\\/";
  entry.status = 0;
  entry.timeMs = 0.1;
  entry.sizeBytes = 0;
  entry.userLabel = "Zoë";
  entry.error = "NetworkError: error sending request";
  EXPECT_EQ(write_log_line(entry),
            R"({"timestampUtc":"2024-05-01T09:30:00+00:00","method":"POST","url":"http://x.test/a b?q=\"é\"\t\\/",)"
            R"("status":0,"statusText":"","timeMs":0.1,"sizeBytes":0,"clientIp":null,"userId":null,)"
            R"("userLabel":"Zoë","useProxy":false,"error":"NetworkError: error sending request"})");
}

// Compares whole entries, so each time must return as the identical double.
TEST(LogLineWriter, ReadsBackWhatItWrote) {
  // The hard values are 5e-324, the smallest positive double, 1.7976931348623157e308, the largest
  // finite one, and 0.30000000000000004, which needs 17 significant digits to differ from 0.3.
  for (double time_ms : {0.0, 12.0, 1234.5678, 1e-7, 5e-324, 1.7976931348623157e308, 0.30000000000000004}) {
    RequestLogEntry entry;
    entry.timestampUtc = "t";
    entry.method = "GET";
    // JSON forbids raw control characters inside strings, so this byte has to be escaped to
    // survive the round trip.
    entry.url = "http://a.test/\x01";
    entry.status = 404;
    entry.statusText = "Not Found";
    entry.timeMs = time_ms;
    entry.sizeBytes = 18446744073709551615ULL;
    entry.clientIp = "::1";
    entry.useProxy = true;
    auto line = write_log_line(entry);
    ASSERT_TRUE(line);
    // The line feed separates entries in the log text, so one inside a line would split the entry
    // in two.
    EXPECT_EQ(line->find('\n'), std::string::npos);
    EXPECT_EQ(read_one(*line), entry) << *line;
  }
}

// The writer answers nothing instead of a line the reader would skip. JSON has no form for NaN,
// and a line with invalid UTF-8 is unreadable.
TEST(LogLineWriter, RefusesWhatCannotBeReadBack) {
  RequestLogEntry bad_text;
  bad_text.url = "http://a.test/\xff";
  EXPECT_FALSE(write_log_line(bad_text));
  // A fresh entry, so that the time alone can cause the refusal.
  RequestLogEntry bad_time;
  bad_time.timeMs = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(write_log_line(bad_time));
}

}  // namespace
}  // namespace vorq::request_log
