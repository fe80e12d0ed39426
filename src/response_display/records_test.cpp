/*
 * Tests reading and writing of the records through their public functions. Many cases start from
 * one valid response text, kResponse: with_response puts it inside an entry and replaced alters
 * one piece, so such a case differs from a good text in a single spot. EntryRecord covers single
 * entries, as text and as command arguments, and StoreRecord covers whole stores.
 */
#include "response_display/records.h"

#include <gtest/gtest.h>

namespace vorq::response_display {
namespace {

// Later cases find pieces of this text by exact spelling, so a change here, even to spacing, has
// to be matched in their search texts.
const char* const kResponse =
    R"({"status":200,"statusText":"OK","ok":true,"timeMs":12.5,"sizeBytes":5,)"
    R"("headers":{"content-type":"text/plain"},"body":"hello","contentType":"text/plain"})";

std::string with_response(const std::string& response) {
  return R"({"response":)" + response + R"(,"errorMessage":null,"failedRequest":null,"cancelled":false})";
}

// Changes only the first occurrence. A search text that is not found is reported, and then
// std::string::replace throws std::out_of_range, so a stale case cannot pass unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(EntryRecord, ReadsObjectsArraysAndAbsentMembers) {
  ResponseDisplayEntry full = parse_entry(with_response(kResponse));
  ASSERT_TRUE(full.response);
  EXPECT_EQ(full.response->status, 200);
  EXPECT_EQ(full.response->headers.at("content-type"), "text/plain");
  EXPECT_EQ(full.response->body, "hello");

  // cancelled is the one member an entry must have; the other three may be absent.
  EXPECT_EQ(parse_entry(R"({"cancelled":true})"), (ResponseDisplayEntry{std::nullopt, std::nullopt, std::nullopt, true}));
  const ResponseDisplayEntry failed{std::nullopt, "NetworkError: x", StoredFailedRequest{"GET", "http://a.test/"}, false};
  EXPECT_EQ(parse_entry(R"({"errorMessage":"NetworkError: x","failedRequest":{"method":"GET","url":"http://a.test/"},"cancelled":false,"note":1})"),
            failed);
  // The array form needs all four values, with null for an absent one, and it nests: the failed
  // request is an array too.
  EXPECT_EQ(parse_entry(R"([null,"NetworkError: x",["GET","http://a.test/"],false])"), failed);
  EXPECT_EQ(parse_entry(with_response(R"([200,"OK",true,12.5,5,{"content-type":"text/plain"},"hello","text/plain"])")),
            full);
  // An integer is accepted where the record holds a double.
  EXPECT_EQ(parse_entry(with_response(replaced(kResponse, "12.5", "12"))).response->timeMs, 12.0);
  EXPECT_EQ(parse_entry(with_response(replaced(kResponse, R"("content-type":"text/plain")",
                                                R"("a":"1","a":"2")"))).response->headers.at("a"),
            "2")
      << "a header map keeps the last of repeated names";
}

TEST(EntryRecord, RejectsBrokenRulesWithTheReadersText) {
  // Each search text hits its first match: the first two cases both turn the content-type header's
  // value into 5, and the duplicate case puts status 201 in front of status 200. The expected
  // texts are parts of the message, and the empty one in the last case matches whatever the parser
  // says about the trailing x.
  const std::pair<std::string, const char*> cases[] = {
      {with_response(replaced(kResponse, R"("text/plain"})", "5}")), "invalid type: integer `5`, expected a string"},
      {with_response(replaced(kResponse, R"("text/plain"},)", R"(5},)")), "expected a string"},
      {with_response(replaced(kResponse, "200", "200.5")), "expected u16"},
      {with_response(replaced(kResponse, "200", "70000")), "invalid value: integer `70000`, expected u16"},
      {with_response(replaced(kResponse, "\"sizeBytes\":5", "\"sizeBytes\":-1")), "expected u64"},
      {with_response(replaced(kResponse, "\"sizeBytes\":5", "\"sizeBytes\":5.5")), "expected u64"},
      {with_response(replaced(kResponse, "true", "\"true\"")), "expected a boolean"},
      {with_response(replaced(kResponse, "\"OK\"", "null")), "invalid type: null, expected a string"},
      {with_response(replaced(kResponse, "\"status\":200,", "")), "missing field `status`"},
      {with_response(replaced(kResponse, "{", "{\"status\":201,")), "duplicate field `status`"},
      {with_response("[200,\"OK\",true]"), "invalid length 3, expected struct StoredResponseInfo with 8 elements"},
      {with_response("\"a response\""), "expected struct StoredResponseInfo"},
      {R"({"response":null})", "missing field `cancelled`"},
      {R"({"cancelled":1})", "expected a boolean"},
      {R"({"errorMessage":"x","failedRequest":{"method":"GET"},"cancelled":false})", "missing field `url`"},
      {"[null,null,false]", "expected struct ResponseDisplayEntry with 4 elements"},
      {"42", "invalid type: integer `42`, expected struct ResponseDisplayEntry"},
      {R"({"cancelled":true} x)", ""},
  };
  for (const auto& [json_text, message] : cases) {
    try {
      parse_entry(json_text);
      // Reached only when the parse did not throw, so an accepted text fails the test.
      ADD_FAILURE() << "accepted " << json_text;
    } catch (const RecordError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what() << " for " << json_text;
    }
  }
}

TEST(EntryRecord, ReadsACommandArgumentByTheSameRules) {
  // The conversion from nlohmann::json calls from_json, which dumps the value and reads it with
  // parse_entry.
  ResponseDisplayEntry entry = nlohmann::json::parse(R"({"errorMessage":"boom","cancelled":false})");
  EXPECT_EQ(entry.errorMessage, "boom");
  EXPECT_THROW((void)nlohmann::json::parse(with_response(replaced(kResponse, "200", "70000"))).get<ResponseDisplayEntry>(),
               RecordError);
}

TEST(StoreRecord, WritesCompactJsonInMemberOrder) {
  // The order list keeps b before a, while the entries are written by key, a before b.
  DisplayStore store{"2024-05-01", {"b", "a"}, {}};
  store.entries["a"] = {std::nullopt, std::nullopt, std::nullopt, true};
  // In the body the newline and the quote need escapes, while é is written as it is.
  store.entries["b"] = {StoredResponseInfo{404, "Not Found", false, 0.5, 3, {{"x", "1"}}, "é\n\"", "text/plain"},
                        "e", StoredFailedRequest{"GET", "u"}, false};
  EXPECT_EQ(write_display_store(store),
            R"({"day":"2024-05-01","order":["b","a"],"entries":{)"
            R"("a":{"response":null,"errorMessage":null,"failedRequest":null,"cancelled":true},)"
            R"("b":{"response":{"status":404,"statusText":"Not Found","ok":false,"timeMs":0.5,"sizeBytes":3,)"
            R"("headers":{"x":"1"},"body":"é\n\"","contentType":"text/plain"},"errorMessage":"e",)"
            R"("failedRequest":{"method":"GET","url":"u"},"cancelled":false}}})");
  EXPECT_EQ(parse_display_store(*write_display_store(store)), store);
}

// The names are not in alphabetical order, so a map that sorted them would put a-first in front
// and fail here.
TEST(EntryRecord, HeadersKeepTheirOrderThroughAReadAndAWrite) {
  const std::string headers = R"("headers":{"z-last":"1","content-type":"text/plain","a-first":"2"})";
  const std::string text = with_response(replaced(kResponse, R"("headers":{"content-type":"text/plain"})", headers));
  const ResponseDisplayEntry entry = parse_entry(text);
  ASSERT_TRUE(entry.response);
  std::vector<std::string> names;
  for (const auto& [name, value] : entry.response->headers) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"z-last", "content-type", "a-first"}));
  EXPECT_NE(write_entry(entry).find(headers), std::string::npos);
}

TEST(StoreRecord, RejectsAStoreWithOneBadEntry) {
  EXPECT_NO_THROW(parse_display_store(R"( {"day":"d","order":[],"entries":{"k":{"cancelled":true}}} )"));
  // In turn: an entry without cancelled beside a good one, a number in the order list, no order, a
  // null day, entries as a list, an empty text, and a byte that is not UTF-8.
  for (const char* text : {R"({"day":"d","order":[],"entries":{"k":{"cancelled":true},"j":{}}})",
                           R"({"day":"d","order":[1],"entries":{}})", R"({"day":"d","entries":{}})",
                           R"({"day":null,"order":[],"entries":{}})", R"({"day":"d","order":[],"entries":[]})",
                           "", "{\"day\":\"\xff\",\"order\":[],\"entries\":{}}"}) {
    EXPECT_THROW(parse_display_store(text), RecordError) << text;
  }
}

}  // namespace
}  // namespace vorq::response_display
