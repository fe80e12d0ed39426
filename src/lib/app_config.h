#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorq::lib {

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  double width = 0, height = 0;
  double min_width = 0, min_height = 0;
  double max_width = 0, max_height = 0;
  bool drag_drop_enabled = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;
};

// The built-in configuration, compiled into the executable.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  UpdaterConfig updater;
  nlohmann::json permissions;  // the permission list, read by the shell's ACL
};

// Parses the embedded configuration; throws std::runtime_error with a
// message naming what is wrong.
[[nodiscard]] AppConfig build_app_config();

}  // namespace vorq::lib
