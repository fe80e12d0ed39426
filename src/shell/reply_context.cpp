#include "shell/reply_context.h"

namespace vorq::shell {

namespace {

// WebKit keeps its shared context while it was used within the last ten
// seconds; half of that leaves room for a busy main loop.
constexpr std::int64_t kFreshForUs = 5 * G_USEC_PER_SEC;

}  // namespace

ReplyContext::~ReplyContext() {
  // Replies still waiting settle as unreachable rather than never.
  run_waiting(nullptr);
  if (context_ != nullptr) g_object_unref(context_);
}

void ReplyContext::saw(JSCContext* context) {
  if (context == nullptr) return;
  if (context != context_) {
    g_object_ref(context);
    if (context_ != nullptr) g_object_unref(context_);
    context_ = context;
  }
  seen_at_us_ = g_get_monotonic_time();
}

bool ReplyContext::fresh() const {
  return context_ != nullptr && g_get_monotonic_time() - seen_at_us_ < kFreshForUs;
}

void ReplyContext::with_current(Use use) {
  if (fresh()) {
    use(context_);
    // Answering used the context, which keeps WebKit from dropping it.
    seen_at_us_ = g_get_monotonic_time();
    return;
  }
  waiting_.push_back(std::move(use));
  if (round_trip_pending_) return;
  if (view_ == nullptr) {
    run_waiting(nullptr);
    return;
  }
  round_trip_pending_ = true;
  // The round trip outlives nothing: the application, which owns this
  // object, lives until the event loop has stopped.
  webkit_web_view_evaluate_javascript(view_, "0", -1, nullptr, nullptr, nullptr, round_trip_done_cb, this);
}

void ReplyContext::round_trip_done_cb(GObject* view, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<ReplyContext*>(data);
  self->round_trip_pending_ = false;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr) {
    self->saw(jsc_value_get_context(value));
    g_object_unref(value);
    self->run_waiting(self->context_);
  } else {
    self->run_waiting(nullptr);
  }
}

void ReplyContext::run_waiting(JSCContext* context) {
  std::vector<Use> waiting;
  waiting.swap(waiting_);
  for (auto& use : waiting) use(context);
}

}  // namespace vorq::shell
