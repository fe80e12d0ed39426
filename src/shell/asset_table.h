#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The layout of the generated asset table (see tools/embed_assets.cpp).
namespace vorq::shell::embedded {

struct AssetRecord {
  const char* key;                  // absolute path, beginning with "/"
  const unsigned char* compressed;  // brotli bytes, shared by identical files
  std::size_t compressed_size;
  std::size_t size;                 // decompressed size
};

struct AssetIndex {
  const AssetRecord* assets;
  std::size_t count;
  const int* slots;  // perfect-hash slots: index into assets, or -1
  std::size_t slot_count;
  std::uint64_t seed;
};

// The perfect hash's function (FNV-1a with a seed): the generator places
// every key with it and the lookup finds it again.
inline std::uint64_t hash_key(std::string_view key, std::uint64_t seed) {
  std::uint64_t hash = 1469598103934665603ull ^ seed;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

extern const AssetIndex kIndex;
extern const char* const kScriptHashList[];
extern const std::size_t kScriptHashCount;

}  // namespace vorq::shell::embedded
