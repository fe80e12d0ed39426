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
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/asset_table.h"

namespace fs = std::filesystem;

namespace {

struct Asset {
  std::string key;
  std::size_t offset = 0;
  std::size_t compressed_size = 0;
  std::size_t size = 0;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string compress(const std::string& input) {
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  std::string output(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                             reinterpret_cast<const std::uint8_t*>(input.data()), &size,
                             reinterpret_cast<std::uint8_t*>(output.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  output.resize(size);
  return output;
}

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + base64 + "'";
}

std::string cpp_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool is_script(const std::string& key) {
  return key.ends_with(".js") || key.ends_with(".mjs");
}

void write_if_changed(const fs::path& path, const std::string& content) {
  if (fs::exists(path) && read_file(path) == content) return;
  std::ofstream(path, std::ios::binary) << content;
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

  std::string blob;
  std::map<std::string, std::pair<std::size_t, std::size_t>> stored;  // content -> offset, size
  std::vector<Asset> assets;
  std::vector<std::string> script_hashes;
  for (const auto& file : files) {
    const std::string content = read_file(file);
    Asset asset;
    asset.key = "/" + fs::relative(file, dist).generic_string();
    asset.size = content.size();
    auto it = stored.find(content);
    if (it == stored.end()) {
      const std::string packed = compress(content);
      it = stored.emplace(content, std::make_pair(blob.size(), packed.size())).first;
      blob += packed;
    }
    asset.offset = it->second.first;
    asset.compressed_size = it->second.second;
    assets.push_back(asset);
    if (is_script(asset.key)) script_hashes.push_back(sha256_source(content));
  }

  std::size_t slots = 1;
  while (slots < assets.size() * 2) slots <<= 1;
  std::uint64_t seed = 0;
  std::vector<int> table;
  for (;; ++seed) {
    table.assign(slots, -1);
    bool clash = false;
    for (std::size_t i = 0; i < assets.size() && !clash; ++i) {
      auto& slot = table[vorq::shell::embedded::hash_key(assets[i].key, seed) & (slots - 1)];
      clash = slot != -1;
      slot = static_cast<int>(i);
    }
    if (!clash) break;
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
    cpp << "    {" << cpp_string(asset.key) << ", vorq_assets_blob + " << asset.offset << ", "
        << asset.compressed_size << ", " << asset.size << "},\n";
  }
  cpp << "};\n\nconst int kSlots[] = {";
  for (std::size_t i = 0; i < table.size(); ++i) cpp << (i ? ", " : "") << table[i];
  cpp << "};\n\nconst AssetIndex kIndex{kAssets, " << assets.size() << ", kSlots, " << slots << ", " << seed
      << "ull};\n\nconst char* const kScriptHashList[] = {";
  for (std::size_t i = 0; i < script_hashes.size(); ++i) cpp << (i ? ", " : "") << cpp_string(script_hashes[i]);
  if (script_hashes.empty()) cpp << "nullptr";
  cpp << "};\nconst std::size_t kScriptHashCount = " << script_hashes.size() << ";\n\n}  // namespace vorq::shell::embedded\n";
  write_if_changed(out / "assets_table.cpp", cpp.str());
  return 0;
}
