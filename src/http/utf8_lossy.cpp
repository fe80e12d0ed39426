#include "http/utf8_lossy.h"

#include <cstddef>
#include <cstdint>

#include <simdjson.h>

namespace vorq::http {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// Length of the valid sequence starting at `at`, or the length of its
// maximal invalid prefix negated (at least -1) when it is broken.
std::ptrdiff_t sequence_at(const std::string& bytes, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return -static_cast<std::ptrdiff_t>(i);
    const auto byte = static_cast<std::uint8_t>(bytes[at + i]);
    const bool fits = i == 1 ? (byte >= second_low && byte <= second_high) : is_continuation(byte);
    if (!fits) return -static_cast<std::ptrdiff_t>(i);
  }
  return static_cast<std::ptrdiff_t>(length);
}

}  // namespace

std::string utf8_lossy(std::string bytes) {
  // Nearly every body is valid: checked many bytes at a time, it is
  // returned without a byte-by-byte pass.
  if (simdjson::validate_utf8(bytes.data(), bytes.size())) return bytes;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::ptrdiff_t step = sequence_at(bytes, at);
    if (step < 0) break;
    at += static_cast<std::size_t>(step);
  }
  if (at == bytes.size()) return bytes;

  std::string text;
  text.reserve(bytes.size() + 16);
  text.append(bytes, 0, at);
  while (at < bytes.size()) {
    const std::ptrdiff_t step = sequence_at(bytes, at);
    if (step > 0) {
      text.append(bytes, at, static_cast<std::size_t>(step));
      at += static_cast<std::size_t>(step);
    } else {
      text.append(kReplacement);
      at += static_cast<std::size_t>(-step);
    }
  }
  return text;
}

}  // namespace vorq::http
