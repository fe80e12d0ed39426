#include "perfect_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/asset_table.h"

namespace vorq::tools {
namespace {

std::vector<std::string> asset_like_keys(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys.push_back("/assets/vs/language/lang-" + std::to_string(i) + (i % 3 ? ".js" : ".css"));
  }
  return keys;
}

// Every key finds its own slot through the lookup the executable uses.
void expect_every_key_found(const std::vector<std::string>& keys, const PerfectHash& layout) {
  const shell::embedded::AssetIndex index{nullptr, keys.size(), layout.bucket_seeds.data(),
                                          layout.bucket_seeds.size(), layout.slots.data(), layout.slots.size()};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(shell::embedded::find_slot(index, keys[i]), static_cast<int>(i)) << keys[i];
  }
}

TEST(PerfectHash, PlacesKeySetsOfEverySize) {
  // 19, 25, 40 and 133 keys are sizes at which a seed mixed only into the
  // start state found no layout at all.
  for (std::size_t count : {1, 2, 19, 25, 40, 133, 1000, 20000}) {
    const auto keys = asset_like_keys(count);
    const auto layout = build_perfect_hash(keys);
    ASSERT_TRUE(layout) << count << " keys";
    expect_every_key_found(keys, *layout);
  }
}

TEST(PerfectHash, GivesUpOnKeysNoSeedCanSeparate) {
  // Equal keys hash alike under every seed: the search must end, not loop.
  EXPECT_FALSE(build_perfect_hash({"/index.html", "/index.html"}, 1000));
}

}  // namespace
}  // namespace vorq::tools
