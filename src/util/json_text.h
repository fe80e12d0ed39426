#pragma once

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include <simdjson.h>

// Pieces of compact JSON written straight into a string, for files whose
// members must come in a fixed order.
namespace vorq::util {

// A JSON string with only the escapes JSON requires (quotation mark,
// backslash, control characters); other characters stay as UTF-8.
// Throws std::domain_error when the text is not valid UTF-8.
inline void append_json_text(std::string& out, const std::string& text) {
  if (!simdjson::validate_utf8(text.data(), text.size())) throw std::domain_error("text is not UTF-8");
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run_start = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text, run_start, index - run_start);
    run_start = index + 1;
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
  out.append(text, run_start);
  out += '"';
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
