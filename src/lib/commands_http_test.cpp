/*
 * Runs the send, cancel and download commands through dispatch_command against a local test
 * server. Sends and downloads run on threads of their own, so a test waits on the call before it
 * reads the outcome, while a cancel is answered before dispatch returns. Two tests hold a send's
 * task in a queue instead, which fixes the order in which the cancel and the task run. The
 * server's hit counts show whether a request really went out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// Only checks that the command was accepted. For a task command the outcome may still be open on
// return, so callers wait() first.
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
  // Compared as a set: this test fixes which members the answer has, not their order.
  EXPECT_EQ(keys, (std::set<std::string>{"body", "contentType", "status", "statusText", "timeMs", "sizeBytes",
                                         "headers"}));
  EXPECT_EQ(answer["status"], 201);
  EXPECT_EQ(answer["statusText"], "Created");
  EXPECT_EQ(answer["body"], "s");
}

TEST(HttpCommands, CancelFromAnotherCallEndsAWaitingSend) {
  http::testing::TestServer server;
  // The send must still be in progress when the cancel comes, so the loop below waits until the
  // server has counted the gated request.
  auto send = dispatch("send_http_request", send_args("to-cancel", server.url("/gated")));
  while (server.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  auto cancel = dispatch("cancel_http_request", {{"requestId", "to-cancel"}});
  // No wait is needed, since cancel_http_request runs on the dispatching thread.
  EXPECT_EQ(cancel->value(), nlohmann::json(nullptr));
  send->wait();
  EXPECT_EQ(send->error(), "RequestCancelled");
  // Cancelling an id that no send has used still resolves with null, and the extra argument is
  // ignored.
  EXPECT_EQ(dispatch("cancel_http_request", {{"requestId", "unknown"}, {"extra", 1}})->value(),
            nlohmann::json(nullptr));
}

// On the shell a send's task may start only after the page's cancel, which
// runs on the event loop at once, has been served: here the tasks wait in a
// queue until both calls have been dispatched.
TEST(HttpCommands, ACancelServedBeforeTheSendsTaskStartsStillStopsIt) {
  http::testing::TestServer server;
  std::vector<std::function<void()>> queued;
  // Only the task itself is put off. announce_http_request still runs inside dispatch_command, so
  // the id is known to the registry before the cancel arrives.
  const CommandRunners deferred{[&queued](std::function<void()> task) { queued.push_back(std::move(task)); }, kSpawn};
  auto args = send_args("cancelled-early", server.url("/text"));
  args["method"] = "POST";
  auto send = std::make_shared<testing::FakeCall>("send_http_request", args);
  ASSERT_TRUE(dispatch_command(send, deferred));
  auto cancel =
      std::make_shared<testing::FakeCall>("cancel_http_request", nlohmann::json{{"requestId", "cancelled-early"}});
  ASSERT_TRUE(dispatch_command(cancel, deferred));
  EXPECT_EQ(cancel->value(), nlohmann::json(nullptr));
  // One entry shows that the cancel ran at once instead of joining the queue; it also makes
  // front() valid below.
  ASSERT_EQ(queued.size(), 1u);
  std::thread(std::move(queued.front())).detach();
  send->wait();
  EXPECT_EQ(send->error(), "RequestCancelled");
  EXPECT_EQ(server.text_hits(), 0);
}

// A cancel pressed as a send answers changes nothing; one that follows a new
// send of the same id stops that send, even before its task starts.
TEST(HttpCommands, ACancelBelongsToTheSendItFollows) {
  http::testing::TestServer server;
  auto first = dispatch("send_http_request", send_args("reused", server.url("/text")));
  first->wait();
  ASSERT_TRUE(first->value()) << first->error().value_or("");
  // The first send has ended, so this cancel has nothing to stop and must leave no mark on the
  // next send with this id.
  EXPECT_EQ(dispatch("cancel_http_request", {{"requestId", "reused"}})->value(), nlohmann::json(nullptr));

  std::vector<std::function<void()>> queued;
  const CommandRunners deferred{[&queued](std::function<void()> task) { queued.push_back(std::move(task)); }, kSpawn};
  auto second = std::make_shared<testing::FakeCall>("send_http_request", send_args("reused", server.url("/text")));
  // Dispatching announces "reused" again, which ties the next cancel to this second send although
  // its task has not started.
  ASSERT_TRUE(dispatch_command(second, deferred));
  auto cancel = std::make_shared<testing::FakeCall>("cancel_http_request", nlohmann::json{{"requestId", "reused"}});
  ASSERT_TRUE(dispatch_command(cancel, deferred));
  ASSERT_EQ(queued.size(), 1u);
  std::thread(std::move(queued.front())).detach();
  second->wait();
  EXPECT_EQ(second->error(), "RequestCancelled");
  // The single hit is the first send's; the second never reached the server.
  EXPECT_EQ(server.text_hits(), 1);
}

// Ids are UUIDs: a long one is a caller's fault, and would only hold memory.
TEST(HttpCommands, RequestIdsOverTheBoundAreRefusedOnBothCommands) {
  http::testing::TestServer server;
  // 1,048,576 bytes against a bound of 128.
  const std::string long_id(1024 * 1024, 'x');
  const std::string refusal = "Invalid request id: longer than 128 bytes";
  EXPECT_EQ(dispatch("cancel_http_request", {{"requestId", long_id}})->error(), refusal);
  // The send is still accepted by dispatch_command; the refusal comes later as the call's
  // rejection, hence the wait.
  auto send = dispatch("send_http_request", send_args(long_id, server.url("/text")));
  send->wait();
  EXPECT_EQ(send->error(), refusal);
  EXPECT_EQ(server.text_hits(), 0);
}

TEST(HttpCommands, AUrlCutAtANulIsRefusedOnBothCommands) {
  using namespace std::string_literals;
  http::testing::TestServer server;
  // The s suffix makes a std::string that knows its length. Appending the plain literal would stop
  // at the NUL and leave a valid URL.
  const std::string url = server.url("/text") + "\0.evil"s;
  auto send = dispatch("send_http_request", send_args("nul", url));
  send->wait();
  EXPECT_EQ(send->error(), "NetworkError: builder error: the URL contains the control character \\x00");
  auto download =
      dispatch("download_release", {{"url", url}, {"destPath", "/tmp/never"}, {"onProgress", {{"__channel", 1}}}});
  download->wait();
  EXPECT_EQ(download->error(), "Download failed: builder error: the URL contains the control character \\x00");
  EXPECT_EQ(server.text_hits(), 0);
}

TEST(HttpCommands, BrokenArgumentsAreRejectedBeforeAnythingIsSent) {
  auto args = send_args("b", "http://127.0.0.1:9/");
  // One part that has a kind but no fieldName, so reading the record fails before the executor is
  // called.
  args["multipartParts"] = {{{"kind", "text"}}};
  auto call = dispatch("send_http_request", args);
  call->wait();
  // A position of 0 means the message starts with this text; what follows it is left open.
  EXPECT_EQ(call->error()->find("invalid args `multipartParts` for command `send_http_request`: missing field "
                                "`fieldName`"),
            0u)
      << *call->error();

  auto download = dispatch("download_release", {{"url", 3}, {"destPath", "/tmp/x"}, {"onProgress", {{"__channel", 1}}}});
  download->wait();
  EXPECT_EQ(download->error()->find("invalid args `url` for command `download_release`"), 0u);
  // The url is read before the channel, so no progress can have been sent.
  EXPECT_TRUE(download->channel_messages().empty());
}

TEST(DownloadCommand, ReportsProgressAndTheFailedStatus) {
  http::testing::TestServer server;
  auto call = dispatch("download_release",
                       {{"url", server.url("/status/404")}, {"destPath", "/tmp/never"}, {"onProgress", {{"__channel", 7}}}});
  call->wait();
  EXPECT_EQ(call->error(), "Download failed (404 Not Found)");
  // Even a download that fails on its status reports progress once, with all three numbers at
  // zero, before the rejection.
  EXPECT_EQ(call->channel_messages(), (std::vector<nlohmann::json>{{{"loaded", 0}, {"total", 0}, {"percent", 0}}}));
}

}  // namespace
}  // namespace vorq::lib
