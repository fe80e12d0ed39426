#pragma once

#include <functional>

#include "lib/command_table.h"

namespace vorq::lib::testing {

// Runs every command on the calling thread, so each call has its outcome
// when dispatch_command returns.
inline const CommandRunners kRunInline{[](std::function<void()> work) { work(); },
                                       [](std::function<void()> work) { work(); }};

}  // namespace vorq::lib::testing
