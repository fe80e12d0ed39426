#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// The client's public address for the request log, asked of an echo
// service and kept for a minute per route.
namespace vorq::request_log {

// The HTTP client a request goes through.
enum class Route { kDirect, kProxy };

// GETs the echo service (the build setting kIpEchoUrl) over the route and
// answers the body as text, whatever the status; nothing when the request
// or reading its body failed. The HTTP module supplies it.
using EchoFetch = std::function<std::optional<std::string>(Route)>;

// One remembered address, used only for its own route and only while it is
// younger than a minute. A successful lookup over either route replaces it;
// a failed one leaves it. The lock is never held during a lookup.
class EgressIpCache {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit EgressIpCache(Clock clock = &std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // The trimmed address the echo service gave, or nothing when the lookup
  // failed, answered nothing but white space, or a private or local address.
  std::optional<std::string> resolve(Route route, const EchoFetch& fetch);

 private:
  struct Cached {
    std::string address;
    std::chrono::steady_clock::time_point fetched_at;
    Route route;
  };

  std::optional<std::string> fresh_address(Route route);

  Clock clock_;
  std::mutex mutex_;
  std::optional<Cached> cached_;
};

// resolve() on the process-wide cache.
std::optional<std::string> resolve_egress_ip(Route route, const EchoFetch& fetch);

}  // namespace vorq::request_log
