/*
 * Checks which replies the address cache accepts, how long it reuses one and what a failed lookup
 * does to it. A fake echo service counts the lookups, which shows whether an answer came from the
 * cache or from a new fetch. A hand-moved clock makes the one-minute limit exact without waiting.
 */
#include "request_log/egress_ip.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorq::request_log {
namespace {

using namespace std::chrono_literals;

// An echo service that answers a fixed body and records each lookup.
struct FakeEcho {
  std::optional<std::string> body;
  std::vector<Route> lookups;

  // The returned function points back at this object, which must outlive it. It reads body at each
  // call, so a test can change the reply between lookups.
  EchoFetch fetch() {
    return [this](Route route) {
      lookups.push_back(route);
      return body;
    };
  }
};

struct FakeClock {
  // Moving this forward ages the cache's entry, because the clock function reads it through the
  // object's address.
  std::chrono::steady_clock::time_point now{};
  EgressIpCache::Clock clock() {
    return [this] { return now; };
  }
};

TEST(EgressIp, TakesTheTrimmedReplyUnlessItIsEmptyOrPrivate) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {" 203.0.113.7 \n", "203.0.113.7"},
      {"2001:db8::7", "2001:db8::7"},
      {"", std::nullopt},
      {" \r\n", std::nullopt},
      {"192.168.1.20", std::nullopt},
      {"localhost", std::nullopt},
      {std::nullopt, std::nullopt},  // the request failed
  };
  for (const auto& [reply, address] : cases) {
    FakeEcho echo{reply, {}};
    // A new cache for each case keeps an accepted address from answering the next one.
    EgressIpCache cache;
    EXPECT_EQ(cache.resolve(Route::kDirect, echo.fetch()), address) << reply.value_or("(failed)");
  }
}

TEST(EgressIp, KeepsOneAddressForItsRouteForAMinute) {
  FakeEcho echo{"203.0.113.7", {}};
  FakeClock clock;
  EgressIpCache cache(clock.clock());

  EXPECT_EQ(cache.resolve(Route::kProxy, echo.fetch()), "203.0.113.7");
  clock.now += 30s;
  EXPECT_EQ(cache.resolve(Route::kProxy, echo.fetch()), "203.0.113.7");
  EXPECT_EQ(echo.lookups, std::vector{Route::kProxy}) << "reused after 30 s";

  // The age is now 30 s + 29.999 s = 59.999 s; the 1 ms added below brings it to exactly 60 s.
  clock.now += 29s + 999ms;
  (void)cache.resolve(Route::kProxy, echo.fetch());
  EXPECT_EQ(echo.lookups.size(), 1U) << "still fresh just under 60 s";
  clock.now += 1ms;
  (void)cache.resolve(Route::kProxy, echo.fetch());
  EXPECT_EQ(echo.lookups.size(), 2U) << "looked up again at 60 s";

  // A direct lookup replaces the proxy route's address.
  echo.body = "198.51.100.2";
  EXPECT_EQ(cache.resolve(Route::kDirect, echo.fetch()), "198.51.100.2");
  echo.body = "203.0.113.9";
  // No time has passed since the last proxy lookup, so the fourth fetch happens only because the
  // direct address took the single slot.
  EXPECT_EQ(cache.resolve(Route::kProxy, echo.fetch()), "203.0.113.9");
  EXPECT_EQ(echo.lookups, (std::vector{Route::kProxy, Route::kProxy, Route::kDirect, Route::kProxy}));
}

TEST(EgressIp, AFailedLookupLeavesTheCacheAsItWas) {
  FakeEcho echo{"203.0.113.7", {}};
  FakeClock clock;
  EgressIpCache cache(clock.clock());
  (void)cache.resolve(Route::kDirect, echo.fetch());

  echo.body = std::nullopt;
  EXPECT_EQ(cache.resolve(Route::kProxy, echo.fetch()), std::nullopt);
  // A private address arrives as a successful reply but is turned down before anything is stored.
  echo.body = "10.0.0.1";
  EXPECT_EQ(cache.resolve(Route::kProxy, echo.fetch()), std::nullopt);
  EXPECT_EQ(cache.resolve(Route::kProxy, echo.fetch()), std::nullopt) << "failures are not cached";
  // One direct lookup and three failed proxy lookups make 4.
  EXPECT_EQ(echo.lookups.size(), 4U);

  EXPECT_EQ(cache.resolve(Route::kDirect, echo.fetch()), "203.0.113.7") << "the direct entry survived";
  EXPECT_EQ(echo.lookups.size(), 4U);
}

}  // namespace
}  // namespace vorq::request_log
