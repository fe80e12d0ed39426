#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>

#include "lib/command_call.h"
#include "shell/bridge_bulk.h"
#include "shell/reply_context.h"

namespace vorq::shell {

// A page call carried by the web view's script-message reply. Outcomes may
// come from any thread; they are answered on the main thread, once.
class WebCommandCall : public lib::CommandCall {
 public:
  using ChannelFactory = std::function<lib::ChannelSender(const nlohmann::json&)>;

  // `replies` and `bulk` must outlive every answer posted to the main
  // loop: the application owns them and stops the loop before they go.
  WebCommandCall(std::string name, nlohmann::json args, WebKitScriptMessageReply* reply, ReplyContext& replies,
                 BridgeBulk& bulk, ChannelFactory channels);
  ~WebCommandCall() override;

  const std::string& name() const override { return name_; }
  const nlohmann::json& args() const override { return args_; }
  void resolve(nlohmann::ordered_json value) override;
  void resolve_json_text(std::string json_text) override;
  void reject(std::string message) override;
  lib::ChannelSender channel(const nlohmann::json& value) override { return channels_(value); }

 private:
  bool claim() { return !answered_.exchange(true); }

  std::string name_;
  nlohmann::json args_;
  WebKitScriptMessageReply* reply_;
  ReplyContext* replies_;
  BridgeBulk* bulk_;
  ChannelFactory channels_;
  std::atomic<bool> answered_{false};
};

}  // namespace vorq::shell
