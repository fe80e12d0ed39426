#include "shell/acl/path_scope.h"

#include <algorithm>
#include <system_error>

namespace vorq::shell::acl {

namespace fs = std::filesystem;

std::optional<fs::path> resolve_target(std::string_view path) {
  // The file system stops at a NUL byte, so the checked and the used path
  // could differ.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path given(path);
  std::error_code error;
  if (fs::exists(given, error)) {
    fs::path target = fs::canonical(given, error);
    if (!error) return target;
    return std::nullopt;
  }
  // Not there yet (or a dangling link): judge it by the directory it would
  // be created in. "." and ".." as a last name only name existing paths.
  const fs::path name = given.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  fs::path parent = fs::canonical(given.parent_path(), error);
  if (error || !fs::is_directory(parent, error)) return std::nullopt;
  return parent / name;
}

bool is_within(const fs::path& target, const fs::path& base) {
  auto [base_end, target_at] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  return base_end == base.end();
}

std::optional<fs::path> allowed_path(std::string_view path, const PathScope& scope, const BaseDirLookup& base_dirs) {
  const auto target = resolve_target(path);
  if (!target) return std::nullopt;
  for (BaseDir dir : scope.bases) {
    const auto base = base_dirs(dir);
    if (!base || !base->is_absolute()) continue;
    std::error_code error;
    fs::path canonical_base = fs::weakly_canonical(*base, error);
    if (error) continue;
    // A base that does not exist yet may keep a trailing slash, an empty
    // last name that no target has.
    if (!canonical_base.has_filename() && canonical_base.has_relative_path()) canonical_base = canonical_base.parent_path();
    if (is_within(*target, canonical_base)) return target;
  }
  return std::nullopt;
}

}  // namespace vorq::shell::acl
