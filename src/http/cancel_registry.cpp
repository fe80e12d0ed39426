#include "http/cancel_registry.h"

#include <memory>

namespace vorq::http {

CancelFlag CancelRegistry::add(const std::string& id) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  flags_[id] = flag;
  return flag;
}

void CancelRegistry::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  flags_.erase(id);
}

void CancelRegistry::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (auto found = flags_.find(id); found != flags_.end()) found->second->store(true);
}

CancelRegistry& cancel_registry() {
  static CancelRegistry* registry = new CancelRegistry();
  return *registry;
}

}  // namespace vorq::http
