#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorq::tools {

// A hash-and-displace layout of a set of distinct keys, read back by
// vorq::shell::embedded::find_slot.
struct PerfectHash {
  std::vector<std::uint32_t> bucket_seeds;
  std::vector<int> slots;  // index into the keys, or -1
};

// Builds the layout; each bucket tries at most max_seeds seeds. Returns no
// value when some bucket found none (then a larger table is tried).
[[nodiscard]] std::optional<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys,
                                                            std::uint32_t max_seeds = 1u << 20);

}  // namespace vorq::tools
