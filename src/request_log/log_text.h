#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "request_log/log_entry.h"

namespace vorq::request_log {

// The last `limit` readable entries of a log file's text, newest first.
// Lines that cannot be read (blank, truncated, malformed, a key given twice,
// a value of the wrong type) are skipped; a text that is not valid UTF-8
// anywhere gives no entries at all.
std::vector<RequestLogEntry> read_log_text(std::string_view text, std::size_t limit);

}  // namespace vorq::request_log
