#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace vorq::lib {

// Sends one message to the page over a one-way channel that a command
// received as an argument. Messages arrive in the order sent, each with its
// members in the order they were built. Answers false when the message could
// not be queued (the page has gone).
using ChannelSender = std::function<bool(const nlohmann::ordered_json& message)>;

// One call of a command from the page. The shell implements it over the web
// view; tests implement it in memory. Exactly one of resolve() or reject()
// must be called, from any thread; the implementation carries the outcome
// to the page on the event-loop thread.
class CommandCall {
 public:
  virtual ~CommandCall() = default;

  virtual const std::string& name() const = 0;

  // The call's arguments. Normally a JSON object; anything else means the
  // page sent raw bytes, which fails the first argument that is read.
  virtual const nlohmann::json& args() const = 0;

  // The value reaches the page with its members in the order they were built
  // (a plain nlohmann::json converts, sorted by key).
  virtual void resolve(nlohmann::ordered_json value) = 0;
  // The value already written as JSON text, for large answers whose records
  // have a text writer of their own. The text must be valid JSON.
  virtual void resolve_json_text(std::string json_text) = 0;
  virtual void reject(std::string message) = 0;

  // Turns a channel argument (as the page serialised it) into a sender, or
  // answers nullptr when the value is no channel of this page.
  virtual ChannelSender channel(const nlohmann::json& value) = 0;
};

using CommandCallPtr = std::shared_ptr<CommandCall>;

}  // namespace vorq::lib
