#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "http/client_types.h"

namespace vorq::http {

// Request id → cancel flag of the send running under that id. The lock is
// held only to insert, remove, or look up and set a flag.
class CancelRegistry {
 public:
  // Registers a fresh flag under `id`, replacing one already there, and
  // answers it.
  [[nodiscard]] CancelFlag add(const std::string& id);
  // Removes the entry of `id`, whichever flag it holds now.
  void remove(const std::string& id);
  // Sets the flag registered under `id`; an unknown id changes nothing.
  void cancel(const std::string& id);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, CancelFlag> flags_;
};

// The process-wide registry, created on first use and kept until exit.
[[nodiscard]] CancelRegistry& cancel_registry();

}  // namespace vorq::http
