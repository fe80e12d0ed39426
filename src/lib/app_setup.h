#pragma once

#include <string>

namespace vorq::lib {

// What the start-up hook needs of the running shell.
class SetupHost {
 public:
  virtual ~SetupHost() = default;
  // Sets the minimum inner size of the window with that label; answers false
  // when there is no such window or the request was refused.
  virtual bool set_window_min_size(const std::string& label, double width, double height) = 0;
};

// The start-up hook: fixes LOG_PATH and STORE_PATH (unless already set) and
// the minimum size of `main`. Never fails; touches no file.
void app_setup(SetupHost& host, const std::string& identifier);

}  // namespace vorq::lib
