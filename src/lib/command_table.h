#pragma once

#include <functional>

#include "lib/command_call.h"

namespace vorq::lib {

// Runs a piece of work off the event-loop thread; the handle is not kept.
using TaskSpawner = std::function<void(std::function<void()>)>;

// Where the commands that leave the event-loop thread run.
struct CommandRunners {
  // The send and download tasks: concurrent workers.
  TaskSpawner tasks;
  // The commands that read or write the two local stores: one worker that
  // runs them in the order the calls arrived, so the window never waits on
  // the disk and each call still sees the store as the earlier calls left it.
  TaskSpawner store;
};

// The back end's command handler. Answers false (declined) when the name is
// none of the program's commands; the shell then rejects the call with
// "Command <name> not found". An accepted call always gets exactly one
// outcome: event-loop commands before this returns, the others later.
[[nodiscard]] bool dispatch_command(const CommandCallPtr& call, const CommandRunners& runners);

}  // namespace vorq::lib
