/*
 * Turns events and channel messages into scripts run in the page, and keeps the ids listening
 * under each event name. emit() does not consult that table; has_listener() is there for callers
 * to ask. Both kinds of script first test for the bridge object, so a page without it ignores
 * them.
 */
#include "shell/page_events.h"

namespace vorq::shell {

namespace {

// Security: page text goes in as a JSON literal, never as script source.
std::string js_literal(const nlohmann::ordered_json& value) {
  // Escapes non-ASCII characters and replaces invalid UTF-8, which dump() would otherwise throw
  // on.
  return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::uint64_t PageEvents::listen(const std::string& event) {
  const std::uint64_t id = next_listener_id_++;
  listeners_[event].insert(id);
  return id;
}

void PageEvents::unlisten(const std::string& event, std::uint64_t id) {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  it->second.erase(id);
  // Dropping the emptied set keeps has_listener() true only while an id remains.
  if (it->second.empty()) listeners_.erase(it);
}

void PageEvents::emit(const std::string& event, const nlohmann::json& payload) {
  evaluate("window.__VORQ_INTERNALS__ && window.__VORQ_INTERNALS__.emit(" + js_literal(event) + ", " +
           js_literal(payload) + ")");
}

std::string PageEvents::delivery_script(std::uint64_t id, const nlohmann::ordered_json& message) {
  return "window.__VORQ_INTERNALS__ && window.__VORQ_INTERNALS__.deliver(" + std::to_string(id) + ", " +
         js_literal(message) + ")";
}

void PageEvents::evaluate(const std::string& script) {
  WebKitWebView* view = view_();
  if (view == nullptr) return;
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vorq::shell
