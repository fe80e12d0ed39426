#pragma once

#include <cstddef>
#include <cstdint>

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

extern const AssetIndex kIndex;
extern const char* const kScriptHashList[];
extern const std::size_t kScriptHashCount;

}  // namespace vorq::shell::embedded
