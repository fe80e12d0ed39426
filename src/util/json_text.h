#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <simdjson.h>

// Pieces of compact JSON written straight into a string, for files whose
// members must come in a fixed order.
namespace vorq::util {

// The length of the leading run of `text` that a JSON string holds as it
// is: no quotation mark, backslash or control character. Bodies of tens of
// kilobytes are written on the event-loop thread, so sixteen bytes are
// checked at a time.
inline std::size_t unescaped_run(std::string_view text) {
  std::size_t index = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  for (; index + 16 <= text.size(); index += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + index));
    // A byte is a control character when the unsigned minimum with 0x1F is the byte itself.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, last_control), chunk);
    const __m128i special =
        _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
    if (const int mask = _mm_movemask_epi8(special); mask != 0) return index + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (index < text.size()) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte < 0x20 || byte == '"' || byte == '\\') break;
    ++index;
  }
  return index;
}

// A JSON string with only the escapes JSON requires (quotation mark,
// backslash, control characters); other characters stay as UTF-8.
// Throws std::domain_error when the text is not valid UTF-8.
inline void append_json_text(std::string& out, std::string_view text) {
  if (!simdjson::validate_utf8(text.data(), text.size())) throw std::domain_error("text is not UTF-8");
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (;;) {
    const std::size_t run = unescaped_run(text);
    out.append(text.substr(0, run));
    if (run == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[run]);
    text.remove_prefix(run + 1);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
  }
  out += '"';
}

// A text that may be absent: its JSON string, or null.
inline void append_json_text_or_null(std::string& out, const std::optional<std::string>& text) {
  if (text) append_json_text(out, *text);
  else out += "null";
}

// The shortest decimal form that reads back to the same double. Throws
// std::domain_error for NaN and the infinities, which JSON cannot hold.
inline void append_json_number(std::string& out, double value) {
  if (!std::isfinite(value)) throw std::domain_error("not a finite number");
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace vorq::util
