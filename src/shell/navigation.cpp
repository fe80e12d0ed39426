#include "shell/navigation.h"

#include "shell/app_page.h"

namespace vorq::shell {

void Navigation::attach(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
}

gboolean Navigation::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Links to new windows are opened with the desktop's handler by the
    // page scripts; the app never opens a second web view.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Security: nothing may take the app's frame off its own scheme.
  if (is_app_page(uri) || g_str_has_prefix(uri, "about:")) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void Navigation::load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) static_cast<Navigation*>(data)->page_started_();
}

}  // namespace vorq::shell
