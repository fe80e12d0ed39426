#pragma once

#include <string>
#include <system_error>

namespace vorq::util {

// A system error as the page is told it: the system's message, then the
// number ("Is a directory (os error 21)").
inline std::string os_error_text(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

}  // namespace vorq::util
