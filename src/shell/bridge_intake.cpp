#include "shell/bridge_intake.h"

#include <utility>

#include "shell/main_thread.h"

namespace vorq::shell {

namespace {

// Arguments up to this size parse on the window's thread within a frame.
constexpr std::size_t kParseInlineBytes = 64 * 1024;
constexpr const char* kRefused = "Refused: not the application's page";

nlohmann::json parse_args(const std::string& text) {
  nlohmann::json args = nlohmann::json::parse(text, nullptr, false);
  if (!args.is_object()) args = nlohmann::json::binary({});
  return args;
}

}  // namespace

BridgeIntake::BridgeIntake(std::string token, Dispatch dispatch)
    : token_(std::move(token)), dispatch_(std::move(dispatch)) {}

void BridgeIntake::receive(std::string_view message, WebKitScriptMessageReply* reply) {
  const std::size_t line_end = message.find('\n');
  const nlohmann::json header =
      line_end == std::string_view::npos ? nlohmann::json() : nlohmann::json::parse(message.substr(0, line_end), nullptr, false);
  const bool whole = header.is_array() && header.size() == 2;
  const bool part = header.is_array() && header.size() == 4 && header[2].is_number_unsigned() && header[3].is_boolean();
  if (!(whole || part) || !header[0].is_string() || header[0].get_ref<const std::string&>() != token_ ||
      !header[1].is_string() || header[1].get_ref<const std::string&>().empty()) {
    webkit_script_message_reply_return_error_message(reply, kRefused);
    return;
  }
  std::string name = header[1].get<std::string>();
  const std::string_view text = message.substr(line_end + 1);
  if (whole) {
    std::vector<std::string> pieces;
    pieces.emplace_back(text);
    return take(std::move(name), std::move(pieces), reply);
  }

  // The parts are kept apart and joined on the parser's thread: growing one
  // string here would copy all that came before on the window's thread.
  const auto id = header[2].get<std::uint64_t>();
  std::vector<std::string>& gathered = parts_[id];
  gathered.emplace_back(text);
  if (header[3].get<bool>()) return;
  std::vector<std::string> pieces = std::move(gathered);
  parts_.erase(id);
  take(std::move(name), std::move(pieces), reply);
}

void BridgeIntake::take(std::string name, std::vector<std::string> pieces, WebKitScriptMessageReply* reply) {
  if (pieces.size() == 1 && pieces.front().size() <= kParseInlineBytes && parsing_ == 0) {
    dispatch_(std::move(name), parse_args(pieces.front()), reply);
    return;
  }
  // Behind a call still parsing, even a small one waits: calls reach their
  // commands in the order the page made them.
  ++parsing_;
  webkit_script_message_reply_ref(reply);
  parser_.post([this, name = std::move(name), pieces = std::move(pieces), reply]() mutable {
    std::string text;
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size();
    text.reserve(size);
    for (auto& piece : pieces) text.append(std::exchange(piece, std::string()));
    auto args = std::make_shared<nlohmann::json>(parse_args(text));
    text = std::string();
    post_to_main([this, name = std::move(name), args, reply]() mutable {
      --parsing_;
      dispatch_(std::move(name), std::move(*args), reply);
      webkit_script_message_reply_unref(reply);
    });
  });
}

}  // namespace vorq::shell
