#pragma once

#include <string_view>

namespace vorq::util {

// The text without Unicode white space (the White_Space property) at
// either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace vorq::util
