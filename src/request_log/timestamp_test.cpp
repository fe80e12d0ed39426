/*
 * Checks the timestamp text for fixed instants, one or more for each fraction length.
 */
#include "request_log/timestamp.h"

#include <gtest/gtest.h>

namespace vorq::request_log {
namespace {

TEST(UtcTimestamp, UsesTheFewestExactFractionDigits) {
  using namespace std::chrono;
  const sys_time<nanoseconds> base = sys_days{2024y / May / 1} + 9h + 30min + 5s;
  // 100ms + 1us needs six digits although its larger part would fit in three.
  const std::pair<nanoseconds, const char*> cases[] = {
      {0ns, "2024-05-01T09:30:05+00:00"},
      {250ms, "2024-05-01T09:30:05.250+00:00"},
      {1us, "2024-05-01T09:30:05.000001+00:00"},
      {100ms + 1us, "2024-05-01T09:30:05.100001+00:00"},
      {123456789ns, "2024-05-01T09:30:05.123456789+00:00"},
      {1ns, "2024-05-01T09:30:05.000000001+00:00"},
  };
  for (const auto& [offset, text] : cases) {
    // The cast goes to the clock's own tick, so the nanosecond cases need a clock that counts
    // nanoseconds.
    EXPECT_EQ(format_utc_timestamp(time_point_cast<system_clock::duration>(base + offset)), text);
  }
  // The last second of a year must not roll over into the next day, month or year.
  EXPECT_EQ(format_utc_timestamp(sys_days{1999y / December / 31} + 23h + 59min + 59s),
            "1999-12-31T23:59:59+00:00");
}

}  // namespace
}  // namespace vorq::request_log
