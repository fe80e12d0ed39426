#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/app_page.h"

namespace vorq::shell {

// Lets a WebDriver session drive the app's one view. Only a test build
// launched with --automation enables it; otherwise it does nothing.
class Automation {
 public:
  Automation(WebKitWebContext* context, bool enabled, std::string product_name, ViewSource view);
  Automation(const Automation&) = delete;
  Automation& operator=(const Automation&) = delete;

 private:
  static void started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* create_view_cb(WebKitAutomationSession*, gpointer self);

  std::string product_name_;
  ViewSource view_;
};

}  // namespace vorq::shell
