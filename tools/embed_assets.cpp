// Turns the front end's build output into the executable's asset table: each
// file brotli-compressed into one blob (identical files stored once), a
// perfect-hash index over the paths, and the SHA-256 hash sources of the
// script assets.
//
// usage: vorq_embed_assets <dist-dir> <out-dir>
// writes <out-dir>/assets_blob.bin, assets_blob.S and assets_table.cpp.

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "perfect_hash.h"

namespace fs = std::filesystem;

namespace {

// Above this size quality 9 is about ten times faster than 11 for about a
// tenth more bytes; the large bundles (editor workers) would otherwise take
// seconds each.
constexpr std::size_t kLargeAsset = 128 * 1024;

struct Asset {
  std::string key;
  std::size_t body = 0;  // index into the unique bodies
  std::size_t size = 0;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string compress(const std::string& input) {
  const int quality = input.size() > kLargeAsset ? 9 : BROTLI_MAX_QUALITY;
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  std::string output(size, '\0');
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                             reinterpret_cast<const std::uint8_t*>(input.data()), &size,
                             reinterpret_cast<std::uint8_t*>(output.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  output.resize(size);
  return output;
}

// Compresses every body on all cores; the results keep the input order, so
// the blob is the same from one build to the next.
std::vector<std::string> compress_all(const std::vector<const std::string*>& bodies) {
  std::vector<std::string> packed(bodies.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < bodies.size();) packed[i] = compress(*bodies[i]);
  };
  std::vector<std::jthread> workers;
  const unsigned count = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), bodies.size()));
  for (unsigned i = 1; i < count; ++i) workers.emplace_back(work);
  work();
  return packed;
}

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  std::string source = "'sha256-";
  source.append(base64).push_back('\'');
  return source;
}

std::string cpp_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

bool is_script(const std::string& key) {
  return key.ends_with(".js") || key.ends_with(".mjs");
}

void write_if_changed(const fs::path& path, const std::string& content) {
  if (fs::exists(path) && read_file(path) == content) return;
  std::ofstream(path, std::ios::binary) << content;
}

template <typename T>
void write_list(std::ostream& out, const std::vector<T>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vorq_embed_assets <dist-dir> <out-dir>\n";
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const fs::path dist = argv[1];
  const fs::path out = argv[2];
  fs::create_directories(out);

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::cerr << "no front-end build output in " << dist << "\n";
    return 1;
  }

  std::map<std::string, std::size_t> body_index;  // content -> index into the unique bodies
  std::vector<const std::string*> bodies;
  std::vector<Asset> assets;
  std::vector<std::string> keys;
  std::vector<std::string> script_hashes;
  for (const auto& file : files) {
    std::string content = read_file(file);
    Asset asset;
    asset.key = "/";
    asset.key += fs::relative(file, dist).generic_string();
    asset.size = content.size();
    if (is_script(asset.key)) script_hashes.push_back(sha256_source(content));
    auto [it, added] = body_index.try_emplace(std::move(content), bodies.size());
    if (added) bodies.push_back(&it->first);
    asset.body = it->second;
    keys.push_back(asset.key);
    assets.push_back(std::move(asset));
  }

  const auto index = vorq::tools::build_perfect_hash(keys);
  if (!index) {
    std::cerr << "vorq_embed_assets: no perfect-hash layout found for the " << keys.size()
              << " assets of " << dist << " within the search bound\n";
    return 1;
  }

  const std::vector<std::string> packed = compress_all(bodies);
  std::string blob;
  std::vector<std::size_t> offsets;
  for (const auto& bytes : packed) {
    offsets.push_back(blob.size());
    blob += bytes;
  }

  write_if_changed(out / "assets_blob.bin", blob);
  std::ostringstream asm_source;
  asm_source << "  .section .rodata\n  .global vorq_assets_blob\n  .balign 16\nvorq_assets_blob:\n  .incbin "
             << cpp_string(fs::absolute(out / "assets_blob.bin").string())
             << "\n  .section .note.GNU-stack,\"\",@progbits\n";
  write_if_changed(out / "assets_blob.S", asm_source.str());

  std::ostringstream cpp;
  cpp << "// Generated from the front end's build output; do not edit.\n"
      << "#include \"shell/asset_table.h\"\n\n"
      << "extern \"C\" const unsigned char vorq_assets_blob[];\n\n"
      << "namespace vorq::shell::embedded {\n\n"
      << "const AssetRecord kAssets[] = {\n";
  for (const auto& asset : assets) {
    cpp << "    {" << cpp_string(asset.key) << ", vorq_assets_blob + " << offsets[asset.body] << ", "
        << packed[asset.body].size() << ", " << asset.size << "},\n";
  }
  cpp << "};\n\nconst std::uint32_t kBucketSeeds[] = {";
  write_list(cpp, index->bucket_seeds);
  cpp << "};\n\nconst int kSlots[] = {";
  write_list(cpp, index->slots);
  cpp << "};\n\nconst AssetIndex kIndex{kAssets, " << assets.size() << ", kBucketSeeds, "
      << index->bucket_seeds.size() << ", kSlots, " << index->slots.size()
      << "};\n\nconst char* const kScriptHashList[] = {";
  for (std::size_t i = 0; i < script_hashes.size(); ++i) cpp << (i ? ", " : "") << cpp_string(script_hashes[i]);
  if (script_hashes.empty()) cpp << "nullptr";
  cpp << "};\nconst std::size_t kScriptHashCount = " << script_hashes.size()
      << ";\n\n}  // namespace vorq::shell::embedded\n";
  write_if_changed(out / "assets_table.cpp", cpp.str());
  return 0;
}
