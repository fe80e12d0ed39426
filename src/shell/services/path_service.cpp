#include <array>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/services/handlers.h"

namespace vorq::shell::services::handlers {

namespace {

namespace fs = std::filesystem;

struct PathList {
  std::vector<std::string> items;
};

void from_json(const nlohmann::json& json, PathList& list) {
  if (!json.is_array()) throw std::runtime_error("invalid type: " + std::string(json.type_name()) + ", expected a sequence");
  for (const auto& item : json) {
    if (!item.is_string()) throw std::runtime_error("invalid type: " + std::string(item.type_name()) + ", expected a string");
    list.items.push_back(item.get<std::string>());
  }
}

// The names the page uses for base directories (see ui/platform/path.ts).
std::optional<acl::BaseDir> directory_named(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, acl::BaseDir>, 7> kNames{{
      {"home", acl::BaseDir::Home},
      {"download", acl::BaseDir::Download},
      {"document", acl::BaseDir::Document},
      {"desktop", acl::BaseDir::Desktop},
      {"appData", acl::BaseDir::AppData},
      {"appLocalData", acl::BaseDir::LocalAppData},
      {"temp", acl::BaseDir::Temp},
  }};
  for (const auto& [known, dir] : kNames) {
    if (known == name) return dir;
  }
  return std::nullopt;
}

}  // namespace

// Joins textually: an absolute part starts over, empty parts are skipped,
// ".." is kept as written (scopes resolve it when the path is used).
void path_join(ServiceCall& service) {
  const PathList parts = service.args().required_record<PathList>("paths");
  fs::path joined;
  for (const auto& part : parts.items) {
    if (!part.empty()) joined /= part;
  }
  if (joined.empty()) throw ServiceError("nothing to join: every path is empty");
  service.resolve(joined.string());
}

// The directory part of a path; a trailing slash does not count as a name.
void path_dirname(ServiceCall& service) {
  const std::string path = service.args().required_string("path");
  std::string_view rest(path);
  while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
  const auto slash = rest.rfind('/');
  if (rest == "/" || slash == std::string_view::npos) throw ServiceError("path has no parent directory: " + path);
  std::string_view parent = rest.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  service.resolve(std::string(parent.empty() ? "/" : parent));
}

// A base directory by name, optionally joined with a relative path.
void path_resolve_directory(ServiceCall& service) {
  const std::string name = service.args().required_string("directory");
  const std::optional<std::string> sub_path = service.args().optional_string("path");
  const auto kind = directory_named(name);
  if (!kind) throw ServiceError("unknown base directory \"" + name + "\"");
  const auto dir = service.base_dirs()(*kind);
  if (!dir) throw ServiceError("the " + name + " directory cannot be determined on this system");
  if (!sub_path || sub_path->empty()) {
    service.resolve(dir->string());
    return;
  }
  if (sub_path->front() == '/') throw ServiceError("path must be relative to the " + name + " directory: " + *sub_path);
  service.resolve((*dir / *sub_path).string());
}

}  // namespace vorq::shell::services::handlers
