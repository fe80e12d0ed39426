#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/command_call.h"

namespace vorq::lib::testing {

// An in-memory call: records its outcome and the messages sent over any
// channel argument ({"__channel": <id>}).
class FakeCall : public CommandCall {
 public:
  FakeCall(std::string name, nlohmann::json args) : name_(std::move(name)), args_(std::move(args)) {}

  const std::string& name() const override { return name_; }
  const nlohmann::json& args() const override { return args_; }

  void resolve(nlohmann::ordered_json value) override { finish(std::move(value), std::nullopt); }
  // Kept as text, read only when a test asks: benchmarks measure the
  // command, not a parse the page would do.
  void resolve_json_text(std::string json_text) override {
    {
      std::lock_guard lock(mutex_);
      json_text_ = std::move(json_text);
    }
    finish(std::nullopt, std::nullopt);
  }
  void reject(std::string message) override { finish(std::nullopt, std::move(message)); }

  ChannelSender channel(const nlohmann::json& value) override {
    if (!value.is_object() || !value.contains("__channel")) return nullptr;
    return [this](const nlohmann::ordered_json& message) {
      std::lock_guard lock(mutex_);
      channel_messages_.push_back(message);
      return true;
    };
  }

  // Blocks until the call has an outcome (for task commands).
  void wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return outcomes_ > 0; });
  }

  int outcomes() const { std::lock_guard lock(mutex_); return outcomes_; }
  std::optional<nlohmann::json> value() const {
    std::lock_guard lock(mutex_);
    if (json_text_) return nlohmann::json::parse(*json_text_);
    if (!value_) return std::nullopt;
    return nlohmann::json(*value_);
  }
  // The value with its members in the order the command wrote them.
  std::optional<nlohmann::ordered_json> ordered_value() const {
    std::lock_guard lock(mutex_);
    if (json_text_) return nlohmann::ordered_json::parse(*json_text_);
    return value_;
  }
  std::optional<std::string> error() const { std::lock_guard lock(mutex_); return error_; }
  std::vector<nlohmann::json> channel_messages() const {
    std::lock_guard lock(mutex_);
    return {channel_messages_.begin(), channel_messages_.end()};
  }

 private:
  void finish(std::optional<nlohmann::ordered_json> value, std::optional<std::string> error) {
    {
      std::lock_guard lock(mutex_);
      ++outcomes_;
      value_ = std::move(value);
      error_ = std::move(error);
    }
    done_.notify_all();
  }

  std::string name_;
  nlohmann::json args_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  int outcomes_ = 0;
  std::optional<nlohmann::ordered_json> value_;
  std::optional<std::string> json_text_;
  std::optional<std::string> error_;
  std::vector<nlohmann::ordered_json> channel_messages_;
};

}  // namespace vorq::lib::testing
