#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_page.h"
#include "shell/bridge_bulk.h"

namespace vorq::shell {

// The app's own scheme on the web context: it serves the embedded front
// end, and the bridge's long arguments and answers to the app's page only.
// Registered as secure and CORS-enabled, as the page's fetches need.
class AppScheme {
 public:
  AppScheme(WebKitWebContext* context, BridgeBulk& bulk, ViewSource view);
  AppScheme(const AppScheme&) = delete;
  AppScheme& operator=(const AppScheme&) = delete;

 private:
  static void serve_cb(WebKitURISchemeRequest* request, gpointer self);

  BridgeBulk& bulk_;
  ViewSource view_;
};

}  // namespace vorq::shell
