#pragma once

#include <mutex>
#include <optional>

namespace vorq::util {

// A process-wide value that is set at most once and then only read: the
// first value stored wins, and readers on any thread see nothing or it.
template <class T>
class SetOnce {
 public:
  // Answers true when this call stored the value.
  bool set(T value) {
    bool stored = false;
    std::call_once(once_, [&] {
      std::lock_guard lock(read_mutex_);
      value_ = std::move(value);
      stored = true;
    });
    return stored;
  }

  std::optional<T> get() const {
    std::lock_guard lock(read_mutex_);
    return value_;
  }

 private:
  std::once_flag once_;
  mutable std::mutex read_mutex_;
  std::optional<T> value_;
};

}  // namespace vorq::util
