#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorq::download {

// Writes `bytes` as the file `dest`, which must lie directly inside
// `allowed_dir` and have a plain name (not empty, ".", "..", no leading dot,
// no control character). The bytes go to a temporary file beside it that is
// renamed into place only once complete, so a failure never leaves a
// partial file under the real name. New files get mode 0666 less the umask.
// Answers nothing on success, else the reason ("Is a directory (os error 21)",
// or a short text for a refused destination).
[[nodiscard]] std::optional<std::string> save_file(const std::filesystem::path& dest,
                                                   const std::filesystem::path& allowed_dir,
                                                   std::string_view bytes);

}  // namespace vorq::download
