#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "response_display/records.h"

// The response-display store as the five commands see it: every command
// reads the whole file, changes it and writes it back under one lock, and
// nothing is kept in memory between commands.
namespace vorq::response_display {

enum class StoreError { kPathNotInitialized, kLockPoisoned };

// The text a command rejects with.
std::string_view error_text(StoreError error);

// A mutex around each whole read-modify-write. A change that ends with an
// exception may have left the file half-done, so the lock then refuses all
// later work for the rest of the process.
class StoreLock {
 public:
  // Runs `work` holding the lock. Answers false, without running it, once
  // the lock is poisoned; an exception from `work` poisons it and passes on.
  [[nodiscard]] bool run(const std::function<void()>& work);

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
};

// The lock of this process's store.
inline StoreLock STORE_LOCK;

// The commands on one store file. Without a path (before the start-up hook
// has set it) nothing is read or written.
class ResponseDisplayStore {
 public:
  ResponseDisplayStore(std::optional<std::filesystem::path> path, StoreLock& lock)
      : path_(std::move(path)), lock_(lock) {}

  [[nodiscard]] std::optional<StoreError> set(const std::string& key, ResponseDisplayEntry entry);
  // Marks a stored key as the most recently used; writes nothing otherwise.
  [[nodiscard]] std::optional<StoreError> touch(const std::string& key);
  [[nodiscard]] std::optional<StoreError> clear(const std::string& key);
  // A copy of the key's entry, without promoting it; nothing when absent,
  // without a path or with a poisoned lock.
  std::optional<ResponseDisplayEntry> get(const std::string& key);
  // The whole store; empty without a path or with a poisoned lock.
  ResponseDisplaySnapshot load();

 private:
  // Reads the file, lets `change` edit the store and writes it back when
  // `change` answers true, all under the lock.
  [[nodiscard]] std::optional<StoreError> update(const std::function<bool(DisplayStore&)>& change);

  std::optional<std::filesystem::path> path_;
  StoreLock& lock_;
};

// The store of this process: the file at STORE_PATH under STORE_LOCK.
ResponseDisplayStore process_display_store();

}  // namespace vorq::response_display
