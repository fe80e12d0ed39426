#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The user's directories, one answer for every module that needs them.
namespace vorq::util {

// The user's Downloads directory: XDG_DOWNLOAD_DIR of the XDG user-dirs
// file, else "Downloads" in the home directory. Installer downloads and the
// permission list's $DOWNLOAD scope both use this answer.
[[nodiscard]] std::filesystem::path downloads_dir();

// The per-user application data directory for `identifier`
// ($XDG_DATA_HOME, else ~/.local/share, joined with it), or nothing when no
// home can be found.
[[nodiscard]] std::optional<std::filesystem::path> app_data_dir(const std::string& identifier);

// $TMPDIR, else /tmp.
[[nodiscard]] std::filesystem::path temp_dir();

}  // namespace vorq::util
