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
  // Up to 2000 entries on the event-loop thread: each is written in its
  // log-line form straight into the answer, without a JSON tree.
  std::string answer = "[";
  for (const auto& entry : request_log::read_request_logs(static_cast<std::size_t>(limit))) {
    std::optional<std::string> line = request_log::write_log_line(entry);
    if (!line) continue;  // read entries are UTF-8 with finite times, so this never drops one
    if (answer.size() > 1) answer += ',';
    answer += *line;
  }
  answer += ']';
  call->resolve_json_text(std::move(answer));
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
