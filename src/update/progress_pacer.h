#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace vorq::update {

// Coalesces received chunks into progress reports for the page: a report
// goes out at least kGap after the one before (or after the start), and the
// last one carries whatever is left, so no second holds more than 20.
class ProgressPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kGap{55};

  explicit ProgressPacer(Clock::time_point start) : last_report_(start) {}

  // Takes a chunk received at `now`; answers the bytes to report now (all
  // taken since the last report), or nothing while the gap runs.
  [[nodiscard]] std::optional<std::uint64_t> add(std::uint64_t bytes, Clock::time_point now);

  // The bytes not reported yet, when there are any.
  [[nodiscard]] std::optional<std::uint64_t> flush();

 private:
  Clock::time_point last_report_;
  std::uint64_t pending_ = 0;
};

}  // namespace vorq::update
