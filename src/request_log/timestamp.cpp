/*
 * Turns a clock instant into UTC text by splitting it into day, time of day and fraction, then
 * appending the shortest exact fraction.
 */
#include "request_log/timestamp.h"

#include <cstdio>

namespace vorq::request_log {

std::string format_utc_timestamp(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  // Nanoseconds give the fraction one unit whatever the clock's own tick is.
  const auto nanos = time_point_cast<nanoseconds>(instant);
  // floor rounds towards the past, so for instants before 1970 the time of day and the fraction
  // still come out non-negative.
  const auto day = floor<days>(nanos);
  const year_month_day date{day};
  const hh_mm_ss time{floor<seconds>(nanos - day)};
  const long long fraction = (nanos - floor<seconds>(nanos)).count();

  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                             static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                             static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                             static_cast<int>(time.seconds().count()));
  std::string text(buffer, static_cast<std::size_t>(length));
  // Coarsest unit first: 250000000 gives ".250", 100001000 fails the first test and gives
  // ".100001", and 1 gives ".000000001". Zero padding keeps the leading zeros that carry the
  // value.
  if (fraction % 1'000'000 == 0 && fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%03lld", fraction / 1'000'000);
    text += buffer;
  } else if (fraction % 1'000 == 0 && fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%06lld", fraction / 1'000);
    text += buffer;
  } else if (fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%09lld", fraction);
    text += buffer;
  }
  return text + "+00:00";
}

}  // namespace vorq::request_log
