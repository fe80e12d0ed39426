/*
 * Answers a route's address from the cache while it is fresh, and otherwise fetches, trims and
 * vets a new one before storing it.
 */
#include "request_log/egress_ip.h"

#include "util/private_host.h"
#include "util/white_space.h"

namespace vorq::request_log {

namespace {

constexpr std::chrono::seconds kMaxAge{60};

EgressIpCache EGRESS_IP_CACHE;

}  // namespace

std::optional<std::string> EgressIpCache::fresh_address(Route route) {
  std::lock_guard lock(mutex_);
  if (!cached_ || cached_->route != route) return std::nullopt;
  // An entry exactly 60 s old is already stale.
  if (clock_() - cached_->fetched_at >= kMaxAge) return std::nullopt;
  return cached_->address;
}

std::optional<std::string> EgressIpCache::resolve(Route route, const EchoFetch& fetch) {
  if (auto address = fresh_address(route)) return address;

  // The mutex is free here, so two callers that both miss may both fetch, and the later store
  // wins.
  std::optional<std::string> body = fetch(route);
  if (!body) return std::nullopt;
  std::string address(util::trim_white_space(*body));
  if (address.empty() || util::is_private_or_local_host(address)) return std::nullopt;

  std::lock_guard lock(mutex_);
  cached_ = Cached{address, clock_(), route};
  return address;
}

std::optional<std::string> resolve_egress_ip(Route route, const EchoFetch& fetch) {
  return EGRESS_IP_CACHE.resolve(route, fetch);
}

}  // namespace vorq::request_log
