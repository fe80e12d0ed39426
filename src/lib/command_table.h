#pragma once

#include <functional>
#include <string_view>

#include "lib/command_call.h"

namespace vorq::lib {

// Runs a command's task off the event-loop thread; the handle is not kept.
using TaskSpawner = std::function<void(std::function<void()>)>;

// The back end's command handler. Answers false (declined) when the name is
// none of the program's commands; the shell then rejects the call with
// "Command <name> not found". An accepted call always gets exactly one
// outcome: event-loop commands before this returns, task commands later.
[[nodiscard]] bool dispatch_command(const CommandCallPtr& call, const TaskSpawner& spawn_task);

// Whether the name is one of the program's commands whose body is built.
[[nodiscard]] bool is_app_command(std::string_view name);

}  // namespace vorq::lib
