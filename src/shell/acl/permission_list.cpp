/*
 * Turns the JSON permission list into a map from "plugin:<service>|<command>" to a grant, and
 * answers lookups in it. Parsing reads the named scopes first, translating their patterns into
 * base directories or URL prefixes, then walks the allowed services and links scoped entries to
 * the scopes they name. Grants that name the same scope share one immutable object. A fault ends
 * the parse by throwing through broken, so a caller gets a complete list or none.
 */
#include "shell/acl/permission_list.h"

#include <cctype>
#include <stdexcept>

namespace vorq::shell::acl {

namespace {

using nlohmann::json;

// Being noreturn, this lets path_pattern and read_scope end in a call to it without a return
// value, and lets member dereference its iterator straight after the check.
[[noreturn]] void broken(const std::string& what) {
  throw std::runtime_error("invalid permission list: " + what);
}

// The result refers into the given object, which must outlive it.
const json& member(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) broken(where + " lacks \"" + key + "\"");
  return *it;
}

std::vector<std::string> string_list(const json& value, const std::string& where) {
  if (!value.is_array() || value.empty()) broken(where + " must be a non-empty list");
  std::vector<std::string> items;
  for (const auto& item : value) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
      broken(where + " must hold non-empty texts");
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

// "$VAR/**": the base directory and everything below it. No other form is
// used, so no other form is accepted.
BaseDir path_pattern(const std::string& pattern, const std::string& where) {
  constexpr std::string_view kTail = "/**";
  if (pattern.size() > kTail.size() && pattern.ends_with(kTail)) {
    if (auto dir = base_dir_from_variable(std::string_view(pattern).substr(0, pattern.size() - kTail.size()))) {
      return *dir;
    }
  }
  broken(where + " has an unsupported path pattern \"" + pattern + "\"");
}

// "<scheme>:<anything>*": a prefix followed by one trailing wildcard.
std::string url_pattern(const std::string& pattern, const std::string& where) {
  const auto colon = pattern.find(':');
  const bool one_trailing_star = pattern.find('*') == pattern.size() - 1;
  if (colon == std::string::npos || colon == 0 || !one_trailing_star || pattern.size() < 3) {
    broken(where + " has an unsupported URL pattern \"" + pattern + "\"");
  }
  std::string prefix = pattern.substr(0, pattern.size() - 1);
  for (std::size_t i = 0; i < colon; ++i) prefix[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(prefix[i])));
  return prefix;
}

std::shared_ptr<const Scope> read_scope(const std::string& name, const json& value) {
  const std::string where = "scope \"" + name + "\"";
  if (!value.is_object() || value.size() != 1) broken(where + " must hold exactly one of \"paths\" or \"urls\"");
  if (value.contains("paths")) {
    PathScope scope;
    for (const auto& pattern : string_list(value["paths"], where)) scope.bases.push_back(path_pattern(pattern, where));
    return std::make_shared<const Scope>(std::move(scope));
  }
  if (value.contains("urls")) {
    UrlScope scope;
    for (const auto& pattern : string_list(value["urls"], where)) scope.prefixes.push_back(url_pattern(pattern, where));
    return std::make_shared<const Scope>(std::move(scope));
  }
  // Reached when the single key is neither of the two known kinds.
  broken(where + " must hold exactly one of \"paths\" or \"urls\"");
}

// The accepted characters leave out ":" and "|", so a key built from two such names can be split
// in one way only.
bool is_name(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace

PermissionList PermissionList::parse(const json& root) {
  if (!root.is_object()) broken("the list must be a JSON object");
  const json& window = member(root, "window", "the list");
  if (!window.is_string() || window.get_ref<const std::string&>().empty()) broken("\"window\" must name a window");

  // Scopes are parsed even when no grant names them, so a bad pattern in a spare one also fails
  // the whole list.
  std::map<std::string, std::shared_ptr<const Scope>, std::less<>> scopes;
  const json& scope_table = member(root, "scopes", "the list");
  if (!scope_table.is_object()) broken("\"scopes\" must be an object");
  for (const auto& [name, value] : scope_table.items()) scopes.emplace(name, read_scope(name, value));

  PermissionList list;
  const json& allow = member(root, "allow", "the list");
  if (!allow.is_object()) broken("\"allow\" must be an object of services");
  for (const auto& [service, commands] : allow.items()) {
    const std::string where = "service \"" + service + "\"";
    if (!is_name(service)) broken(where + " has an invalid name");
    if (!commands.is_array() || commands.empty()) broken(where + " must list its commands");
    for (const auto& entry : commands) {
      std::string command;
      Grant grant;
      // A bare string leaves the grant's scope null. The object form must have exactly two
      // members, so an extra or misspelt field is an error rather than being ignored.
      if (entry.is_string()) {
        command = entry.get<std::string>();
      } else if (entry.is_object() && entry.size() == 2 && entry.contains("command") && entry.contains("scope") &&
                 entry["command"].is_string() && entry["scope"].is_string()) {
        command = entry["command"].get<std::string>();
        auto scope = scopes.find(entry["scope"].get<std::string>());
        if (scope == scopes.end()) broken(where + " names a missing scope \"" + entry["scope"].get<std::string>() + "\"");
        grant.scope = scope->second;
      } else {
        broken(where + " has an entry that is neither a command name nor {command, scope}");
      }
      if (!is_name(command)) broken(where + " has an invalid command name \"" + command + "\"");
      const std::string key = "plugin:" + service + "|" + command;
      if (!list.grants_.emplace(key, std::move(grant)).second) broken(key + " is granted twice");
    }
  }
  return list;
}

// The result points into the map, so it must not outlive this list.
const Grant* PermissionList::find(std::string_view key) const {
  auto it = grants_.find(key);
  return it == grants_.end() ? nullptr : &it->second;
}

std::string refusal_message(std::string_view key) { return std::string(key) + " not allowed by ACL"; }

}  // namespace vorq::shell::acl
