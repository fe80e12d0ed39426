#include "lib/command_table.h"

#include <array>

#include "lib/command_args.h"
#include "lib/command_handlers.h"

namespace vorq::lib {

namespace {

enum class Runs { kEventLoop, kTask };

struct Command {
  std::string_view name;
  Runs runs;
  void (*body)(const CommandCallPtr&);  // nullptr until its body is built
};

// Grouped by name length: only these lengths can match, so a name of any
// other length is declined without a string comparison.
constexpr std::array kCommands{
    Command{"download_release", Runs::kTask, &commands::download_release},
    Command{"get_request_logs", Runs::kEventLoop, &commands::get_request_logs},
    Command{"send_http_request", Runs::kTask, &commands::send_http_request},
    Command{"cancel_http_request", Runs::kEventLoop, &commands::cancel_http_request},
    Command{"clear_request_logs_cmd", Runs::kEventLoop, &commands::clear_request_logs_cmd},
    Command{"set_request_log_user_cmd", Runs::kEventLoop, &commands::set_request_log_user_cmd},
    Command{"get_response_display_cmd", Runs::kEventLoop, &commands::get_response_display_cmd},
    Command{"set_response_display_cmd", Runs::kEventLoop, &commands::set_response_display_cmd},
    Command{"touch_response_display_cmd", Runs::kEventLoop, &commands::touch_response_display_cmd},
    Command{"clear_response_display_cmd", Runs::kEventLoop, &commands::clear_response_display_cmd},
    Command{"load_response_display_store_cmd", Runs::kEventLoop, &commands::load_response_display_store_cmd},
};

bool has_command_length(std::size_t length) {
  switch (length) {
    case 16: case 17: case 19: case 22: case 24: case 26: case 31:
      return true;
    default:
      return false;
  }
}

const Command* find_command(std::string_view name) {
  if (!has_command_length(name.size())) return nullptr;
  for (const Command& command : kCommands) {
    if (command.name == name) return command.body != nullptr ? &command : nullptr;
  }
  return nullptr;
}

void run_body(const Command& command, const CommandCallPtr& call) {
  try {
    command.body(call);
  } catch (const InvalidArgs& error) {
    call->reject(error.what());
  }
}

}  // namespace

bool is_app_command(std::string_view name) { return find_command(name) != nullptr; }

bool dispatch_command(const CommandCallPtr& call, const TaskSpawner& spawn_task) {
  const Command* command = find_command(call->name());
  if (command == nullptr) return false;
  if (command->runs == Runs::kTask) {
    spawn_task([command, call] { run_body(*command, call); });
  } else {
    run_body(*command, call);
  }
  return true;
}

}  // namespace vorq::lib
