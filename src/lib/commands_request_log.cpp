#include "lib/command_args.h"
#include "lib/command_handlers.h"
#include "request_log/request_log.h"

namespace vorq::lib::commands {

namespace {

constexpr std::uint64_t kDefaultLogLimit = 100;

}  // namespace

void get_request_logs(const CommandCallPtr& call) {
  ArgReader args(*call);
  const std::uint64_t limit = args.optional_count("limit").value_or(kDefaultLogLimit);
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& entry : request_log::read_request_logs(static_cast<std::size_t>(limit))) entries.push_back(entry);
  call->resolve(std::move(entries));
}

void clear_request_logs_cmd(const CommandCallPtr& call) {
  if (auto error = request_log::clear_request_logs()) {
    call->reject(*error);
  } else {
    call->resolve(nullptr);
  }
}

void set_request_log_user_cmd(const CommandCallPtr& call) {
  ArgReader args(*call);
  request_log::RequestLogUser user;
  user.userId = args.optional_string("userId");
  user.userLabel = args.optional_string("userLabel");
  request_log::set_request_log_user(std::move(user));
  call->resolve(nullptr);
}

}  // namespace vorq::lib::commands
