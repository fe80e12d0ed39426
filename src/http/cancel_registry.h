#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "http/client_types.h"

namespace vorq::http {

// The longest request id taken, in bytes. Ids are UUIDs (36 characters); a
// bound keeps remembered ids small.
inline constexpr std::size_t kMaxRequestIdBytes = 128;

// The error text for an id longer than kMaxRequestIdBytes, or nothing.
[[nodiscard]] std::optional<std::string> request_id_refusal(std::string_view id);

namespace detail {

// Ids remembered for a while: each is forgotten after `lifetime`, and past
// `capacity` the oldest goes first, so the set never grows without bound.
class RecentIds {
 public:
  using Clock = std::chrono::steady_clock;

  RecentIds(std::chrono::seconds lifetime, std::size_t capacity) : lifetime_(lifetime), capacity_(capacity) {}

  // Remembers `id` as of `now` (again, if it was already there).
  void add(const std::string& id, Clock::time_point now);
  // Forgets `id`; true when it was remembered and had not expired.
  bool take(const std::string& id, Clock::time_point now);
  [[nodiscard]] bool contains(const std::string& id, Clock::time_point now);

 private:
  struct Entry {
    std::string id;
    Clock::time_point at;
  };

  void forget_expired(Clock::time_point now);

  std::chrono::seconds lifetime_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // oldest first
  std::unordered_map<std::string, std::list<Entry>::iterator> by_id_;
};

}  // namespace detail

// Request id → cancel flag of the send running under that id. The lock is
// held only to insert, remove, or look up and set a flag.
//
// A send registers from its task, which may start after the page's cancel
// of it has already run on the event loop. A cancel of an id not registered
// yet is therefore remembered, and a send that registers that id soon after
// starts cancelled. A cancel that comes after its send has ended changes
// nothing: the ids of sends that ended lately are remembered too, so such a
// cancel is not taken for an early one (the same id may be sent again). The
// event loop announces each send as the page asks for it, so a cancel that
// follows a new send of an ended id is that send's early cancel.
// Both kinds of ids are bounded in time and number, so cancels of ids that
// never come cannot grow the registry.
class CancelRegistry {
 public:
  using Clock = std::chrono::steady_clock;

  // How long an early cancel waits for its send, and how many wait at once
  // (the oldest is forgotten first).
  static constexpr std::chrono::seconds kEarlyCancelLifetime{60};
  static constexpr std::size_t kMaxEarlyCancels = 1024;
  // How long, and how many of, the ids of ended sends are remembered. A
  // late cancel comes within moments of its send's answer; a busy runner
  // may end many sends a minute.
  static constexpr std::chrono::seconds kEndedSendLifetime{60};
  static constexpr std::size_t kMaxEndedSends = 4096;

  // `now` is the clock remembered ids age by; tests pass their own.
  explicit CancelRegistry(std::function<Clock::time_point()> now = &Clock::now) : now_(std::move(now)) {}

  // Registers a fresh flag under `id`, replacing one already there, and
  // answers it. The flag starts set when `id` was cancelled early.
  [[nodiscard]] CancelFlag add(const std::string& id);
  // Tells that a send under `id` has been asked for and will register
  // soon: a cancel of `id` from now on is this send's, not a late one of a
  // send that ended before. Ids longer than kMaxRequestIdBytes are ignored.
  void announce(const std::string& id);
  // Removes the entry of `id`, whichever flag it holds now, and remembers
  // that a send under `id` has ended.
  void remove(const std::string& id);
  // Sets the flag registered under `id`. An id whose send ended lately is
  // left alone; any other id not registered is remembered as an early
  // cancel. Ids longer than kMaxRequestIdBytes are ignored.
  void cancel(const std::string& id);

 private:
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::unordered_map<std::string, CancelFlag> flags_;
  detail::RecentIds early_{kEarlyCancelLifetime, kMaxEarlyCancels};
  detail::RecentIds ended_{kEndedSendLifetime, kMaxEndedSends};
};

// The process-wide registry, created on first use and kept until exit.
[[nodiscard]] CancelRegistry& cancel_registry();

}  // namespace vorq::http
