/*
 * Answers request paths from a table of brotli-compressed files built into the program. The body
 * and its size are both found through one lookup with the same fallbacks, so a size asked for on
 * its own matches the body that would be sent. Each body is decoded afresh on request and nothing
 * is cached, so the only shared state is the constant table.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <array>
#include <cstdint>
#include <string>

#include "shell/asset_table.h"

namespace vorq::shell {

namespace {

const embedded::AssetRecord* find(std::string_view key) {
  const auto& index = embedded::kIndex;
  const int slot = embedded::find_slot(index, key);
  if (slot < 0) return nullptr;
  const auto& record = index.assets[slot];
  return key == record.key ? &record : nullptr;
}

// The entry that answers `path`, as serve_asset describes.
const embedded::AssetRecord* answering(std::string_view path) {
  const embedded::AssetRecord* record = find(path);
  // With "/login" the first lookup misses and "/login.html" answers; "/" misses as "/" and as
  // "/.html", then gets the index page. The result is null only when the table has no
  // "/index.html" either.
  if (record == nullptr) record = find(std::string(path) + ".html");
  if (record == nullptr) record = find("/index.html");
  return record;
}

std::optional<std::string> decompress(const embedded::AssetRecord& record) {
  std::string body(record.size, '\0');
  std::size_t size = record.size;
  // `size` goes in as the room in the buffer and comes back as the bytes written. A result shorter
  // than the table's size is refused, or the body would end in the zeros it was filled with.
  const auto result = BrotliDecoderDecompress(record.compressed_size, record.compressed, &size,
                                              reinterpret_cast<std::uint8_t*>(body.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != record.size) return std::nullopt;
  return body;
}

}  // namespace

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
      {".webp", "image/webp"},
      {".gif", "image/gif"},
  }};
  // The order of the entries doesn't matter: each extension starts with its dot, so "a.mjs" does
  // not end with ".js". Matching is case-sensitive.
  for (const auto& [extension, type] : kTypes) {
    if (path.ends_with(extension)) return std::string(type);
  }
  return "application/octet-stream";
}

std::size_t served_size(std::string_view path) {
  const embedded::AssetRecord* record = answering(path);
  return record == nullptr ? 0 : record->size;
}

std::optional<ServedAsset> serve_asset(std::string_view path) {
  const embedded::AssetRecord* record = answering(path);
  if (record == nullptr) return std::nullopt;
  auto body = decompress(*record);
  if (!body) return std::nullopt;
  // The type comes from the record's key, not from the path: "/login" has no extension and would
  // otherwise go out as application/octet-stream.
  return ServedAsset{record->key, content_type_for(record->key), std::move(*body)};
}

std::vector<std::string> script_hash_sources() {
  return {embedded::kScriptHashList, embedded::kScriptHashList + embedded::kScriptHashCount};
}

}  // namespace vorq::shell
