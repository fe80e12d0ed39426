#include "lib/command_table.h"

#include <array>
#include <cstdint>

#include "lib/command_args.h"
#include "lib/command_handlers.h"

namespace vorq::lib {

namespace {

// kStore: the commands that read or write a store file. Setting the log's
// user touches no file and stays on the event loop, so a send that follows
// it at once is logged under the new user.
enum class Runs { kEventLoop, kTask, kStore };

struct Command {
  std::string_view name;
  Runs runs;
  void (*body)(const CommandCallPtr&);
  // Runs on the event loop at dispatch, before a task or store command is
  // handed on; null for most.
  void (*on_dispatch)(const CommandCall&) = nullptr;
};

constexpr std::array kCommands{
    Command{"download_release", Runs::kTask, &commands::download_release},
    Command{"get_request_logs", Runs::kStore, &commands::get_request_logs},
    Command{"send_http_request", Runs::kTask, &commands::send_http_request, &commands::announce_http_request},
    Command{"cancel_http_request", Runs::kEventLoop, &commands::cancel_http_request},
    Command{"clear_request_logs_cmd", Runs::kStore, &commands::clear_request_logs_cmd},
    Command{"set_request_log_user_cmd", Runs::kEventLoop, &commands::set_request_log_user_cmd},
    Command{"get_response_display_cmd", Runs::kStore, &commands::get_response_display_cmd},
    Command{"set_response_display_cmd", Runs::kStore, &commands::set_response_display_cmd},
    Command{"touch_response_display_cmd", Runs::kStore, &commands::touch_response_display_cmd},
    Command{"clear_response_display_cmd", Runs::kStore, &commands::clear_response_display_cmd},
    Command{"load_response_display_store_cmd", Runs::kStore, &commands::load_response_display_store_cmd},
};

// Bit n is set when some command's name is n bytes long: a name of any other
// length is declined without a string comparison.
constexpr std::uint64_t kNameLengths = [] {
  std::uint64_t lengths = 0;
  for (const Command& command : kCommands) lengths |= std::uint64_t{1} << command.name.size();
  return lengths;
}();

const Command* find_command(std::string_view name) {
  if (name.size() >= 64 || (kNameLengths >> name.size() & 1) == 0) return nullptr;
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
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

bool dispatch_command(const CommandCallPtr& call, const CommandRunners& runners) {
  const Command* command = find_command(call->name());
  if (command == nullptr) return false;
  if (command->on_dispatch != nullptr) command->on_dispatch(*call);
  switch (command->runs) {
    case Runs::kEventLoop:
      run_body(*command, call);
      break;
    case Runs::kTask:
      runners.tasks([command, call] { run_body(*command, call); });
      break;
    case Runs::kStore:
      runners.store([command, call] { run_body(*command, call); });
      break;
  }
  return true;
}

}  // namespace vorq::lib
