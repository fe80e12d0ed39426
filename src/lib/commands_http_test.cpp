#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "lib/command_table.h"
#include "lib/testing/fake_call.h"
#include "test_server.h"

namespace vorq::lib {
namespace {

using namespace std::chrono_literals;
using testing::FakeCall;

// Task commands run on their own thread, as on the shell's pool.
const TaskSpawner kSpawn = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
const CommandRunners kRunners{kSpawn, kSpawn};

std::shared_ptr<FakeCall> dispatch(const char* name, nlohmann::json args) {
  auto call = std::make_shared<FakeCall>(name, std::move(args));
  EXPECT_TRUE(dispatch_command(call, kRunners)) << name;
  return call;
}

nlohmann::json send_args(const std::string& id, const std::string& url) {
  return {{"requestId", id}, {"method", "GET"}, {"url", url}, {"headers", nlohmann::json::object()},
          {"body", nullptr}, {"multipartParts", nullptr}, {"useSystemProxy", false}, {"logRequest", false}};
}

TEST(HttpCommands, SendAnswersAResponseInfo) {
  http::testing::TestServer server;
  auto call = dispatch("send_http_request", send_args("a", server.url("/status/201")));
  call->wait();
  ASSERT_TRUE(call->value()) << call->error().value_or("");
  const nlohmann::json answer = *call->value();
  std::set<std::string> keys;
  for (const auto& item : answer.items()) keys.insert(item.key());
  EXPECT_EQ(keys, (std::set<std::string>{"body", "contentType", "status", "statusText", "timeMs", "sizeBytes",
                                         "headers"}));
  EXPECT_EQ(answer["status"], 201);
  EXPECT_EQ(answer["statusText"], "Created");
  EXPECT_EQ(answer["body"], "s");
}

TEST(HttpCommands, CancelFromAnotherCallEndsAWaitingSend) {
  http::testing::TestServer server;
  auto send = dispatch("send_http_request", send_args("to-cancel", server.url("/gated")));
  while (server.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  auto cancel = dispatch("cancel_http_request", {{"requestId", "to-cancel"}});
  EXPECT_EQ(cancel->value(), nlohmann::json(nullptr));
  send->wait();
  EXPECT_EQ(send->error(), "RequestCancelled");
  EXPECT_EQ(dispatch("cancel_http_request", {{"requestId", "unknown"}, {"extra", 1}})->value(),
            nlohmann::json(nullptr));
}

TEST(HttpCommands, BrokenArgumentsAreRejectedBeforeAnythingIsSent) {
  auto args = send_args("b", "http://127.0.0.1:9/");
  args["multipartParts"] = {{{"kind", "text"}}};
  auto call = dispatch("send_http_request", args);
  call->wait();
  EXPECT_EQ(call->error()->find("invalid args `multipartParts` for command `send_http_request`: missing field "
                                "`fieldName`"),
            0u)
      << *call->error();

  auto download = dispatch("download_release", {{"url", 3}, {"destPath", "/tmp/x"}, {"onProgress", {{"__channel", 1}}}});
  download->wait();
  EXPECT_EQ(download->error()->find("invalid args `url` for command `download_release`"), 0u);
  EXPECT_TRUE(download->channel_messages().empty());
}

TEST(DownloadCommand, ReportsProgressAndTheFailedStatus) {
  http::testing::TestServer server;
  auto call = dispatch("download_release",
                       {{"url", server.url("/status/404")}, {"destPath", "/tmp/never"}, {"onProgress", {{"__channel", 7}}}});
  call->wait();
  EXPECT_EQ(call->error(), "Download failed (404 Not Found)");
  EXPECT_EQ(call->channel_messages(), (std::vector<nlohmann::json>{{{"loaded", 0}, {"total", 0}, {"percent", 0}}}));
}

}  // namespace
}  // namespace vorq::lib
