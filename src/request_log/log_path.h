#pragma once

#include <filesystem>

#include "util/set_once.h"

namespace vorq::request_log {

// The request log file; set once by the start-up hook, unset before it.
inline util::SetOnce<std::filesystem::path> LOG_PATH;

}  // namespace vorq::request_log
