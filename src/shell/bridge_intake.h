#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/task_pool.h"

namespace vorq::shell {

// Turns the page bridge's messages into calls, in the order the page made
// them, without holding the window's thread on a large argument.
//
// A message is a header line, the JSON array [token, command], then a line
// break and the argument's JSON text. A long argument comes as bytes over
// the app's scheme (BridgeBulk), in parts handed in with add_argument()
// before its call's message, whose header is then [token, command, argument id] with
// nothing after the line break. Long arguments are parsed on a worker of
// their own, and calls made after one still parsing wait behind it.
class BridgeIntake {
 public:
  // Called on the main thread for each call, in the page's order. `args` is
  // the parsed object, or an empty binary value when the text was no JSON
  // object (the command's first argument read then fails). `reply` is
  // borrowed: take a reference to keep it.
  using Dispatch = std::function<void(std::string name, nlohmann::json args, WebKitScriptMessageReply* reply)>;

  BridgeIntake(std::string token, Dispatch dispatch);

  // Main thread: takes one message. Messages without the page's token are
  // refused at once; a part that more parts follow gets no answer of its
  // own (WebKit settles it).
  void receive(std::string_view message, WebKitScriptMessageReply* reply);

  // Main thread: adds to the text of argument `id`, kept in pieces for its
  // call.
  // The pieces are joined on the parser's thread: growing one string here
  // would copy all that came before on the window's thread.
  void add_argument(std::uint64_t id, std::vector<std::string> pieces);

  // Main thread: drops the arguments of calls the page will never make (it
  // was replaced).
  void forget_arguments() { arguments_.clear(); }

 private:
  void take(std::string name, std::vector<std::string> pieces, WebKitScriptMessageReply* reply);

  std::string token_;
  Dispatch dispatch_;
  std::map<std::uint64_t, std::vector<std::string>> arguments_;
  unsigned parsing_ = 0;  // calls handed to the parser, not yet dispatched
  util::TaskPool parser_{1};
};

}  // namespace vorq::shell
