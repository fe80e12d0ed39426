#include "lib/app_setup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "request_log/log_path.h"
#include "response_display/store_path.h"

namespace vorq::lib {

namespace {

constexpr double kMainMinWidth = 1280;
constexpr double kMainMinHeight = 800;

std::optional<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir == '/') {
    return std::filesystem::path(found->pw_dir);
  }
  return std::nullopt;
}

std::filesystem::path local_file(const std::string& identifier, const char* name) {
  if (auto dir = app_data_dir(identifier)) return *dir / name;
  return temp_dir() / (std::string("vorq-") + name);
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir(const std::string& identifier) {
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / identifier;
  }
  if (auto home = home_dir()) return *home / ".local" / "share" / identifier;
  return std::nullopt;
}

std::filesystem::path temp_dir() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  return "/tmp";
}

void app_setup(SetupHost& host, const std::string& identifier) {
  request_log::LOG_PATH.set(local_file(identifier, "request_logs.jsonl"));
  response_display::STORE_PATH.set(local_file(identifier, "response_display.json"));
  (void)host.set_window_min_size("main", kMainMinWidth, kMainMinHeight);
}

}  // namespace vorq::lib
