#pragma once

#include "lib/command_call.h"

namespace vorq::shell {
class ShellHost;
}

namespace vorq::shell::services {

// Answers one platform-service call ("plugin:<service>|<command>") from the
// app's own page: the permission list is checked first (a refused call is
// rejected with "<key> not allowed by ACL"), then the service runs. A key
// that is granted but has no built service is rejected with
// "Command <key> not found".
void dispatch(const lib::CommandCallPtr& call, ShellHost& host);

}  // namespace vorq::shell::services
