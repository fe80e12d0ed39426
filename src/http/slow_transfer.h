#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vorq::http {

// A floor under a long transfer's speed: it fails once fewer than
// `min_bytes` arrive in `window`. Large files may take long, but a server
// trickling a few bytes a second would otherwise hold the transfer (and
// whoever waits for it) without end.
struct SlowTransferRule {
  std::uint64_t min_bytes = 1024;
  std::chrono::seconds window{30};
};

// The rule for update packages, installers and the update feed: 1 KiB in
// 30 s. Test builds take the window from VORQ_TEST_SLOW_TRANSFER_SECONDS,
// so a test need not wait half a minute.
[[nodiscard]] SlowTransferRule long_transfer_rule();

// "less than 1 KiB arrived in 30 seconds", as the failure says it.
[[nodiscard]] std::string slow_transfer_text(const SlowTransferRule& rule);

}  // namespace vorq::http
