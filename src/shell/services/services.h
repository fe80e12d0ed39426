#pragma once

#include "lib/command_call.h"

namespace vorq::shell {
class ShellHost;
}

namespace vorq::lib {
struct AppConfig;
}

namespace vorq::shell::services {

// Answers one platform-service call ("plugin:<service>|<command>") from the
// app's own page: the permission list is checked first (a refused call is
// rejected with "<key> not allowed by ACL"), then the service runs. A key
// that is granted but has no built service is rejected with
// "Command <key> not found". Runs on the GTK main thread; services that
// wait for the desktop (dialogs, launching handlers) answer later.
void dispatch(const lib::CommandCallPtr& call, ShellHost& host);

// Reads the configuration's permission list once, so that a broken list
// stops start-up: throws std::runtime_error naming the fault.
void validate_permission_list(const lib::AppConfig& config);

}  // namespace vorq::shell::services
