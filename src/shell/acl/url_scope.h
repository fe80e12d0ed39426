#pragma once

#include <string_view>

#include "shell/acl/permission_list.h"

namespace vorq::shell::acl {

// Whether `url` is an absolute URL that one of the scope's prefixes begins,
// its scheme compared without regard to letter case. URLs with control
// characters or blanks are never allowed.
[[nodiscard]] bool allowed_url(std::string_view url, const UrlScope& scope);

}  // namespace vorq::shell::acl
