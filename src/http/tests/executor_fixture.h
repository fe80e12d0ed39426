/*
 * Gives a test a working executor with its own clients and test server, and turns the callback
 * answer into a plain return value. The executor is made afresh on each call, while the clients,
 * registry, pool and log it refers to live in the fixture and carry over between sends. Static
 * helpers then read a result as a response, an error text or echoed headers.
 */
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "http/blocking_pool.h"
#include "http/cancel_registry.h"
#include "http/executor.h"
#include "http/http_client.h"
#include "http/transfer_loop.h"
#include "util/private_host.h"
#include "test_server.h"

namespace vorq::http::testing {

// An executor of the test's own: its loop, pool, registry, a direct client,
// a system-proxy client through `proxy` (empty: none), and a log that keeps
// the records it is given.
class ExecutorFixture : public ::testing::Test {
 protected:
  void use_proxy(const std::string& proxy) { proxy_client_ = std::make_unique<HttpClient>(loop_, proxy); }

  Executor executor() {
    return Executor(ExecutorEnv{
        [this] { return proxy_client_ ? proxy_client_.get() : &direct_client_; },
        [this] { return &direct_client_; },
        &util::url_uses_private_host,
        [this](const SendLogRecord& record) {
          std::lock_guard lock(log_mutex_);
          log_.push_back(record);
        },
        &pool_,
        &registry_,
    });
  }

  // Sends and waits for the answer.
  SendResult send(SendArgs args) {
    // The callback writes to this local promise, so the function has to wait in get(); a send that
    // never answers hangs the test.
    std::promise<SendResult> answered;
    auto answer = answered.get_future();
    executor().send(std::move(args), [&answered](SendResult result) { answered.set_value(std::move(result)); });
    return answer.get();
  }

  static SendArgs get(const std::string& url) {
    SendArgs args;
    // Requests built here share one id; sends that overlap need ids of their own to be cancelled
    // separately.
    args.request_id = "r1";
    args.method = "GET";
    args.url = url;
    return args;
  }

  // The reference points into `result`, so the result must outlive its use. An error is reported
  // without stopping the test, and the empty record lets the caller go on.
  static const ResponseInfo& response(const SendResult& result) {
    if (const auto* error = std::get_if<std::string>(&result)) {
      ADD_FAILURE() << "send failed: " << *error;
      static const ResponseInfo empty;
      return empty;
    }
    return std::get<ResponseInfo>(result);
  }

  // A response turns into text such as "answered 200", so a comparison with an expected error
  // fails readably.
  static std::string error(const SendResult& result) {
    if (const auto* text = std::get_if<std::string>(&result)) return *text;
    return "answered " + std::to_string(std::get<ResponseInfo>(result).status);
  }

  // The values the echo endpoint saw for a header name (exact spelling).
  static std::vector<std::string> echoed(const ResponseInfo& info, const std::string& name) {
    std::vector<std::string> values;
    const auto echo = nlohmann::json::parse(info.body);
    for (const auto& header : echo["headers"]) {
      if (header[0] == name) values.push_back(header[1]);
    }
    return values;
  }

  // Returns a copy, so the caller can read it without holding the lock.
  std::vector<SendLogRecord> log() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }

  TestServer server_;
  // Declared before the clients that use it, so it is built first and destroyed after them.
  TransferLoop loop_;
  BlockingPool pool_{4};
  CancelRegistry registry_;
  HttpClient direct_client_{loop_, ""};
  std::unique_ptr<HttpClient> proxy_client_;
  std::mutex log_mutex_;
  std::vector<SendLogRecord> log_;
};

}  // namespace vorq::http::testing
