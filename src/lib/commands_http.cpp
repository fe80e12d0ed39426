/*
 * Connects the page's send and cancel calls to the HTTP executor and the cancel registry.
 * Announcing a request id at dispatch, then sending from a task, lets a cancel that arrives in
 * between find its send. The request id is the only link between the two calls.
 */
#include "http/cancel_registry.h"
#include "http/executor.h"
#include "lib/command_args.h"
#include "lib/command_handlers.h"

namespace vorq::lib::commands {

void send_http_request(const CommandCallPtr& call) {
  ArgReader reader(*call);
  http::SendArgs args;
  args.request_id = reader.required_string("requestId");
  args.method = reader.required_string("method");
  args.url = reader.required_string("url");
  args.headers = reader.required_string_map("headers");
  args.body = reader.optional_string("body");
  args.multipart_parts = reader.optional_record<std::vector<http::MultipartPartPayload>>("multipartParts");
  args.use_system_proxy = reader.required_bool("useSystemProxy");
  args.log_request = reader.required_bool("logRequest");
  // The worker is free again at once: the executor answers when the
  // exchange has ended.
  http::Executor::shared().send(std::move(args), [call](http::SendResult result) {
    if (auto* info = std::get_if<http::ResponseInfo>(&result)) return call->resolve_json_text(http::to_json_text(*info));
    call->reject(std::move(std::get<std::string>(result)));
  });
}

// Unusable arguments are passed over silently: the same call goes on to send_http_request, whose
// reader rejects them, and a rejection here would be a second outcome.
void announce_http_request(const CommandCall& call) {
  const nlohmann::json& args = call.args();
  if (!args.is_object()) return;
  const auto id = args.find("requestId");
  if (id != args.end() && id->is_string()) http::cancel_registry().announce(id->get_ref<const std::string&>());
}

void cancel_http_request(const CommandCallPtr& call) {
  ArgReader reader(*call);
  const std::string request_id = reader.required_string("requestId");
  // An id that is refused never reaches the registry.
  if (auto refusal = http::request_id_refusal(request_id)) return call->reject(std::move(*refusal));
  http::cancel_registry().cancel(request_id);
  call->resolve(nullptr);
}

}  // namespace vorq::lib::commands
