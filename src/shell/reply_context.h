#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vorq::shell {

// Hands out the JavaScript context that a script-message reply value must
// be made in.
//
// WebKit turns a reply value into the page's answer inside one shared
// context of its own, assuming the value was made there. A value from any
// other context belongs to another JavaScript VM, and handing it over
// corrupts WebKit's memory: the window dies thousands of calls later.
// WebKit also drops that shared context after it has been idle for ten
// seconds and makes a new one on next use, so a context that was current
// when a message arrived may be stale by the time a long send answers.
//
// Every incoming message shows the current context; so does the result of
// a script run in the page. A context seen less than a few seconds ago is
// still WebKit's own (it never drops one used within the last ten). When
// none is that fresh, one script round trip fetches the current one.
// Main thread only.
class ReplyContext {
 public:
  // Receives the current context, or nullptr when the page could not be
  // reached to learn it (the view is gone or the page is being replaced).
  using Use = std::function<void(JSCContext*)>;

  ReplyContext() = default;
  ~ReplyContext();
  ReplyContext(const ReplyContext&) = delete;
  ReplyContext& operator=(const ReplyContext&) = delete;

  // The view whose page a round trip asks; nullptr once it is destroyed.
  void set_view(WebKitWebView* view) { view_ = view; }

  // Records a context that WebKit used just now.
  void saw(JSCContext* context);

  // Runs `use` with WebKit's current context: at once when a fresh one is
  // known, else after a round trip to the page.
  void with_current(Use use);

 private:
  static void round_trip_done_cb(GObject* view, GAsyncResult* result, gpointer self);
  bool fresh() const;
  void run_waiting(JSCContext* context);

  WebKitWebView* view_ = nullptr;
  JSCContext* context_ = nullptr;
  std::int64_t seen_at_us_ = 0;
  std::vector<Use> waiting_;
  bool round_trip_pending_ = false;
};

}  // namespace vorq::shell
