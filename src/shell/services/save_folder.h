#pragma once

#include <filesystem>
#include <optional>

#include "shell/acl/base_dirs.h"

namespace vorq::shell::services {

// The folder a save dialog opens in: the Downloads folder, else the home
// folder, the first that exists and can be written; nothing when neither
// can. Both lie inside the write scope, so a file saved where the dialog
// starts is written; the working directory the chooser would show otherwise
// usually is not.
[[nodiscard]] std::optional<std::filesystem::path> save_start_folder(const acl::BaseDirLookup& base_dirs);

}  // namespace vorq::shell::services
