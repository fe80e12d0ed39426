/*
 * Answers with GLib's configured download folder, or with a fixed name under the home directory
 * when none is set.
 */
#include "download/downloads_dir.h"

#include <glib.h>

namespace vorq::download {

std::filesystem::path downloads_dir() {
  if (const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

}  // namespace vorq::download
