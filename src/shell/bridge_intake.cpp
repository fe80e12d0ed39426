/*
 * Checks each message's header and token, pairs the call with its argument text, and dispatches it
 * either at once or after parsing on a single worker. Arguments sent separately must be added
 * before the message that names them. The argument map and the count of pending calls are touched
 * on the main thread only and so need no lock; the worker sees only what was moved into its task.
 */
#include "shell/bridge_intake.h"

#include <utility>

#include "lib/command_args.h"
#include "shell/main_thread.h"

namespace vorq::shell {

namespace {

// Arguments up to this size parse on the window's thread within a frame.
constexpr std::size_t kParseInlineBytes = 64 * 1024;
constexpr const char* kRefused = "Refused: not the application's page";

}  // namespace

BridgeIntake::BridgeIntake(std::string token, Dispatch dispatch)
    : token_(std::move(token)), dispatch_(std::move(dispatch)) {}

void BridgeIntake::receive(std::string_view message, WebKitScriptMessageReply* reply) {
  const std::size_t line_end = message.find('\n');
  // Parsing without exceptions gives a discarded value for bad JSON, and a missing line break
  // gives null. Neither is an array, so both are refused below.
  const nlohmann::json header =
      line_end == std::string_view::npos ? nlohmann::json() : nlohmann::json::parse(message.substr(0, line_end), nullptr, false);
  const bool whole = header.is_array() && header.size() == 2;
  const bool named = header.is_array() && header.size() == 3 && header[2].is_number_unsigned();
  if (!(whole || named) || !header[0].is_string() || header[0].get_ref<const std::string&>() != token_ ||
      !header[1].is_string() || header[1].get_ref<const std::string&>().empty()) {
    webkit_script_message_reply_return_error_message(reply, kRefused);
    return;
  }
  std::string name = header[1].get<std::string>();
  std::vector<std::string> pieces;
  if (whole) {
    pieces.emplace_back(message.substr(line_end + 1));
  } else if (auto read = arguments_.find(header[2].get<std::uint64_t>()); read != arguments_.end()) {
    pieces = std::move(read->second);
    // An argument serves one call: a second message naming the same id finds nothing.
    arguments_.erase(read);
  }
  // A named argument that never arrived reads as no JSON object.
  take(std::move(name), std::move(pieces), reply);
}

void BridgeIntake::add_argument(std::uint64_t id, std::vector<std::string> pieces) {
  std::vector<std::string>& gathered = arguments_[id];
  for (auto& piece : pieces) gathered.push_back(std::move(piece));
}

void BridgeIntake::take(std::string name, std::vector<std::string> pieces, WebKitScriptMessageReply* reply) {
  // Gives front() something to read when no text arrived; the empty text then follows the same
  // path as any small argument.
  if (pieces.empty()) pieces.emplace_back();
  if (pieces.size() == 1 && pieces.front().size() <= kParseInlineBytes && parsing_ == 0) {
    dispatch_(std::move(name), lib::parse_call_args(pieces.front()), reply);
    return;
  }
  // Behind a call still parsing, even a small one waits: calls reach their
  // commands in the order the page made them.
  ++parsing_;
  // The reply is only borrowed from the caller, so this reference keeps it alive until the
  // dispatch on the main thread.
  webkit_script_message_reply_ref(reply);
  parser_.post([this, name = std::move(name), pieces = std::move(pieces), reply]() mutable {
    std::string text;
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size();
    text.reserve(size + lib::kCallArgsSpare);
    // Each piece is freed as soon as it is copied, rather than all of them after the join.
    for (auto& piece : pieces) text.append(std::exchange(piece, std::string()));
    auto args = std::make_shared<nlohmann::json>(lib::parse_call_args(text));
    text = std::string();
    post_to_main([this, name = std::move(name), args, reply]() mutable {
      // The count falls here and not when the parse ends. Otherwise a small call arriving between
      // the two would be dispatched ahead of this one.
      --parsing_;
      dispatch_(std::move(name), std::move(*args), reply);
      webkit_script_message_reply_unref(reply);
    });
  });
}

}  // namespace vorq::shell
