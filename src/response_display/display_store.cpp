/*
 * Runs each store command as one locked pass over the store file. set, touch and clear go through
 * update, which reads the file, applies a small edit and writes the result back if the edit asks
 * for it. get and load take the same lock but only read. A missing path is checked before the lock
 * is taken, so it is reported even when the lock is poisoned.
 */
#include "response_display/display_store.h"

#include "response_display/store_file.h"
#include "response_display/store_path.h"
#include "response_display/store_updates.h"

namespace vorq::response_display {

std::string_view error_text(StoreError error) {
  switch (error) {
    case StoreError::kPathNotInitialized: return "Response display store path not initialized";
    case StoreError::kLockPoisoned: return "Response display store lock poisoned";
  }
  return "Response display store error";
}

// The flag is tested and set only with the mutex held, so a thread that was waiting while `work`
// failed sees the poisoning and does not run.
bool StoreLock::run(const std::function<void()>& work) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return false;
  try {
    work();
  } catch (...) {
    poisoned_ = true;
    throw;
  }
  return true;
}

// Nullopt means that the pass ran. The outcome of write_store is not part of the answer.
std::optional<StoreError> ResponseDisplayStore::update(const std::function<bool(DisplayStore&)>& change) {
  if (!path_) return StoreError::kPathNotInitialized;
  const bool ran = lock_.run([&] {
    DisplayStore store = read_store(*path_);
    if (change(store)) write_store(*path_, store);
  });
  if (!ran) return StoreError::kLockPoisoned;
  return std::nullopt;
}

// The entry can be moved out of the capture because update calls the change at most once.
std::optional<StoreError> ResponseDisplayStore::set(const std::string& key, ResponseDisplayEntry entry) {
  return update([&](DisplayStore& store) {
    apply_set(store, key, std::move(entry));
    return true;
  });
}

std::optional<StoreError> ResponseDisplayStore::touch(const std::string& key) {
  return update([&](DisplayStore& store) {
    // Answering false skips the write, so an unknown key leaves the file as it was.
    if (!store.entries.contains(key)) return false;
    promote_key(store.order, key);
    return true;
  });
}

std::optional<StoreError> ResponseDisplayStore::clear(const std::string& key) {
  return update([&](DisplayStore& store) {
    apply_clear(store, key);
    return true;
  });
}

// The result of run is dropped on purpose: when the lock refuses, `entry` simply stays empty.
std::optional<ResponseDisplayEntry> ResponseDisplayStore::get(const std::string& key) {
  std::optional<ResponseDisplayEntry> entry;
  if (!path_) return entry;
  (void)lock_.run([&] {
    DisplayStore store = read_store(*path_);
    if (auto found = store.entries.find(key); found != store.entries.end()) entry = std::move(found->second);
  });
  return entry;
}

ResponseDisplaySnapshot ResponseDisplayStore::load() {
  ResponseDisplaySnapshot snapshot;
  if (!path_) return snapshot;
  (void)lock_.run([&] {
    DisplayStore store = read_store(*path_);
    snapshot = {std::move(store.order), std::move(store.entries)};
  });
  return snapshot;
}

// Each call builds a new object with the path as it is now, but all of them share STORE_LOCK,
// which is what keeps their passes apart.
ResponseDisplayStore process_display_store() { return ResponseDisplayStore(STORE_PATH.get(), STORE_LOCK); }

}  // namespace vorq::response_display
