/*
 * Supplies the speed floor for long transfers and the wording for a transfer that falls below it,
 * both based on the same rule record.
 */
#include "http/slow_transfer.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "build_settings.h"

namespace vorq::http {

SlowTransferRule long_transfer_rule() {
  SlowTransferRule rule;
  if constexpr (build_settings::kTestBuild) {
    if (const char* seconds = std::getenv("VORQ_TEST_SLOW_TRANSFER_SECONDS")) {
      const std::string_view text(seconds);
      int value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole text must be a positive number: "5" sets five seconds, while "5s", "0" or an
      // overflowing value keeps the default.
      if (error == std::errc() && end == text.data() + text.size() && value > 0) rule.window = std::chrono::seconds(value);
    }
  }
  return rule;
}

std::string slow_transfer_text(const SlowTransferRule& rule) {
  constexpr std::uint64_t kKiB = 1024;
  // Whole multiples of 1024 read as KiB, so 2048 gives "2 KiB" but 1536 gives "1536 bytes".
  const std::string amount = rule.min_bytes % kKiB == 0 ? std::to_string(rule.min_bytes / kKiB) + " KiB"
                             : rule.min_bytes == 1   ? std::string("1 byte")
                                                     : std::to_string(rule.min_bytes) + " bytes";
  const auto seconds = rule.window.count();
  return "less than " + amount + " arrived in " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace vorq::http
