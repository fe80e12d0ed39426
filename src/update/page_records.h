#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "update/release_manifest.h"

namespace vorq::update {

// The page's update record for a release found by a check, `rid` being the
// handle under which the shell keeps it: {"rid", "available": true,
// "currentVersion", "version", "date", "body", "rawJson"}.
[[nodiscard]] nlohmann::ordered_json update_record(std::uint64_t rid, const std::string& installed_version,
                                                   const Release& release);

// The download-and-install events as the page's channel receives them.
[[nodiscard]] nlohmann::ordered_json started_event(std::optional<std::uint64_t> content_length);
[[nodiscard]] nlohmann::ordered_json progress_event(std::uint64_t chunk_length);
[[nodiscard]] nlohmann::ordered_json finished_event();

}  // namespace vorq::update
