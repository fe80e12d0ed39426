#include "http/cancel_registry.h"

#include <memory>

namespace vorq::http {

CancelFlag CancelRegistry::add(const std::string& id) {
  std::lock_guard lock(mutex_);
  forget_expired_early_cancels(now_());
  bool cancelled_early = false;
  if (auto early = early_by_id_.find(id); early != early_by_id_.end()) {
    early_.erase(early->second);
    early_by_id_.erase(early);
    cancelled_early = true;
  }
  auto flag = std::make_shared<std::atomic<bool>>(cancelled_early);
  flags_[id] = flag;
  return flag;
}

void CancelRegistry::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  flags_.erase(id);
}

void CancelRegistry::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (auto found = flags_.find(id); found != flags_.end()) {
    found->second->store(true);
    return;
  }
  const Clock::time_point now = now_();
  forget_expired_early_cancels(now);
  if (early_by_id_.contains(id)) return;
  if (early_.size() == kMaxEarlyCancels) {
    early_by_id_.erase(early_.front().id);
    early_.pop_front();
  }
  early_by_id_.emplace(id, early_.insert(early_.end(), EarlyCancel{id, now}));
}

void CancelRegistry::forget_expired_early_cancels(Clock::time_point now) {
  while (!early_.empty() && now - early_.front().at >= kEarlyCancelLifetime) {
    early_by_id_.erase(early_.front().id);
    early_.pop_front();
  }
}

CancelRegistry& cancel_registry() {
  static CancelRegistry* registry = new CancelRegistry();
  return *registry;
}

}  // namespace vorq::http
