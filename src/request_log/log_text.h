#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "request_log/log_entry.h"

namespace vorq::request_log {

// The last `limit` readable entries of a log file's text, newest first.
// Lines that cannot be read (blank, truncated, malformed, not valid UTF-8, a
// key given twice, a value of the wrong type) are skipped, so one damaged
// line never hides the others. The text is read in place when its
// spare capacity holds kLogTextPadding bytes, else copied once.
std::vector<RequestLogEntry> read_log_text(const std::string& text, std::size_t limit);

// Spare capacity that lets read_log_text parse a text without copying it.
extern const std::size_t kLogTextPadding;

}  // namespace vorq::request_log
