#pragma once

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// Pieces of compact JSON written straight into a string, for files whose
// members must come in a fixed order.
namespace vorq::util {

// A JSON string with only the escapes JSON requires (quotation mark,
// backslash, control characters); other characters stay as UTF-8.
// Throws nlohmann::json::exception when the text is not valid UTF-8.
inline void append_json_text(std::string& out, const std::string& text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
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
