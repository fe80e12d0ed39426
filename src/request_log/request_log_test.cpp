/*
 * Tests how entries are built and what the log does without a path. The current user is
 * process-wide state, so the stamping test sets it, checks the entry and then resets it.
 */
#include "request_log/request_log.h"

#include <gtest/gtest.h>

#include <regex>

namespace vorq::request_log {
namespace {

// "straße" grows by a letter, which a character-by-character mapping could not do, and "ǆ" is a
// single character outside ASCII.
TEST(BuildLogEntry, UpperCasesTheMethodWithFullCaseMapping) {
  for (auto [given, logged] : {std::pair{"patch", "PATCH"}, {"Get", "GET"}, {"straße", "STRASSE"}, {"ǆ", "Ǆ"}}) {
    EXPECT_EQ(build_log_entry(given, "u", 0, 0, "", 0, false, std::nullopt, std::nullopt).method, logged) << given;
  }
}

TEST(BuildLogEntry, CopiesItsInputsAndStampsTheCurrentUser) {
  set_request_log_user({"u-1", ""});
  RequestLogEntry entry = build_log_entry("get", "http://a.test/?token=1", 0, 25.5, "", 0, false, "203.0.113.7",
                                          "RequestCancelled");
  EXPECT_EQ(entry.url, "http://a.test/?token=1");
  EXPECT_EQ(entry.status, 0);
  EXPECT_EQ(entry.timeMs, 25.5);
  EXPECT_EQ(entry.clientIp, "203.0.113.7");
  EXPECT_EQ(entry.error, "RequestCancelled");
  EXPECT_EQ(entry.userId, "u-1");
  EXPECT_EQ(entry.userLabel, "") << "an empty label stays empty, not null";
  // The time comes from the real clock, so only its shape can be checked: no fraction, or exactly
  // 3, 6 or 9 digits.
  EXPECT_TRUE(std::regex_match(entry.timestampUtc,
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << entry.timestampUtc;

  // Clears both fields, which also leaves no user behind for later tests.
  set_request_log_user({});
  entry = build_log_entry("get", "u", 200, 1, "OK", 2, true, std::nullopt, std::nullopt);
  EXPECT_EQ(entry.userId, std::nullopt);
  EXPECT_EQ(entry.userLabel, std::nullopt);
}

// LOG_PATH is never set in this test program.
TEST(RequestLogWithoutPath, DropsAppendsReadsNothingAndClears) {
  append_request_log(build_log_entry("GET", "u", 200, 1, "OK", 2, false, std::nullopt, std::nullopt));
  EXPECT_TRUE(read_request_logs(100).empty());
  EXPECT_EQ(clear_request_logs(), std::nullopt);
}

}  // namespace
}  // namespace vorq::request_log
