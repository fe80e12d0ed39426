#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace vorq::shell {

// The app's own page: the scheme its files are served on, and the test that
// a URI belongs to it. Several rooms refuse work for any other page.
inline constexpr const char* kAppScheme = "vorq";
inline constexpr const char* kAppOrigin = "vorq://localhost/";

inline bool is_app_page(const char* uri) { return uri != nullptr && g_str_has_prefix(uri, kAppOrigin); }

// The window's web view, asked for when needed: null before the window is
// made and once it has been destroyed.
using ViewSource = std::function<WebKitWebView*()>;

// The view exists and shows the app's page.
inline bool shows_app_page(WebKitWebView* view) {
  return view != nullptr && is_app_page(webkit_web_view_get_uri(view));
}

}  // namespace vorq::shell
