#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "http/client_types.h"

namespace vorq::http {

// Request id → cancel flag of the send running under that id. The lock is
// held only to insert, remove, or look up and set a flag.
//
// A send registers from its task, which may start after the page's cancel
// of it has already run on the event loop. A cancel of an id not registered
// yet is therefore remembered, and a send that registers that id soon after
// starts cancelled. These early cancels are bounded in time and number, so
// cancels of ids that never come cannot grow the registry.
class CancelRegistry {
 public:
  using Clock = std::chrono::steady_clock;

  // How long an early cancel waits for its send, and how many wait at once
  // (the oldest is forgotten first).
  static constexpr std::chrono::seconds kEarlyCancelLifetime{60};
  static constexpr std::size_t kMaxEarlyCancels = 1024;

  // `now` is the clock early cancels age by; tests pass their own.
  explicit CancelRegistry(std::function<Clock::time_point()> now = &Clock::now) : now_(std::move(now)) {}

  // Registers a fresh flag under `id`, replacing one already there, and
  // answers it. The flag starts set when `id` was cancelled early.
  [[nodiscard]] CancelFlag add(const std::string& id);
  // Removes the entry of `id`, whichever flag it holds now.
  void remove(const std::string& id);
  // Sets the flag registered under `id`; an id not registered is remembered
  // as an early cancel.
  void cancel(const std::string& id);

 private:
  struct EarlyCancel {
    std::string id;
    Clock::time_point at;
  };

  void forget_expired_early_cancels(Clock::time_point now);

  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::unordered_map<std::string, CancelFlag> flags_;
  std::list<EarlyCancel> early_;  // oldest first
  std::unordered_map<std::string, std::list<EarlyCancel>::iterator> early_by_id_;
};

// The process-wide registry, created on first use and kept until exit.
[[nodiscard]] CancelRegistry& cancel_registry();

}  // namespace vorq::http
