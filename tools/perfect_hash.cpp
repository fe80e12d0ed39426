#include "perfect_hash.h"

#include <algorithm>
#include <numeric>

#include "shell/asset_table.h"

namespace vorq::tools {

namespace {

using vorq::shell::embedded::hash_key;

// Buckets of about four keys and a table a quarter larger than the key set:
// the largest buckets are placed first, while the table is still empty, so
// each bucket needs only a few tries.
std::optional<PerfectHash> try_layout(const std::vector<std::string>& keys, std::size_t bucket_count,
                                      std::size_t slot_count, std::uint32_t max_seeds) {
  std::vector<std::vector<int>> buckets(bucket_count);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    buckets[hash_key(keys[i], 0) % bucket_count].push_back(static_cast<int>(i));
  }
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  PerfectHash layout{std::vector<std::uint32_t>(bucket_count, 0), std::vector<int>(slot_count, -1)};
  std::vector<std::size_t> taken;
  for (std::size_t bucket : order) {
    const auto& members = buckets[bucket];
    if (members.empty()) break;
    bool placed = false;
    for (std::uint32_t seed = 1; seed <= max_seeds && !placed; ++seed) {
      taken.clear();
      placed = true;
      for (int key : members) {
        const std::size_t slot = hash_key(keys[key], seed) % slot_count;
        if (layout.slots[slot] != -1 || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
          placed = false;
          break;
        }
        taken.push_back(slot);
      }
      if (placed) {
        layout.bucket_seeds[bucket] = seed;
        for (std::size_t i = 0; i < members.size(); ++i) layout.slots[taken[i]] = members[i];
      }
    }
    if (!placed) return std::nullopt;
  }
  return layout;
}

}  // namespace

std::optional<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys, std::uint32_t max_seeds) {
  const std::size_t bucket_count = std::max<std::size_t>(1, keys.size() / 4);
  // Each retry widens the table; with a load of 0.8 or less the first one
  // succeeds for any key set seen so far.
  for (std::size_t extra : {keys.size() / 4, keys.size() / 2, keys.size()}) {
    if (auto layout = try_layout(keys, bucket_count, keys.size() + extra + 1, max_seeds)) return layout;
  }
  return std::nullopt;
}

}  // namespace vorq::tools
