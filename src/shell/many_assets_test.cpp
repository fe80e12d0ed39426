/*
 * Compares the embedded assets with the fixture directory they should match: files on disk must be
 * served byte for byte, and absent paths must fall back to the index page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/asset_table.h"
#include "shell/assets.h"

namespace vorq::shell {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(ManyAssets, EveryFileIsServedUnderItsOwnPath) {
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(VORQ_ASSET_FIXTURE)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string key = "/" + fs::relative(entry.path(), VORQ_ASSET_FIXTURE).generic_string();
    const auto asset = serve_asset(key);
    ASSERT_TRUE(asset) << key;
    // An absent path gets an asset too, so only the key proves that this file was found.
    ASSERT_EQ(asset->key, key);
    ASSERT_EQ(asset->body, read(entry.path())) << key;
  }
  // Keeps an empty or partial walk from passing.
  EXPECT_EQ(files, 500u);
  EXPECT_EQ(embedded::kIndex.count, 500u);
}

TEST(ManyAssets, AnAbsentPathFindsNoEntryOfItsOwn) {
  for (const char* path : {"/assets/d1/chunk-500.js", "/assets/d1/chunk-1.jsx", "/chunk-1.js", ""}) {
    const int slot = embedded::find_slot(embedded::kIndex, path);
    // A lookup may yield a slot for an absent path; comparing its key is what tells a miss.
    if (slot >= 0) {
      EXPECT_STRNE(embedded::kIndex.assets[slot].key, path);
    }
    EXPECT_EQ(serve_asset(path)->key, "/index.html") << path;
  }
}

}  // namespace
}  // namespace vorq::shell
