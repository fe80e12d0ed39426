#pragma once

#include <filesystem>
#include <string>

#include "response_display/records.h"

namespace vorq::response_display {

// Today's local date as "%Y-%m-%d", the `day` a store is valid for.
std::string today_key();

// The store in the file, or an empty store for today when the file is
// missing, unreadable, malformed anywhere or of another day. Never writes.
DisplayStore read_store(const std::filesystem::path& path);

// Replaces the file with the store, creating missing directories. A
// failure is not reported and leaves the previous file whole.
void write_store(const std::filesystem::path& path, const DisplayStore& store);

}  // namespace vorq::response_display
