#pragma once

#include <filesystem>

#include "util/set_once.h"

namespace vorq::response_display {

// The response-display store file; set once by the start-up hook.
inline util::SetOnce<std::filesystem::path> STORE_PATH;

}  // namespace vorq::response_display
