#pragma once

#include <string_view>

namespace vorq::update {

// Orders release versions: white space at either end is ignored, as is one
// "v" or "V" before a digit; dot-separated parts compare as numbers (the
// digits each starts with; a missing part is 0); a "-suffix" ranks below the
// same version without one, and two suffixes compare without letter case,
// runs of digits as numbers. Answers <0, 0 or >0 as `a` is older, the same
// or newer than `b`.
[[nodiscard]] int compare_versions(std::string_view a, std::string_view b);

// Whether `text` reads as a version: white space and one "v" as above, then
// one or more dot-separated parts that each begin with a digit ("1",
// "v2.0.1", "1.4.0-beta.2"); "", "banana" or "1..2" do not.
[[nodiscard]] bool is_version(std::string_view text);

// True when `candidate` is newer than `installed`.
[[nodiscard]] inline bool is_newer_version(std::string_view candidate, std::string_view installed) {
  return compare_versions(candidate, installed) > 0;
}

}  // namespace vorq::update
