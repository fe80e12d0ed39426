/*
 * Connects a WebDriver session to the view the app already has. When enabled, the constructor
 * allows automation on the context and waits for a session, which is then given the app's name and
 * a handler that returns the view. The handlers hold a plain pointer to this object, so it must
 * outlive their signals.
 */
#include "shell/automation.h"

namespace vorq::shell {

Automation::Automation(WebKitWebContext* context, bool enabled, std::string product_name, ViewSource view)
    : product_name_(std::move(product_name)), view_(std::move(view)) {
  if (!enabled) return;
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(started_cb), this);
}

void Automation::started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* self = static_cast<Automation*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, self->product_name_.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_view_cb), self);
}

// The session drives the window's view; it never gets a new one.
WebKitWebView* Automation::create_view_cb(WebKitAutomationSession*, gpointer data) {
  // The view is asked for now, not stored at construction, because the window is made after this
  // object.
  return static_cast<Automation*>(data)->view_();
}

}  // namespace vorq::shell
