#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "request_log/log_entry.h"

// The log file itself, at a path the caller gives; request_log.h applies
// these to the path fixed at start-up.
namespace vorq::request_log {

// A file larger than this is deleted before the next append, so the
// history starts again; a file of exactly this size is still appended to.
inline constexpr std::uint64_t kLogResetBytes = 5 * 1024 * 1024;

// No read answers more entries than this, whatever limit it is given.
inline constexpr std::size_t kMaxReadEntries = 2000;

// Appends the entry as one line, written by one write call so that
// concurrent appends never interleave. Failures lose the entry silently.
void append_log_line(const std::filesystem::path& path, const RequestLogEntry& entry);

// The newest min(limit, kMaxReadEntries) readable entries, newest first;
// none when the file is missing or cannot be read. Damaged lines are
// skipped; a read never changes the file.
std::vector<RequestLogEntry> read_log_file(const std::filesystem::path& path, std::size_t limit);

// Deletes the file. Answers the system's error text when deletion failed;
// a file that is not there counts as cleared.
std::optional<std::string> clear_log_file(const std::filesystem::path& path);

}  // namespace vorq::request_log
