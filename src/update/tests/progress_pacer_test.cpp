#include <gtest/gtest.h>

#include "update/progress_pacer.h"

namespace vorq::update {
namespace {

using namespace std::chrono_literals;

TEST(ProgressPacer, CoalescesChunksIntoSpacedReports) {
  const auto start = ProgressPacer::Clock::time_point{} + 1h;
  ProgressPacer pacer(start);
  // (ms since start, bytes) -> the report due then, 0 for none.
  const std::tuple<int, std::uint64_t, std::uint64_t> steps[] = {
      {1, 100, 0},    {20, 100, 0},  {54, 100, 0},  {55, 100, 400},  // the first report waits one gap
      {60, 10, 0},    {109, 10, 0},  {110, 10, 30},                  // the gap runs from the last report
      {500, 7, 7},    {501, 0, 0},                                   // an empty chunk reports nothing
  };
  for (const auto& [ms, bytes, due] : steps) {
    EXPECT_EQ(pacer.add(bytes, start + std::chrono::milliseconds(ms)).value_or(0), due) << "at " << ms << " ms";
  }
  EXPECT_EQ(pacer.flush(), std::nullopt);  // nothing left over
  EXPECT_EQ(pacer.add(5, start + 520ms), std::nullopt);
  EXPECT_EQ(pacer.flush(), 5u);
}

TEST(ProgressPacer, NoSecondHoldsMoreThanTwentyReports) {
  const auto start = ProgressPacer::Clock::time_point{} + 1h;
  ProgressPacer pacer(start);
  std::vector<std::chrono::milliseconds> reports;
  std::uint64_t reported = 0;
  for (int ms = 0; ms < 3000; ++ms) {  // a 1 kB chunk every millisecond
    if (auto bytes = pacer.add(1000, start + std::chrono::milliseconds(ms))) {
      reports.emplace_back(ms);
      reported += *bytes;
    }
  }
  if (auto bytes = pacer.flush()) {
    reports.emplace_back(3000);
    reported += *bytes;
  }
  EXPECT_EQ(reported, 3'000'000u);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    std::size_t in_second = 0;
    for (std::size_t j = i; j < reports.size() && reports[j] - reports[i] < 1s; ++j) ++in_second;
    EXPECT_LE(in_second, 20u) << "from report " << i;
  }
}

}  // namespace
}  // namespace vorq::update
