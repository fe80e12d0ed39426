#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/command_args.h"
#include "lib/command_call.h"
#include "shell/acl/base_dirs.h"
#include "shell/acl/permission_list.h"

namespace vorq::shell {
class ShellHost;
}

namespace vorq::shell::services {

// A service's failure; its text is what the page's call rejects with.
class ServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One granted call as a service sees it: its arguments, the shell, and the
// scope of its grant. A service answers through resolve() or, when it must
// wait, keeps call() and answers it later; throwing ServiceError (or an
// argument error) before answering rejects the call with that text.
class ServiceCall {
 public:
  ServiceCall(lib::CommandCallPtr call, ShellHost& host, const acl::Grant& grant, const acl::BaseDirLookup& base_dirs)
      : call_(std::move(call)), host_(host), grant_(grant), base_dirs_(base_dirs), args_(*call_) {}

  lib::ArgReader& args() { return args_; }
  ShellHost& host() { return host_; }
  const lib::CommandCallPtr& call() const { return call_; }
  const acl::BaseDirLookup& base_dirs() const { return base_dirs_; }

  void resolve(nlohmann::json value) { call_->resolve(std::move(value)); }

  // The resolved path to act on when the grant's path scope allows `path`;
  // throws "forbidden path: <path>" otherwise.
  [[nodiscard]] std::filesystem::path allowed_path(const std::string& path) const;

  // Throws "forbidden URL: <url>" unless the grant's URL scope allows it.
  void require_allowed_url(const std::string& url) const;

 private:
  lib::CommandCallPtr call_;
  ShellHost& host_;
  const acl::Grant& grant_;
  const acl::BaseDirLookup& base_dirs_;
  lib::ArgReader args_;
};

}  // namespace vorq::shell::services
