/*
 * Matches cancels to sends by id, whichever comes first. Registering a send takes its id out of
 * both remembered sets, and removing it puts the id among the ended ones. A cancel looks for a
 * running flag first, then for an ended send, and only then counts as early.
 */
#include "http/cancel_registry.h"

#include <memory>

namespace vorq::http {

std::optional<std::string> request_id_refusal(std::string_view id) {
  if (id.size() <= kMaxRequestIdBytes) return std::nullopt;
  return "Invalid request id: longer than " + std::to_string(kMaxRequestIdBytes) + " bytes";
}

namespace detail {

void RecentIds::add(const std::string& id, Clock::time_point now) {
  forget_expired(now);
  // An id already there is taken out before the capacity test, so renewing it never pushes out
  // another.
  if (auto found = by_id_.find(id); found != by_id_.end()) {
    entries_.erase(found->second);
    by_id_.erase(found);
  }
  if (entries_.size() == capacity_) {
    by_id_.erase(entries_.front().id);
    entries_.pop_front();
  }
  by_id_.emplace(id, entries_.insert(entries_.end(), Entry{id, now}));
}

bool RecentIds::take(const std::string& id, Clock::time_point now) {
  forget_expired(now);
  const auto found = by_id_.find(id);
  if (found == by_id_.end()) return false;
  entries_.erase(found->second);
  by_id_.erase(found);
  return true;
}

bool RecentIds::contains(const std::string& id, Clock::time_point now) {
  forget_expired(now);
  return by_id_.contains(id);
}

void RecentIds::forget_expired(Clock::time_point now) {
  // Entries stand in order of time, so the loop stops at the first one young enough. An entry
  // exactly lifetime_ old has expired.
  while (!entries_.empty() && now - entries_.front().at >= lifetime_) {
    by_id_.erase(entries_.front().id);
    entries_.pop_front();
  }
}

}  // namespace detail

CancelFlag CancelRegistry::add(const std::string& id) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  // Running again: a cancel from now on is this send's.
  (void)ended_.take(id, now);
  // Taking the early cancel uses it up, so a later send of the same id starts uncancelled.
  auto flag = std::make_shared<std::atomic<bool>>(early_.take(id, now));
  flags_[id] = flag;
  return flag;
}

void CancelRegistry::announce(const std::string& id) {
  if (request_id_refusal(id)) return;
  std::lock_guard lock(mutex_);
  (void)ended_.take(id, now_());
}

void CancelRegistry::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  flags_.erase(id);
  if (!request_id_refusal(id)) ended_.add(id, now_());
}

void CancelRegistry::cancel(const std::string& id) {
  if (request_id_refusal(id)) return;
  std::lock_guard lock(mutex_);
  if (auto found = flags_.find(id); found != flags_.end()) {
    found->second->store(true);
    return;
  }
  const Clock::time_point now = now_();
  if (ended_.contains(id, now)) return;
  // A repeated early cancel keeps its first time and so does not wait longer.
  if (!early_.contains(id, now)) early_.add(id, now);
}

CancelRegistry& cancel_registry() {
  static CancelRegistry* registry = new CancelRegistry();
  return *registry;
}

}  // namespace vorq::http
