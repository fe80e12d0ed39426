/*
 * Turns a variable such as $HOME into a BaseDir, and a BaseDir into a directory on this system.
 * base_dir_from_variable does the first step; system_base_dirs returns a function that does the
 * second, asking GLib or the util helpers on each call.
 */
#include "shell/acl/base_dirs.h"

#include <glib.h>

#include <array>
#include <utility>

#include "util/user_dirs.h"

namespace vorq::shell::acl {

namespace {

std::optional<std::filesystem::path> special_dir(GUserDirectory kind) {
  const char* dir = g_get_user_special_dir(kind);
  // An unset directory or a relative path gives nothing; otherwise the path is copied out of the
  // string GLib owns.
  if (dir == nullptr || *dir != '/') return std::nullopt;
  return std::filesystem::path(dir);
}

}  // namespace

std::optional<BaseDir> base_dir_from_variable(std::string_view variable) {
  static constexpr std::array<std::pair<std::string_view, BaseDir>, 7> kVariables{{
      {"$HOME", BaseDir::Home},
      {"$DOWNLOAD", BaseDir::Download},
      {"$DOCUMENT", BaseDir::Document},
      {"$DESKTOP", BaseDir::Desktop},
      {"$APPDATA", BaseDir::AppData},
      {"$LOCALAPPDATA", BaseDir::LocalAppData},
      {"$TEMP", BaseDir::Temp},
  }};
  for (const auto& [name, dir] : kVariables) {
    // The whole text has to match, case included: $HOME/x and $home give nothing.
    if (name == variable) return dir;
  }
  return std::nullopt;
}

BaseDirLookup system_base_dirs(std::string identifier) {
  // The identifier moves into the returned function, which can therefore outlive this call.
  return [identifier = std::move(identifier)](BaseDir dir) -> std::optional<std::filesystem::path> {
    switch (dir) {
      case BaseDir::Home: {
        const char* home = g_get_home_dir();
        if (home == nullptr || *home != '/') return std::nullopt;
        return std::filesystem::path(home);
      }
      case BaseDir::Download:
        // The same answer the installer download writes into.
        return util::downloads_dir();
      case BaseDir::Document:
        return special_dir(G_USER_DIRECTORY_DOCUMENTS);
      case BaseDir::Desktop:
        return special_dir(G_USER_DIRECTORY_DESKTOP);
      case BaseDir::AppData:
      case BaseDir::LocalAppData:
        // One directory serves both on Linux ($XDG_DATA_HOME/<identifier>).
        return util::app_data_dir(identifier);
      case BaseDir::Temp:
        return util::temp_dir();
    }
    return std::nullopt;
  };
}

}  // namespace vorq::shell::acl
