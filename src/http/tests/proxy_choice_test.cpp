/*
 * Checks which proxy is chosen and how the desktop's setting is read. The first test feeds
 * choose_proxy a table of desktop settings and variables through env_of, so the real environment
 * plays no part. The second writes the GNOME proxy keys through GSettings and reads them back with
 * read_desktop_proxy, which gives the kind of value the table passes in.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <map>

#include "http/proxy_choice.h"

namespace vorq::http {
namespace {

EnvLookup env_of(std::map<std::string, std::string> values) {
  // The lambda owns the map, so the lookup stays valid after env_of returns. A name that is set
  // but empty yields an empty string, not nullopt, which keeps "empty" and "unset" apart for the
  // table.
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(ChooseProxy, DesktopFirstThenTheVariablesInOrder) {
  struct Case {
    const char* label;
    std::optional<DesktopProxy> desktop;
    std::map<std::string, std::string> env;
    std::optional<std::string> proxy;
  };
  const DesktopProxy on{true, "proxy.example", 3128};
  // A value that cannot serve does not end the search: with ftp in HTTP_PROXY, ALL_PROXY decides.
  // An IPv6 host needs brackets because its own colons would run into the one before the port.
  const std::vector<Case> cases = {
      {"desktop proxy wins over the environment", on, {{"HTTPS_PROXY", "http://env:1"}}, "http://proxy.example:3128"},
      {"desktop proxy switched off", DesktopProxy{false, "h", 1}, {{"HTTPS_PROXY", "http://env:1"}}, "http://env:1"},
      {"desktop proxy without a host", DesktopProxy{true, "", 1}, {}, std::nullopt},
      {"desktop IPv6 host gets brackets", DesktopProxy{true, "::1", 8080}, {}, "http://[::1]:8080"},
      {"HTTP_PROXY before http_proxy", std::nullopt, {{"HTTP_PROXY", "http://a:1"}, {"http_proxy", "http://b:1"}},
       "http://a:1"},
      {"host and port without a scheme read as http", std::nullopt, {{"HTTP_PROXY", "proxy:8080"}},
       "http://proxy:8080"},
      {"empty variable passed over", std::nullopt, {{"HTTP_PROXY", ""}, {"https_proxy", "http://c:1"}},
       "http://c:1"},
      {"SOCKS5 in ALL_PROXY", std::nullopt, {{"ALL_PROXY", "socks5://s:1080"}}, "socks5://s:1080"},
      {"all_proxy last", std::nullopt, {{"all_proxy", "socks5h://s:1080"}}, "socks5h://s:1080"},
      {"unknown scheme is not a proxy", std::nullopt, {{"HTTP_PROXY", "ftp://f:21"}, {"ALL_PROXY", "http://d:2"}},
       "http://d:2"},
      {"invalid UTF-8 is passed over", std::nullopt, {{"HTTP_PROXY", "http://\xff:1"}}, std::nullopt},
      {"nothing usable connects directly", std::nullopt, {{"NO_PROXY", "*"}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_proxy(c.desktop, env_of(c.env)), c.proxy) << c.label;
}

TEST(ReadDesktopProxy, ReadsModeHostAndPortFromGSettings) {
  // The memory backend keeps these settings inside this process.
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  // GIO picks its default settings backend once, at first use, so the variable has to be set
  // before this line. The GNOME proxy schemas must be installed, since g_settings_new aborts the
  // process on an unknown one.
  GSettings* root = g_settings_new("org.gnome.system.proxy");
  GSettings* http_settings = g_settings_new("org.gnome.system.proxy.http");
  g_settings_set_string(root, "mode", "manual");
  g_settings_set_string(http_settings, "host", "desk.example");
  g_settings_set_int(http_settings, "port", 8118);

  const auto proxy = read_desktop_proxy();
  ASSERT_TRUE(proxy);
  EXPECT_TRUE(proxy->enabled);
  EXPECT_EQ(proxy->host, "desk.example");
  EXPECT_EQ(proxy->port, 8118);

  // Mode "none" is expected to give a proxy that is present but not enabled, the same state as the
  // table's "switched off" case.
  g_settings_set_string(root, "mode", "none");
  EXPECT_FALSE(read_desktop_proxy()->enabled);
  g_object_unref(http_settings);
  g_object_unref(root);
}

}  // namespace
}  // namespace vorq::http
