/*
 * Sums chunk sizes until the gap has passed, then hands out the total and restarts from zero.
 */
#include "update/progress_pacer.h"

namespace vorq::update {

std::optional<std::uint64_t> ProgressPacer::add(std::uint64_t bytes, Clock::time_point now) {
  pending_ += bytes;
  // With kGap at 55, 100 bytes at 30 ms answer nothing, and 50 more at 60 ms answer 150.
  if (pending_ == 0 || now - last_report_ < kGap) return std::nullopt;
  last_report_ = now;
  return flush();
}

std::optional<std::uint64_t> ProgressPacer::flush() {
  if (pending_ == 0) return std::nullopt;
  const std::uint64_t bytes = pending_;
  pending_ = 0;
  return bytes;
}

}  // namespace vorq::update
