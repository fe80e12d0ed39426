#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorq::shell::acl {

// The directories that path scopes and the path service are built on.
enum class BaseDir { Home, Download, Document, Desktop, AppData, LocalAppData, Temp };

// Maps a scope variable ("$HOME", "$DOWNLOAD", …) to its directory kind.
[[nodiscard]] std::optional<BaseDir> base_dir_from_variable(std::string_view variable);

// Answers where a base directory is on this machine, or nothing when it
// cannot be determined. Tests pass their own lookup.
using BaseDirLookup = std::function<std::optional<std::filesystem::path>(BaseDir)>;

// The desktop's directories, for the application `identifier`: the XDG
// user directories, the app data directory and the temporary directory.
[[nodiscard]] BaseDirLookup system_base_dirs(std::string identifier);

}  // namespace vorq::shell::acl
