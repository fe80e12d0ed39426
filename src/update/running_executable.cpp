/*
 * Holds one process-wide path, read from /proc/self/exe by the recording call and handed out
 * later.
 */
#include "update/running_executable.h"

#include <system_error>

#include "util/set_once.h"

namespace vorq::update {

namespace {

util::SetOnce<std::filesystem::path>& recorded() {
  static util::SetOnce<std::filesystem::path> path;
  return path;
}

}  // namespace

void record_running_executable() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
  // When the link cannot be resolved, nothing is recorded.
  if (!error) recorded().set(path);
}

std::optional<std::filesystem::path> running_executable() { return recorded().get(); }

}  // namespace vorq::update
