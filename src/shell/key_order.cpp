#include "shell/key_order.h"

#include <algorithm>

namespace vorq::shell {

namespace {

constexpr const char* kWorld = "vorq-key-order";
constexpr const char* kHandler = "vorqKeySeen";
// How long a held press waits for the page to take one more key: a backlog
// of fast typing is waited out while the page works through it, and a key
// no page sees costs a click no more than a moment.
constexpr guint kLongestWaitMs = 1000;
// Far more than the keys the engine may have taken but not yet handed back.
constexpr std::size_t kRecentKeys = 256;

// In every frame: the preview's keys are keys given to the view as well.
constexpr const char* kKeySeenScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorqKeySeen;
  if (!handler) return;
  window.addEventListener('keydown', () => handler.postMessage(0), true);
})();)JS";

bool is_key(const GdkEvent* event) { return event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE; }

bool is_button_press(const GdkEvent* event) {
  return event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS;
}

// What must keep its place behind a held press. Scrolls and touches go on:
// handed to the view again later, a gesture of the view could take them twice.
bool is_input(const GdkEvent* event) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      return true;
    default:
      return false;
  }
}

}  // namespace

KeyOrder::~KeyOrder() {
  stop_waiting();
  drop_held();
  if (view_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void KeyOrder::attach(WebKitWebView* view) {
  view_ = view;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  WebKitUserScript* script = webkit_user_script_new_for_world(kKeySeenScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
                                                              nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler, kWorld);
  g_signal_connect(content, "script-message-received::vorqKeySeen", G_CALLBACK(key_seen_cb), this);
  g_signal_connect(view, "event", G_CALLBACK(event_cb), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(process_gone_cb), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
  g_signal_connect(view, "destroy", G_CALLBACK(view_destroyed_cb), this);
}

gboolean KeyOrder::event_cb(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<KeyOrder*>(data);
  if (self->delivering_) {
    if (event->type == GDK_KEY_PRESS) ++self->unseen_keys_;
    return FALSE;
  }
  // The engine waits for a key it handed back to come through now.
  if (is_key(event) && self->comes_back(event->key)) return FALSE;
  if (!self->held_.empty()) {
    if (!is_input(event)) return FALSE;
    self->held_.push_back(gdk_event_copy(event));
    return TRUE;
  }
  if (event->type == GDK_KEY_PRESS) {
    ++self->unseen_keys_;
    return FALSE;
  }
  if (is_button_press(event) && self->unseen_keys_ > 0) {
    self->held_.push_back(gdk_event_copy(event));
    self->wait_for_keys();
    return TRUE;
  }
  return FALSE;
}

bool KeyOrder::comes_back(const GdkEventKey& key) {
  const KeyIdentity identity{key.type, key.time, key.hardware_keycode};
  const auto known = std::find(recent_keys_.begin(), recent_keys_.end(), identity);
  if (known != recent_keys_.end()) {
    recent_keys_.erase(known);
    return true;
  }
  recent_keys_.push_back(identity);
  if (recent_keys_.size() > kRecentKeys) recent_keys_.pop_front();
  return false;
}

void KeyOrder::key_seen_cb(WebKitUserContentManager*, JSCValue*, gpointer data) {
  auto* self = static_cast<KeyOrder*>(data);
  // Keys the view never counted (a test driver's) leave the count at none.
  if (self->unseen_keys_ > 0) --self->unseen_keys_;
  if (self->held_.empty()) return;
  if (self->unseen_keys_ == 0) {
    self->deliver_held();
  } else {
    self->wait_for_keys();
  }
}

gboolean KeyOrder::give_up_cb(gpointer data) {
  auto* self = static_cast<KeyOrder*>(data);
  self->give_up_timer_ = 0;
  self->start_afresh();
  return G_SOURCE_REMOVE;
}

void KeyOrder::process_gone_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<KeyOrder*>(data)->start_afresh();
}

// The old page will not report the keys it was given.
void KeyOrder::load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<KeyOrder*>(data)->start_afresh();
}

void KeyOrder::view_destroyed_cb(GtkWidget*, gpointer data) {
  auto* self = static_cast<KeyOrder*>(data);
  self->stop_waiting();
  self->drop_held();
  self->view_ = nullptr;
}

void KeyOrder::wait_for_keys() {
  stop_waiting();
  give_up_timer_ = g_timeout_add(kLongestWaitMs, give_up_cb, this);
}

void KeyOrder::stop_waiting() {
  if (give_up_timer_ != 0) g_source_remove(give_up_timer_);
  give_up_timer_ = 0;
}

void KeyOrder::start_afresh() {
  unseen_keys_ = 0;
  deliver_held();
}

void KeyOrder::deliver_held() {
  stop_waiting();
  while (!held_.empty() && view_ != nullptr) {
    GdkEvent* next = held_.front();
    // Keys held behind the first press have just been given to the view.
    if (is_button_press(next) && unseen_keys_ > 0) {
      wait_for_keys();
      return;
    }
    held_.pop_front();
    // The view takes a press that a double or triple press follows as part
    // of that one, by looking ahead in the event queue; a held press has
    // left the queue, so the view would count it twice.
    if (next->type == GDK_BUTTON_PRESS && !held_.empty() &&
        (held_.front()->type == GDK_2BUTTON_PRESS || held_.front()->type == GDK_3BUTTON_PRESS)) {
      gdk_event_free(next);
      continue;
    }
    delivering_ = true;
    gtk_widget_event(GTK_WIDGET(view_), next);
    delivering_ = false;
    gdk_event_free(next);
  }
  drop_held();
}

void KeyOrder::drop_held() {
  for (GdkEvent* event : held_) gdk_event_free(event);
  held_.clear();
}

}  // namespace vorq::shell
