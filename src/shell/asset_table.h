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

// A perfect hash by hash-and-displace: a key's bucket (hashed with seed 0)
// holds the seed that places every key of that bucket in a slot of its own.
struct AssetIndex {
  const AssetRecord* assets;
  std::size_t count;
  const std::uint32_t* bucket_seeds;
  std::size_t bucket_count;
  const int* slots;  // index into assets, or -1
  std::size_t slot_count;
};

namespace detail {
// The 64-bit finaliser of MurmurHash3: every input bit reaches every output bit.
constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}
}  // namespace detail

// FNV-1a over the key, started from the mixed seed and mixed again at the
// end, so each seed gives an unrelated layout.
constexpr std::uint64_t hash_key(std::string_view key, std::uint32_t seed) {
  std::uint64_t hash = detail::mix(1469598103934665603ull ^ (std::uint64_t{seed} * 0x9e3779b97f4a7c15ull));
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return detail::mix(hash);
}

// The index of the record whose key this might be, or -1; the caller compares
// the key, since an absent key lands on some slot too.
constexpr int find_slot(const AssetIndex& index, std::string_view key) {
  const std::size_t bucket = hash_key(key, 0) % index.bucket_count;
  return index.slots[hash_key(key, index.bucket_seeds[bucket]) % index.slot_count];
}

extern const AssetIndex kIndex;
extern const char* const kScriptHashList[];
extern const std::size_t kScriptHashCount;

}  // namespace vorq::shell::embedded
