/*
 * Checks the permission list in two ways: as built into the app's configuration, and as parsed
 * from small hand-made JSON. The shipped list is parsed once and shared by the first three tests,
 * which look up keys and inspect the scopes behind them. The parser tests start from a minimal
 * valid list; the rejection table changes one place in a fresh copy per case and compares the
 * error text, so a case cannot pass by failing for an unrelated reason.
 */
#include "shell/acl/permission_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "lib/app_config.h"

namespace vorq::shell::acl {
namespace {

using nlohmann::json;

// The static keeps the list alive for the whole run, so the pointers that scope_of hands out stay
// valid.
const PermissionList& shipped_list() {
  static const PermissionList list = PermissionList::parse(lib::build_app_config().permissions);
  return list;
}

// Null has two meanings here: the key is not granted, or it is granted without a scope. Tests that
// must tell them apart also need a lookup of the key itself.
const Scope* scope_of(const std::string& key) {
  const Grant* grant = shipped_list().find(key);
  return grant == nullptr ? nullptr : grant->scope.get();
}

TEST(ShippedPermissionList, GrantsTheHundredAndNineCommands) {
  // The exact count catches a grant added to or dropped from the configuration even when it is not
  // among the keys named below, so it has to change together with the configuration.
  EXPECT_EQ(shipped_list().size(), 109u);
  for (const char* key : {"plugin:app|version", "plugin:clipboard|read_text", "plugin:dialog|open", "plugin:dialog|save", "plugin:event|listen",
                          "plugin:event|unlisten", "plugin:fs|read_text_file", "plugin:fs|write_text_file",
                          "plugin:opener|reveal_item_in_dir", "plugin:opener|open_path", "plugin:opener|open_url",
                          "plugin:path|dirname", "plugin:path|join", "plugin:path|resolve_directory",
                          "plugin:process|exit", "plugin:process|restart", "plugin:shell|open",
                          "plugin:updater|check", "plugin:updater|download_and_install", "plugin:window|close",
                          "plugin:window|internal_toggle_maximize", "plugin:tray|set_visible", "plugin:resources|close"}) {
    EXPECT_NE(shipped_list().find(key), nullptr) << key;
  }
}

TEST(ShippedPermissionList, RefusesWindowChangesAndUnlistedCommands) {
  // Beside commands that are not granted, the keys include near misses of a granted one: another
  // letter case, a trailing blank and a lacking "plugin:" prefix. Lookup is by exact text, so none
  // of them may match.
  for (const char* key : {"plugin:window|destroy", "plugin:window|set_focusable", "plugin:window|set_title",
                          "plugin:fs|remove", "plugin:fs|read_file", "plugin:Window|close", "plugin:window|close ",
                          "window|close", "send_http_request", ""}) {
    EXPECT_EQ(shipped_list().find(key), nullptr) << key;
  }
  EXPECT_EQ(refusal_message("plugin:window|destroy"), "plugin:window|destroy not allowed by ACL");
}

TEST(ShippedPermissionList, ScopedCommandsCarryTheirScopes) {
  // get_if accepts a null variant pointer and returns null, so a missing grant, an unscoped one
  // and a URL scope all give an empty list here.
  const auto bases = [](const std::string& key) {
    const auto* scope = std::get_if<PathScope>(scope_of(key));
    return scope == nullptr ? std::vector<BaseDir>{} : scope->bases;
  };
  const auto has = [](const std::vector<BaseDir>& dirs, BaseDir dir) {
    return std::find(dirs.begin(), dirs.end(), dir) != dirs.end();
  };
  EXPECT_TRUE(has(bases("plugin:fs|read_text_file"), BaseDir::Temp));
  // An empty list would also satisfy this check; the next one, which finds Home for the same
  // command, shows that the scope is really there.
  EXPECT_FALSE(has(bases("plugin:fs|write_text_file"), BaseDir::Temp));
  EXPECT_TRUE(has(bases("plugin:fs|write_text_file"), BaseDir::Home));
  EXPECT_EQ(bases("plugin:opener|reveal_item_in_dir").size(), 7u);
  EXPECT_EQ(bases("plugin:opener|open_path").size(), 7u);
  EXPECT_NE(std::get_if<UrlScope>(scope_of("plugin:opener|open_url")), nullptr);
  EXPECT_NE(std::get_if<UrlScope>(scope_of("plugin:shell|open")), nullptr);
  // The null means "granted without a scope", since the first test already requires this key to be
  // present.
  EXPECT_EQ(scope_of("plugin:dialog|open"), nullptr);
}

// Scope R is used by a grant and WEB by none, yet both are parsed, so the cases below can break
// either one.
json minimal_list() {
  return json::parse(R"({
    "window": "main",
    "scopes": {"R": {"paths": ["$HOME/**"]}, "WEB": {"urls": ["https://*"]}},
    "allow": {"fs": [{"command": "read_text_file", "scope": "R"}], "app": ["version"]}
  })");
}

TEST(PermissionListParse, ReadsAWellFormedList) {
  const PermissionList list = PermissionList::parse(minimal_list());
  EXPECT_EQ(list.size(), 2u);
  // The assertion stops the test before the next line would dereference a null grant.
  ASSERT_NE(list.find("plugin:fs|read_text_file"), nullptr);
  EXPECT_NE(list.find("plugin:fs|read_text_file")->scope, nullptr);
  EXPECT_EQ(list.find("plugin:app|version")->scope, nullptr);
}

TEST(PermissionListParse, RejectsBrokenLists) {
  struct Case {
    const char* name;
    // The last name in the pointer may be new: assigning through it then adds the member, as for
    // "/allow/opener" and "/scopes/R/urls".
    const char* pointer;  // where to change the minimal list
    json value;
    const char* message_part;
  };
  const std::vector<Case> cases = {
      {"window missing", "/window", nullptr, "\"window\""},
      {"scopes not an object", "/scopes", json::array(), "\"scopes\""},
      {"allow a list", "/allow", json::array(), "\"allow\""},
      {"unknown scope named", "/allow/fs/0/scope", "X", "missing scope \"X\""},
      {"granted twice", "/allow/app", json::array({"version", "version"}), "granted twice"},
      {"reveal granted scoped and unscoped", "/allow/opener",
       json::parse(R"([{"command": "reveal_item_in_dir", "scope": "R"}, "reveal_item_in_dir"])"), "granted twice"},
      {"literal path pattern", "/scopes/R/paths/0", "/etc/**", "unsupported path pattern"},
      {"one-level pattern", "/scopes/R/paths/0", "$HOME/*", "unsupported path pattern"},
      {"unknown variable", "/scopes/R/paths/0", "$CONFIG/**", "unsupported path pattern"},
      {"url pattern without scheme", "/scopes/WEB/urls/0", "*", "unsupported URL pattern"},
      {"url wildcard inside", "/scopes/WEB/urls/0", "https://*.example", "unsupported URL pattern"},
      {"scope of two kinds", "/scopes/R/urls", json::array({"https://*"}), "exactly one"},
      {"empty scope", "/scopes/R/paths", json::array(), "non-empty list"},
      {"command not a name", "/allow/app/0", "Version", "invalid command name"},
      {"entry of another shape", "/allow/app/0", json::object({{"command", "version"}}), "neither"},
      {"service without commands", "/allow/app", json::array(), "must list"},
  };
  for (const auto& c : cases) {
    json list = minimal_list();
    // A null value marks the case that removes the window entry; its pointer is not used.
    if (c.value.is_null()) {
      list.erase("window");
    } else {
      list[json::json_pointer(c.pointer)] = c.value;
    }
    try {
      (void)PermissionList::parse(list);
      // This records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << c.name << ": " << error.what();
    }
  }
  // A root that is not an object has no members to change through a pointer, so it is tested apart
  // from the table.
  EXPECT_THROW((void)PermissionList::parse(json::array()), std::runtime_error);
}

}  // namespace
}  // namespace vorq::shell::acl
