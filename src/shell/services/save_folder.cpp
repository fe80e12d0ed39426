/*
 * Tries Downloads, then home, and returns the first that is a writable directory; a missing folder
 * or a failed check moves on instead of throwing.
 */
#include "shell/services/save_folder.h"

#include <unistd.h>

#include <system_error>

namespace vorq::shell::services {

std::optional<std::filesystem::path> save_start_folder(const acl::BaseDirLookup& base_dirs) {
  for (const auto kind : {acl::BaseDir::Download, acl::BaseDir::Home}) {
    const auto folder = base_dirs(kind);
    std::error_code error;
    if (folder && std::filesystem::is_directory(*folder, error) && access(folder->c_str(), W_OK) == 0) return folder;
  }
  return std::nullopt;
}

}  // namespace vorq::shell::services
