#pragma once

#include <filesystem>

namespace vorq::download {

// The user's Downloads directory: XDG_DOWNLOAD_DIR of the XDG user-dirs
// file, else "Downloads" in the home directory. Both installer downloads
// and the shell's directory lookup use this one answer.
[[nodiscard]] std::filesystem::path downloads_dir();

}  // namespace vorq::download
