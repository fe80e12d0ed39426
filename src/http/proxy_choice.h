#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorq::http {

// The desktop's own proxy setting as far as it matters here.
struct DesktopProxy {
  bool enabled = false;
  std::string host;
  int port = 0;
};

// Reads the desktop's proxy setting (GNOME's org.gnome.system.proxy: on
// when its mode is "manual"; the HTTP proxy's host and port), or nothing
// when the schema is not installed.
[[nodiscard]] std::optional<DesktopProxy> read_desktop_proxy();

// Looks an environment variable up; nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The proxy of the system-proxy client: the desktop's proxy when it is on
// and has a host ("http://host:port"), else the first usable one of
// HTTP_PROXY, http_proxy, HTTPS_PROXY, https_proxy, ALL_PROXY, all_proxy.
// A value without a scheme is read as http; http, https and socks proxy
// URLs are usable. Nothing means: connect directly.
[[nodiscard]] std::optional<std::string> choose_proxy(const std::optional<DesktopProxy>& desktop,
                                                      const EnvLookup& env);

// The process environment as an EnvLookup.
[[nodiscard]] std::optional<std::string> process_env(const char* name);

}  // namespace vorq::http
