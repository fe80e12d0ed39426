#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/acl/base_dirs.h"

namespace vorq::shell::acl {

// Allows each listed base directory and everything below it.
struct PathScope {
  std::vector<BaseDir> bases;
};

// Allows URLs that begin with one of the prefixes; the scheme is compared
// without regard to letter case.
struct UrlScope {
  std::vector<std::string> prefixes;
};

using Scope = std::variant<PathScope, UrlScope>;

// One allowed command. A command that takes a path or URL needs a scope of
// the matching kind; without one it refuses every path or URL.
struct Grant {
  std::shared_ptr<const Scope> scope;
};

// The platform-service commands that the app's own page may call, keyed
// "plugin:<service>|<command>". Anything not listed is refused.
class PermissionList {
 public:
  // Reads the list from the built-in configuration. Throws
  // std::runtime_error naming the fault when its shape is broken, a scope
  // it names is missing, a pattern is not understood, or a command is
  // granted twice (a second grant could widen the first one's scope).
  [[nodiscard]] static PermissionList parse(const nlohmann::json& json);

  // The grant of `key`, or null when the list does not allow it.
  [[nodiscard]] const Grant* find(std::string_view key) const;

  [[nodiscard]] std::size_t size() const { return grants_.size(); }

 private:
  std::map<std::string, Grant, std::less<>> grants_;
};

// The text a refused call is rejected with.
[[nodiscard]] std::string refusal_message(std::string_view key);

}  // namespace vorq::shell::acl
