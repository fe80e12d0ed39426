/*
 * Settles on one proxy URL, or on none for a direct connection. The desktop setting is read into a
 * plain snapshot, which the choice takes as an argument together with an environment lookup. A
 * desktop proxy that is on and has a host wins without further checks; otherwise environment
 * values are vetted one at a time and the first that passes is taken.
 */
#include "http/proxy_choice.h"

#include <array>
#include <cstdlib>

#include <curl/curl.h>
#include <gio/gio.h>

namespace vorq::http {

namespace {

constexpr std::array kProxyVariables = {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY",
                                        "https_proxy", "ALL_PROXY", "all_proxy"};
constexpr std::array kProxySchemes = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};

// The variable's value as a proxy URL, or nothing when it reads as none.
std::optional<std::string> usable_proxy_url(const std::string& value) {
  if (value.empty() || !g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) {
    return std::nullopt;
  }
  const std::string url = value.find("://") == std::string::npos ? "http://" + value : value;
  CURLU* handle = curl_url();
  if (handle == nullptr) return std::nullopt;
  std::optional<std::string> usable;
  char* scheme = nullptr;
  char* host = nullptr;
  // The flag lets the parser accept schemes libcurl has no transfer support for; the list below
  // then decides, so an ftp URL is dropped. A failure at any step still reaches the shared
  // cleanup, with unfilled pointers left null.
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0') {
    for (const char* known : kProxySchemes) {
      if (std::string_view(scheme) == known) usable = url;
    }
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(handle);
  return usable;
}

}  // namespace

std::optional<DesktopProxy> read_desktop_proxy() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return std::nullopt;
  // g_settings_new aborts the process when its schema is missing, so both schemas are looked up
  // first.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.system.proxy.http", TRUE);
  GSettingsSchema* root_schema = g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE);
  std::optional<DesktopProxy> proxy;
  if (schema != nullptr && root_schema != nullptr) {
    GSettings* root = g_settings_new("org.gnome.system.proxy");
    GSettings* http = g_settings_new("org.gnome.system.proxy.http");
    gchar* mode = g_settings_get_string(root, "mode");
    gchar* host = g_settings_get_string(http, "host");
    // The host is copied into the record before g_free releases it.
    proxy = DesktopProxy{std::string_view(mode) == "manual", host, g_settings_get_int(http, "port")};
    g_free(host);
    g_free(mode);
    g_object_unref(http);
    g_object_unref(root);
  }
  if (schema != nullptr) g_settings_schema_unref(schema);
  if (root_schema != nullptr) g_settings_schema_unref(root_schema);
  return proxy;
}

std::optional<std::string> choose_proxy(const std::optional<DesktopProxy>& desktop, const EnvLookup& env) {
  if (desktop && desktop->enabled && !desktop->host.empty()) {
    const bool bare_ipv6 = desktop->host.find(':') != std::string::npos && desktop->host.front() != '[';
    const std::string host = bare_ipv6 ? "[" + desktop->host + "]" : desktop->host;
    return "http://" + host + ":" + std::to_string(desktop->port);
  }
  for (const char* name : kProxyVariables) {
    const std::optional<std::string> value = env(name);
    if (!value) continue;
    // An unusable value does not end the search: with HTTP_PROXY set but empty, ALL_PROXY can
    // still supply the proxy.
    if (std::optional<std::string> url = usable_proxy_url(*value)) return url;
  }
  return std::nullopt;
}

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace vorq::http
