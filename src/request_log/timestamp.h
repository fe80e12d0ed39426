#pragma once

#include <chrono>
#include <string>

namespace vorq::request_log {

// RFC 3339 in UTC with the offset written "+00:00" and the fewest of 3, 6
// or 9 fraction digits that give the instant exactly (none when it is a
// whole second), e.g. "2024-05-01T09:30:00.250+00:00".
std::string format_utc_timestamp(std::chrono::system_clock::time_point instant);

}  // namespace vorq::request_log
