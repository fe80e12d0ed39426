#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorq::download {

// The path to write for a requested `dest`: a name that starts with "." or
// holds a control character (hidden files, "..", line breaks) is replaced by
// "vorq-setup" in the same folder.
[[nodiscard]] std::filesystem::path usable_destination(const std::filesystem::path& dest);

// Writes `bytes` as the file usable_destination(`dest`), which must lie
// directly inside `allowed_dir` and have a name. The bytes go to a temporary
// file beside it ("." + name + ".<9 digits>.part", the name shortened so the
// whole fits in 255 bytes) that is renamed into place only once complete, so
// a failure never leaves a partial file under the real name. New files get
// mode 0666 less the umask.
// Answers nothing on success, else the reason ("Is a directory (os error 21)",
// or a short text for a refused destination).
[[nodiscard]] std::optional<std::string> save_file(const std::filesystem::path& dest,
                                                   const std::filesystem::path& allowed_dir,
                                                   std::string_view bytes);

}  // namespace vorq::download
