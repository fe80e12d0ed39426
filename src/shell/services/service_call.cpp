/*
 * Checks a path or URL against the scope held by the call's grant and throws a ServiceError on
 * refusal, which rejects the call.
 */
#include "shell/services/service_call.h"

#include "shell/acl/path_scope.h"
#include "shell/acl/url_scope.h"

namespace vorq::shell::services {

std::filesystem::path ServiceCall::allowed_path(const std::string& path) const {
  // A grant without a path scope allows no path at all.
  const auto* scope = grant_.scope ? std::get_if<acl::PathScope>(grant_.scope.get()) : nullptr;
  if (scope != nullptr) {
    if (auto target = acl::allowed_path(path, *scope, base_dirs_)) return *target;
  }
  throw ServiceError("forbidden path: " + path);
}

void ServiceCall::require_allowed_url(const std::string& url) const {
  // A missing scope, or one of the path kind, leaves this null and refuses the URL.
  const auto* scope = grant_.scope ? std::get_if<acl::UrlScope>(grant_.scope.get()) : nullptr;
  if (scope == nullptr || !acl::allowed_url(url, *scope)) throw ServiceError("forbidden URL: " + url);
}

}  // namespace vorq::shell::services
