#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/app_page.h"

namespace vorq::shell {

// The page's event listeners and the scripts that reach the page: events,
// and channel messages to a call that is still running. A new page starts
// with no listeners. Main thread only, but delivery_script() may run on
// any thread.
class PageEvents {
 public:
  explicit PageEvents(ViewSource view) : view_(std::move(view)) {}

  std::uint64_t listen(const std::string& event);
  void unlisten(const std::string& event, std::uint64_t id);
  bool has_listener(const std::string& event) const { return listeners_.contains(event); }
  // The page was replaced: its listeners went with it.
  void forget_listeners() { listeners_.clear(); }

  void emit(const std::string& event, const nlohmann::json& payload);

  // The script that hands `message` to the page's channel `id`.
  static std::string delivery_script(std::uint64_t id, const nlohmann::ordered_json& message);

  // Runs `script` in the page; nothing once the view has gone.
  void evaluate(const std::string& script);

 private:
  ViewSource view_;
  std::map<std::string, std::set<std::uint64_t>> listeners_;
  std::uint64_t next_listener_id_ = 1;
};

}  // namespace vorq::shell
