#pragma once

#include "lib/command_call.h"
#include "shell/acl/base_dirs.h"
#include "shell/acl/permission_list.h"

namespace vorq::shell {
class ShellHost;
}

namespace vorq::shell::services::detail {

// dispatch() with its permission list and base directories given, so tests
// can point the scopes at a temporary tree.
void dispatch_with(const lib::CommandCallPtr& call, ShellHost& host, const acl::PermissionList& permissions,
                   const acl::BaseDirLookup& base_dirs);

}  // namespace vorq::shell::services::detail
