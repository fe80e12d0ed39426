#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

// Letter case of header names and other protocol tokens, which HTTP
// compares without regard to case.
namespace vorq::http::detail {

inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

inline std::string lower_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace vorq::http::detail
