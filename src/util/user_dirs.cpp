/*
 * Finds per-user directories from the environment, with GLib or the password database behind it.
 */
#include "util/user_dirs.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vorq::util {

namespace {

std::optional<std::filesystem::path> home_dir() {
  // A relative or empty HOME is passed over in favour of the password entry.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir == '/') {
    // The entry's strings live in the local buffer, so the path must copy them before returning.
    return std::filesystem::path(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path downloads_dir() {
  // GLib owns this string, so it is not freed here; null means no such directory is configured.
  if (const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

std::optional<std::filesystem::path> app_data_dir(const std::string& identifier) {
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / identifier;
  }
  // With HOME=/home/u this gives /home/u/.local/share/ followed by the identifier.
  if (auto home = home_dir()) return *home / ".local" / "share" / identifier;
  return std::nullopt;
}

std::filesystem::path temp_dir() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  return "/tmp";
}

}  // namespace vorq::util
