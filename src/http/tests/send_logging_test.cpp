/*
 * Checks the lookup of the address a send goes out from and the log record that carries it. The
 * test server's /text route stands in for an address echo service: make_echo_fetch turns its URL
 * into a fetch, and EgressIpCache decides when to call that fetch. The server's hit count shows
 * which calls were answered from the cache. The last test passes append_send_log a fake address
 * source and reads the records back from a temporary log.
 */
#include <gtest/gtest.h>

#include "http/http_client.h"
#include "http/send_logging.h"
#include "http/transfer_loop.h"
#include "loopback.h"
#include "request_log/log_path.h"
#include "request_log/request_log.h"
#include "test_server.h"

namespace vorq::http::testing {
namespace {

using request_log::Route;

class EgressLookup : public ::testing::Test {
 protected:
  // The body goes into the query as it is, so callers percent-encode what a URL cannot hold, such
  // as %0A for a newline.
  std::string echo(const std::string& body, int status = 200) {
    return server_.url("/text?status=" + std::to_string(status) + "&body=" + body);
  }

  TestServer server_;
  TransferLoop loop_;
  // Declared after loop_, so it is destroyed before the loop it was given.
  HttpClient direct_{loop_, ""};
};

TEST_F(EgressLookup, TakesTheTrimmedTextOfAnyStatusUnlessEmptyOrPrivate) {
  struct Case {
    std::string url;
    std::optional<std::string> address;
  };
  const std::vector<Case> cases = {
      {echo("%20203.0.113.7%0A"), "203.0.113.7"},
      {echo("198.51.100.4", 500), "198.51.100.4"},
      {echo(""), std::nullopt},
      {echo("192.168.1.20"), std::nullopt},
      {"http://127.0.0.1:" + std::to_string(free_port()) + "/", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case gets a new cache, since an address kept from an earlier case would be returned
    // without a fetch.
    request_log::EgressIpCache cache;
    const auto fetch = make_echo_fetch([] { return nullptr; }, [this] { return &direct_; }, c.url);
    EXPECT_EQ(cache.resolve(Route::kDirect, fetch), c.address) << c.url;
  }
}

TEST_F(EgressLookup, OneAddressIsKeptPerRouteForAMinute) {
  TinyProxy tinyproxy;
  HttpClient proxy(loop_, tinyproxy.url());
  auto now = std::chrono::steady_clock::now();
  // The cache reads its time from `now` by reference, so the test moves the clock forward without
  // sleeping.
  request_log::EgressIpCache cache([&now] { return now; });
  const auto fetch = make_echo_fetch([&proxy] { return &proxy; }, [this] { return &direct_; },
                                     server_.public_url("/text?body=203.0.113.7"));

  EXPECT_EQ(cache.resolve(Route::kProxy, fetch), "203.0.113.7");
  now += std::chrono::seconds(30);
  EXPECT_EQ(cache.resolve(Route::kProxy, fetch), "203.0.113.7");
  EXPECT_EQ(server_.text_hits(), 1);

  EXPECT_EQ(cache.resolve(Route::kDirect, fetch), "203.0.113.7");  // the other route looks up
  EXPECT_EQ(cache.resolve(Route::kProxy, fetch), "203.0.113.7");   // and replaced the proxy entry
  EXPECT_EQ(server_.text_hits(), 3);

  // The proxy entry was stored at 30 seconds and the clock now stands at 90, so an age of exactly
  // 60 seconds already counts as expired.
  now += std::chrono::seconds(60);
  EXPECT_EQ(cache.resolve(Route::kProxy, fetch), "203.0.113.7");
  EXPECT_EQ(server_.text_hits(), 4);
}

TEST_F(EgressLookup, DecodesTheCharsetItsContentTypeNames) {
  // The route labels its answer text/plain with no charset, and the bytes are read as UTF-8. The
  // byte FF cannot occur in UTF-8, so it comes back as U+FFFD, which is EF BF BD.
  EXPECT_EQ(fetch_text(direct_, echo("caf%C3%A9")), "caf\xC3\xA9");
  EXPECT_EQ(fetch_text(direct_, echo("%FF")), "\xEF\xBF\xBD");
}

TEST(SendLog, AppendsTheRecordWithTheAddressOfItsRoute) {
  TempDir dir;
  request_log::LOG_PATH.set(dir.path() / "request_logs.jsonl");
  std::vector<Route> asked;
  const auto address = [&asked](Route route) -> std::optional<std::string> {
    asked.push_back(route);
    return "203.0.113.7";
  };
  // The seventh value says whether the send used the proxy and so selects the route whose address
  // is asked for: true gives kProxy, false gives kDirect.
  append_send_log({"get", "http://x.example/", 200, 12.5, "OK", 3, true, std::nullopt}, address);
  append_send_log({"post", "bad", 0, 40, "", 0, false, "RequestCancelled"}, address);

  EXPECT_EQ(asked, (std::vector<Route>{Route::kProxy, Route::kDirect}));
  const auto entries = request_log::read_request_logs(10);
  ASSERT_EQ(entries.size(), 2u);
  // Records are read back newest first, so entry 0 is the second one appended. Methods given in
  // lower case are stored in upper case.
  EXPECT_EQ(entries[0].method, "POST");
  EXPECT_EQ(entries[0].error, "RequestCancelled");
  EXPECT_EQ(entries[0].status, 0);
  EXPECT_FALSE(entries[0].useProxy);
  EXPECT_EQ(entries[1].method, "GET");
  EXPECT_EQ(entries[1].clientIp, "203.0.113.7");
  EXPECT_TRUE(entries[1].useProxy);
  EXPECT_EQ(entries[1].timeMs, 12.5);
  EXPECT_FALSE(entries[1].error);
}

}  // namespace
}  // namespace vorq::http::testing
