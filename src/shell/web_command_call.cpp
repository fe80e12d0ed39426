#include "shell/web_command_call.h"

#include "shell/main_thread.h"

namespace vorq::shell {

WebCommandCall::WebCommandCall(std::string name, nlohmann::json args, WebKitScriptMessageReply* reply,
                               ReplyContext& replies, BridgeBulk& bulk, ChannelFactory channels)
    : name_(std::move(name)),
      args_(std::move(args)),
      reply_(webkit_script_message_reply_ref(reply)),
      replies_(&replies),
      bulk_(&bulk),
      channels_(std::move(channels)) {}

WebCommandCall::~WebCommandCall() {
  // The last reference may drop on a worker; GObject unrefs belong on main.
  WebKitScriptMessageReply* reply = reply_;
  const bool answered = answered_.load();
  post_to_main([reply, answered] {
    // A call nobody answered must still settle the page's promise.
    if (!answered) webkit_script_message_reply_return_error_message(reply, "The command ended without an answer");
    webkit_script_message_reply_unref(reply);
  });
}

void WebCommandCall::resolve(nlohmann::ordered_json value) {
  resolve_json_text(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void WebCommandCall::resolve_json_text(std::string json_text) {
  if (!claim()) return;
  // The page parses the text itself: JSON crosses the bridge as one string,
  // or, when long, as the number under which the page takes its bytes.
  WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
  post_to_main([reply, replies = replies_, bulk = bulk_, text = std::move(json_text)]() mutable {
    // The value must come from WebKit's own current context (see
    // ReplyContext): one made anywhere else corrupts its memory.
    replies->with_current([reply, bulk, text = std::move(text)](JSCContext* context) mutable {
      if (context == nullptr) {
        webkit_script_message_reply_return_error_message(reply, "The page went away before the answer");
      } else {
        JSCValue* result =
            text.size() > BridgeBulk::kLongAnswerBytes
                ? jsc_value_new_number(context, static_cast<double>(bulk->keep_answer(std::move(text))))
                : jsc_value_new_string(context, text.c_str());
        webkit_script_message_reply_return_value(reply, result);
        g_object_unref(result);
      }
      webkit_script_message_reply_unref(reply);
    });
  });
}

void WebCommandCall::reject(std::string message) {
  if (!claim()) return;
  WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
  post_to_main([reply, message = std::move(message)] {
    webkit_script_message_reply_return_error_message(reply, message.c_str());
    webkit_script_message_reply_unref(reply);
  });
}

}  // namespace vorq::shell
