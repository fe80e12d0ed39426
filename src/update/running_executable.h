#pragma once

#include <filesystem>
#include <optional>

namespace vorq::update {

// Records the canonical path of the running executable. Call once at
// start-up: after an update has renamed a new file over it, the kernel's
// link to the running executable names the deleted old file instead.
void record_running_executable();

// The path recorded at start-up, if it could be read.
[[nodiscard]] std::optional<std::filesystem::path> running_executable();

}  // namespace vorq::update
