#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include <nlohmann/json.hpp>

#include "lib/command_call.h"
#include "lib/command_table.h"
#include "shell/app_page.h"
#include "shell/bridge_bulk.h"
#include "shell/bridge_intake.h"
#include "shell/page_events.h"
#include "shell/reply_context.h"
#include "shell/shell_host.h"
#include "util/task_pool.h"

namespace vorq::shell {

// The page's way into the back end: the bridge script and its per-launch
// token, the script messages that carry calls, and the workers that run the
// commands. Each call goes to its command in the table or, for
// "plugin:" names, to the platform services. Main thread only.
class PageBridge {
 public:
  PageBridge(ShellHost& host, PageEvents& events, ViewSource view);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // A content manager holding the page scripts and the bridge's message
  // handler, for the view to take over.
  [[nodiscard]] WebKitUserContentManager* create_content_manager();

  // The app's scheme serves the bridge's long arguments and answers.
  BridgeBulk& bulk() { return bulk_; }

  // The view that answers go to; nullptr once it is destroyed.
  void set_view(WebKitWebView* view) { replies_.set_view(view); }

  // The page was replaced: what its calls left unfinished is dropped.
  void forget_page();

 private:
  static gboolean script_message_cb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
  void dispatch_call(std::string name, nlohmann::json args, WebKitScriptMessageReply* reply);
  lib::ChannelSender channel_sender(const nlohmann::json& value);

  ShellHost& host_;
  PageEvents& events_;
  ViewSource view_;
  std::string token_;
  // Before the workers: answers they post find it until they have stopped.
  ReplyContext replies_;
  BridgeIntake intake_;
  BridgeBulk bulk_;
  util::TaskPool tasks_;
  // One thread: the store commands run in the order the page called them.
  util::TaskPool store_worker_{1};
  lib::CommandRunners runners_;
};

}  // namespace vorq::shell
