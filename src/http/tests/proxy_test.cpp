/*
 * Sends requests through real and scripted proxies and checks which route produced the outcome and
 * when a failed proxied attempt is repeated directly. Most tests start a proxy, hand its URL to
 * use_proxy, send to the test server and then compare the answer, the proxy's request count and
 * the last log entry. Safe methods, methods that may change data, refused tunnels and cancelled
 * sends each have their own retry rule here. The last test leaves the executor out and drives an
 * HttpClient by itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "executor_fixture.h"
#include "loopback.h"

namespace vorq::http::testing {
namespace {

using namespace std::chrono_literals;
using ProxiedSend = ExecutorFixture;

// Builds a GET with the proxy flag on; tests that need another method, a body or no proxy change
// the copy. Logging is on because the tests read the route of the final attempt from log().back().
SendArgs proxied_get(const std::string& url) {
  SendArgs args;
  args.request_id = "p1";
  args.method = "GET";
  args.url = url;
  args.use_system_proxy = true;
  args.log_request = true;
  return args;
}

TEST_F(ProxiedSend, GoesThroughTinyproxy) {
  TinyProxy proxy;
  use_proxy(proxy.url());
  // The server echoes the headers it received, so the Via header that the proxy adds proves the
  // path the request took.
  const ResponseInfo info = response(send(proxied_get(server_.public_url("/echo"))));
  const auto via = echoed(info, "Via");
  ASSERT_EQ(via.size(), 1u);
  EXPECT_NE(via[0].find("tinyproxy"), std::string::npos);
  EXPECT_TRUE(log().back().via_proxy);
}

TEST_F(ProxiedSend, GoesThroughMicrosocks) {
  MicroSocks proxy;
  use_proxy(proxy.url());
  EXPECT_EQ(response(send(proxied_get(server_.public_url("/echo")))).status, 200);
  EXPECT_TRUE(log().back().via_proxy);
}

TEST_F(ProxiedSend, PrivateHostsAndSendsWithoutTheFlagGoDirectly) {
  ScriptedProxy proxy(502);
  use_proxy(proxy.url());
  // Either condition alone is enough to go directly: this send has the flag but a private host,
  // the next has a public host but no flag.
  EXPECT_EQ(response(send(proxied_get(server_.url("/echo")))).status, 200);
  auto unflagged = proxied_get(server_.public_url("/echo"));
  unflagged.use_system_proxy = false;
  EXPECT_EQ(response(send(unflagged)).status, 200);
  EXPECT_EQ(proxy.requests(), 0);
  EXPECT_FALSE(log().back().via_proxy);
}

TEST_F(ProxiedSend, RetriesDirectlyAfterProxyFailureAnswersAndDroppedConnections) {
  // A GET can be repeated without harm, so each of these outcomes is followed by a direct try.
  // Status 200 without a Via header shows that the answer came from the server itself.
  for (int status : {502, 503, 504, 407, 408, 0}) {
    ScriptedProxy proxy(status);
    use_proxy(proxy.url());
    const ResponseInfo info = response(send(proxied_get(server_.public_url("/echo"))));
    EXPECT_EQ(info.status, 200) << status;
    EXPECT_TRUE(echoed(info, "Via").empty()) << status;
    EXPECT_EQ(proxy.requests(), 1) << status;
    EXPECT_FALSE(log().back().via_proxy) << status;
  }
}

TEST_F(ProxiedSend, RequestsThatMayChangeDataAreRetriedOnlyWhenTheyCannotHaveArrived) {
  // Plays the destination of the direct try, so that its request count tells whether one was made.
  // The body "direct" is six bytes, as Content-Length says.
  ScriptedProxy origin("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\ndirect");
  // Takes the port from behind the last colon of the origin's URL and joins it to the mapped IPv6
  // form of loopback. A plain loopback host would count as private and skip the proxy.
  const std::string url = "http://[::ffff:127.0.0.1]:" + origin.url().substr(origin.url().rfind(':') + 1) + "/apply";
  struct Case {
    int proxy_status;  // 0: the proxy drops the connection after reading the request
    bool retried;
  };
  // The proxy may have handed the request on before a 502, 503, 504, 408
  // or a dropped connection; a 407 is its own refusal.
  const std::vector<Case> cases = {{502, false}, {503, false}, {504, false}, {408, false}, {0, false}, {407, true}};
  for (const std::string method : {"POST", "PATCH"}) {
    for (const Case& item : cases) {
      const std::string label = method + " " + std::to_string(item.proxy_status);
      // The origin lives through all twelve rounds, so each round measures the difference from
      // here; the proxy is new in each round and starts at zero.
      const int direct_before = origin.requests();
      ScriptedProxy proxy(item.proxy_status);
      use_proxy(proxy.url());
      auto args = proxied_get(url);
      args.method = method;
      args.body = "once";
      const SendResult result = send(args);
      EXPECT_EQ(proxy.requests(), 1) << label;
      EXPECT_EQ(origin.requests() - direct_before, item.retried ? 1 : 0) << label;
      // With 407 the proxy and the origin each see one request and the body is "direct". With 502
      // the origin sees none and the 502 itself is the result. With 0 there is no answer to pass
      // on, only a network error.
      if (item.retried) EXPECT_EQ(response(result).body, "direct") << label;
      else if (item.proxy_status != 0) EXPECT_EQ(response(result).status, item.proxy_status) << label;
      else EXPECT_EQ(error(result).substr(0, 13), "NetworkError:") << label;
    }
  }
  // A proxy that cannot be reached never had the request.
  use_proxy("http://127.0.0.1:" + std::to_string(free_port()));
  auto args = proxied_get(url);
  args.method = "PATCH";
  const int direct_before = origin.requests();
  EXPECT_EQ(response(send(args)).body, "direct");
  EXPECT_EQ(origin.requests() - direct_before, 1);
}

TEST_F(ProxiedSend, ARequestWhoseTunnelTheProxyRefusedIsRetriedDirectly) {
  // The direct try's TLS handshake meets a peer that speaks no TLS; what
  // counts is that it was made.
  ScriptedProxy origin(std::string("not tls"));
  const std::string url = "https://[::ffff:127.0.0.1]:" + origin.url().substr(origin.url().rfind(':') + 1) + "/apply";
  // For an https URL the client first asks the proxy for a tunnel with CONNECT. A 502 to that
  // means the PATCH itself was never sent, so a direct try is allowed here, unlike for the same
  // status over plain http.
  ScriptedProxy proxy(502);
  use_proxy(proxy.url());
  auto args = proxied_get(url);
  args.method = "PATCH";
  args.body = "once";
  EXPECT_EQ(error(send(args)).substr(0, 35), "NetworkError: error sending request");
  EXPECT_EQ(proxy.requests(), 1);
  EXPECT_EQ(origin.requests(), 1);
}

TEST_F(ProxiedSend, OtherProxyAnswersAreFinal) {
  // Unlike 502, a 500 does not lead to a direct try. The body "proxied" checked below is the
  // scripted proxy's own.
  ScriptedProxy proxy(500);
  use_proxy(proxy.url());
  const ResponseInfo info = response(send(proxied_get(server_.public_url("/echo"))));
  EXPECT_EQ(info.status, 500);
  EXPECT_EQ(info.body, "proxied");
  EXPECT_TRUE(log().back().via_proxy);
}

TEST_F(ProxiedSend, AFailedDirectRetryIsTheOutcome) {
  ScriptedProxy proxy(502);
  use_proxy(proxy.url());
  // Nothing is expected to listen on this port, so the direct try cannot connect. The caller gets
  // that failure and not the proxy's 502.
  const std::string unreachable = "http://[::ffff:127.0.0.1]:" + std::to_string(free_port()) + "/x";
  EXPECT_EQ(error(send(proxied_get(unreachable))).substr(0, 37), "NetworkError: error sending request f");
  EXPECT_EQ(proxy.requests(), 1);
}

TEST_F(ProxiedSend, FailuresOtherThanNetworkErrorsAreNotRetried) {
  ScriptedProxy proxy(0);
  use_proxy(proxy.url());
  auto args = proxied_get(server_.public_url("/echo"));
  // The form cannot be built from this part, so the send fails before it contacts the proxy, whose
  // count stays 0.
  args.multipart_parts = std::vector<MultipartPartPayload>{{"file", "f", std::nullopt, std::string(""), std::nullopt}};
  EXPECT_EQ(error(send(args)), "Multipart file path is missing");
  EXPECT_EQ(proxy.requests(), 0);
}

TEST_F(ProxiedSend, ACancelledProxiedAttemptIsNotRetried) {
  TinyProxy proxy;
  use_proxy(proxy.url());
  auto args = proxied_get(server_.public_url("/gated"));
  std::promise<SendResult> done;
  // The callback holds a reference to the promise, so the test must not end before it has run; the
  // wait on the future sees to that.
  executor().send(args, [&done](SendResult result) { done.set_value(std::move(result)); });
  while (server_.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  // By now the request has passed the proxy and is held at the gate, so the cancel hits an attempt
  // that is under way.
  registry_.cancel(args.request_id);
  EXPECT_EQ(error(done.get_future().get()), "RequestCancelled");
  // Lets the waiting handler finish. The count of 1 shows that no direct try reached the server
  // after the cancel.
  server_.open_gate();
  EXPECT_EQ(server_.gated_hits(), 1);
}

TEST(DirectClient, IgnoresTheProxyVariables) {
  TestServer server;
  ScriptedProxy proxy(502);
  for (const char* name : {"HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}) ::setenv(name, proxy.url().c_str(), 1);
  TransferLoop loop;
  // Created and started while the variables are set, so it could pick them up at either point. If
  // it did, the outcome would be the proxy's 502.
  HttpClient direct(loop, "");
  std::promise<ClientOutcome> done;
  ClientRequest request;
  request.url = server.public_url("/echo");
  direct.start(std::move(request), nullptr,
               [&done](ClientOutcome outcome) { done.set_value(std::move(outcome)); });
  const ClientOutcome outcome = done.get_future().get();
  // Cleared before the assertions, because a failing ASSERT leaves the test at once and the
  // variables would stay set for later tests in this process.
  for (const char* name : {"HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}) ::unsetenv(name);
  ASSERT_TRUE(std::holds_alternative<ClientResponse>(outcome));
  EXPECT_EQ(std::get<ClientResponse>(outcome).status, 200);
  EXPECT_EQ(proxy.requests(), 0);
}

}  // namespace
}  // namespace vorq::http::testing
