#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace vorq::shell {

// Keeps the view on the app's own page: navigation off the app's scheme
// and new windows are refused, and each new page load is reported so that
// what belonged to the old page (listeners, bridge arguments) is dropped.
class Navigation {
 public:
  explicit Navigation(std::function<void()> page_started) : page_started_(std::move(page_started)) {}
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  void attach(WebKitWebView* view);

 private:
  static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer);
  static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  std::function<void()> page_started_;
};

}  // namespace vorq::shell
