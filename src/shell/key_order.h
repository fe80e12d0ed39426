#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>

namespace vorq::shell {

// Keeps a mouse press from overtaking keys already given to the view. The
// engine hands the page one key at a time and waits for each, while mouse
// events go on at once: a click right after fast typing would land before
// the last keys, and those keys then go where the click put the focus.
//
// Every key press that reaches the view is counted, and every keydown a
// frame of the page sees is reported back (by a script of a world of its
// own, which the page's scripts cannot reach). A button
// press while some keys are still on their way is held, with every input
// event after it, until the page has seen those keys; then they go to the
// view in their order. A key that never reaches a page (an input method's,
// a page still loading) must not make clicks lag: once the page has taken
// no key for a moment the wait ends, and the count starts afresh. Main
// thread only.
class KeyOrder {
 public:
  KeyOrder() = default;
  KeyOrder(const KeyOrder&) = delete;
  KeyOrder& operator=(const KeyOrder&) = delete;
  ~KeyOrder();

  // Before the view's first page loads: the page-side script is added to
  // the view's user content.
  void attach(WebKitWebView* view);

 private:
  static gboolean event_cb(GtkWidget*, GdkEvent* event, gpointer self);
  static void key_seen_cb(WebKitUserContentManager*, JSCValue*, gpointer self);
  static gboolean give_up_cb(gpointer self);
  static void process_gone_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void view_destroyed_cb(GtkWidget*, gpointer self);

  // Hands the held events on in order, up to a button press that must wait.
  void deliver_held();
  // (Again) gives the page a moment to take one more key.
  void wait_for_keys();
  void stop_waiting();
  void start_afresh();
  // The engine hands a key the page left alone back to the window, which
  // brings it to the view a second time: no new key. Keys are told apart
  // by their type, time and key code, as the X server stamped them.
  bool comes_back(const GdkEventKey& key);
  void drop_held();

  WebKitWebView* view_ = nullptr;
  // Key events given to the view that no frame has reported yet.
  unsigned unseen_keys_ = 0;
  struct KeyIdentity {
    GdkEventType type;
    guint32 time;
    guint16 code;
    bool operator==(const KeyIdentity&) const = default;
  };
  std::deque<KeyIdentity> recent_keys_;
  std::deque<GdkEvent*> held_;
  guint give_up_timer_ = 0;
  bool delivering_ = false;
};

}  // namespace vorq::shell
