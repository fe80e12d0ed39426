#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "shell/acl/base_dirs.h"
#include "shell/acl/permission_list.h"

namespace vorq::shell::acl {

// Where `path` really leads: ".." and symbolic links resolved. A path that
// does not exist yet is its canonical parent directory joined with its last
// name. Nothing when the path is relative, holds a NUL byte, or neither it
// nor its parent directory exists.
[[nodiscard]] std::optional<std::filesystem::path> resolve_target(std::string_view path);

// Whether the canonical `target` is `base` itself or lies below it
// (whole names compared, so /home/ann2 is not below /home/ann).
[[nodiscard]] bool is_within(const std::filesystem::path& target, const std::filesystem::path& base);

// The resolved target of `path` when the scope allows it, else nothing. The
// scope's base directories are resolved the same way first, so a base that
// is itself a link still matches; a base that cannot be found allows
// nothing. Callers act on the answer, not on the path they were given.
[[nodiscard]] std::optional<std::filesystem::path> allowed_path(std::string_view path, const PathScope& scope,
                                                                const BaseDirLookup& base_dirs);

}  // namespace vorq::shell::acl
