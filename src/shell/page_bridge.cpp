/*
 * Connects the page's scripts to the back end. A script message is checked against the page the
 * view shows and passed to intake_, which calls dispatch_call() with a name and arguments. That
 * wraps them in a shared call and routes it to the plugin services or to a command run through
 * runners_. Channel messages go the other way, as scripts posted to the main thread. One random
 * token is shared by the injected bridge script, intake_ and bulk_.
 */
#include "shell/page_bridge.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "build_settings.h"

#include "shell/main_thread.h"
#include "shell/page_scripts.h"
#include "shell/services/services.h"
#include "shell/web_command_call.h"

namespace vorq::shell {

namespace {

constexpr unsigned kTaskThreads = 4;

// 24 random bytes become 48 hex digits, and the buffer's 49th place holds the closing zero.
std::string random_token() {
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// Test builds only: the start-up benchmark reads when the page first
// reached the back end.
void trace_first_command() {
  static bool traced = false;
  if (traced || std::getenv("VORQ_STARTUP_TRACE") == nullptr) return;
  traced = true;
  // Microseconds become milliseconds: 1700000000123456 prints as 1700000000123.
  std::fprintf(stderr, "vorq-startup first-command %lld\n", static_cast<long long>(g_get_real_time() / 1000));
}

}  // namespace

// Members are initialised in the order of their declaration, so token_ must be declared before
// intake_ and bulk_, which are built from it.
PageBridge::PageBridge(ShellHost& host, PageEvents& events, ViewSource view)
    : host_(host),
      events_(events),
      view_(std::move(view)),
      token_(random_token()),
      intake_(token_, [this](std::string name, nlohmann::json args, WebKitScriptMessageReply* reply) {
        dispatch_call(std::move(name), std::move(args), reply);
      }),
      bulk_(token_,
            [this](std::uint64_t id, std::vector<std::string> pieces) { intake_.add_argument(id, std::move(pieces)); }),
      tasks_(kTaskThreads),
      runners_{[this](std::function<void()> task) { tasks_.post(std::move(task)); },
               [this](std::function<void()> task) { store_worker_.post(std::move(task)); }} {}

// The caller owns the returned manager, and MainWindow's constructor takes that reference over.
WebKitUserContentManager* PageBridge::create_content_manager() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto add = [content](const std::string& source, WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                      nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  };
  // The bridge exists only in the top frame; the key blocker in every frame.
  add(bridge_script(token_), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  add(key_blocker_script(kKeyBlockerMask), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  add(shell_link_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  add(opener_link_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  // Security: the handler is visible to every frame; script_message_cb
  // refuses calls without the top frame's token or from another page.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "vorq", nullptr);
  // The detail after `::` must equal the registered handler name, or no message arrives here.
  g_signal_connect(content, "script-message-with-reply-received::vorq", G_CALLBACK(script_message_cb), this);
  return content;
}

// bulk_ hands collected pieces to intake_ by id, so both are emptied together.
void PageBridge::forget_page() {
  intake_.forget_arguments();
  bulk_.forget();
}

gboolean PageBridge::script_message_cb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                       gpointer data) {
  auto* self = static_cast<PageBridge*>(data);
  // The message was made in WebKit's current reply context.
  self->replies_.saw(jsc_value_get_context(message));
  // Conversion to text would also accept objects and numbers, so the type is tested first.
  if (!jsc_value_is_string(message) || !shows_app_page(self->view_())) {
    // A refusal is answered as well, or the page's promise would stay pending.
    webkit_script_message_reply_return_error_message(reply, "Refused: not the application's page");
    return TRUE;
  }
  char* text = jsc_value_to_string(message);
  self->intake_.receive(text, reply);
  // The text is freed here, so receive() must not keep the pointer.
  g_free(text);
  return TRUE;
}

void PageBridge::dispatch_call(std::string name, nlohmann::json args, WebKitScriptMessageReply* reply) {
  if constexpr (build_settings::kTestBuild) trace_first_command();
  // Shared, because a command on a worker thread can outlast this function. The name has been
  // moved into the call and is read from there below.
  auto call = std::make_shared<WebCommandCall>(std::move(name), std::move(args), reply, replies_, bulk_,
                                               [this](const nlohmann::json& value) { return channel_sender(value); });
  if (g_str_has_prefix(call->name().c_str(), "plugin:")) {
    services::dispatch(call, host_);
  } else if (!lib::dispatch_command(call, runners_)) {
    // An unknown command still gets its answer.
    call->reject("Command " + call->name() + " not found");
  }
}

lib::ChannelSender PageBridge::channel_sender(const nlohmann::json& value) {
  // {"__channel": 7} gives a sender for channel 7; a value of -1 or "7" gives none.
  if (!value.is_object() || !value.contains("__channel") || !value["__channel"].is_number_unsigned()) return nullptr;
  const auto id = value["__channel"].get<std::uint64_t>();
  // Any thread: the script is made here, run on the main thread.
  return [this, id](const nlohmann::ordered_json& message) {
    // The sender holds `this`, so the bridge must outlive it and the work it posts. Its true means
    // posted, not yet run by the page.
    post_to_main([this, script = PageEvents::delivery_script(id, message)] { events_.evaluate(script); });
    return true;
  };
}

}  // namespace vorq::shell
