#include "http/executor.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "http/ascii_case.h"
#include "http/blocking_pool.h"
#include "http/cancel_registry.h"
#include "http/client_error.h"
#include "http/content_decoding.h"
#include "http/http_client.h"

namespace vorq::http {

namespace {

using Clock = std::chrono::steady_clock;
using detail::equals_ignoring_case;

constexpr const char* kCancelled = "RequestCancelled";
constexpr const char* kNetworkErrorPrefix = "NetworkError: ";
// Plain bodies up to this size are decoded on the transfer loop itself,
// which saves a thread hop per send; larger or compressed ones go to the
// pool so the loop keeps serving other transfers.
constexpr std::size_t kInlineDecodeBytes = 64 * 1024;

Method method_from_text(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (text == "POST") return Method::kPost;
  if (text == "PUT") return Method::kPut;
  if (text == "PATCH") return Method::kPatch;
  if (text == "DELETE") return Method::kDelete;
  if (text == "HEAD") return Method::kHead;
  if (text == "OPTIONS") return Method::kOptions;
  return Method::kGet;  // GET, and every other method name
}

// A proxied outcome after which the direct client gets one more try. Any
// other method than GET, HEAD and OPTIONS is tried again only when the
// first try cannot have reached the server: it never went out, or the proxy
// itself refused it (407). A proxy's 502, 503, 504 or 408 and a dropped
// connection may come after the server has applied it.
bool calls_for_direct_retry(const SendResult& result, Method method, bool may_have_arrived) {
  const bool harmless = is_safe_to_resend(method) || !may_have_arrived;
  if (const auto* error = std::get_if<std::string>(&result)) return error->starts_with("NetworkError:") && harmless;
  switch (std::get<ResponseInfo>(result).status) {
    case 407:
      return true;
    case 408: case 502: case 503: case 504:
      return is_safe_to_resend(method);
    default:
      return false;
  }
}

// One send from registration to its answer. Its steps run one after the
// other (on the caller's thread, then on the pool), never at once.
class SendOperation : public std::enable_shared_from_this<SendOperation> {
 public:
  SendOperation(std::shared_ptr<const ExecutorEnv> env, SendArgs args, std::function<void(SendResult)> done)
      : env_holder_(std::move(env)), env_(*env_holder_), args_(std::move(args)), done_(std::move(done)) {}

  void start() {
    // Refused before it is registered: the id is never kept.
    if (auto refusal = request_id_refusal(args_.request_id)) return done_(std::move(*refusal));
    flag_ = env_.registry->add(args_.request_id);
    started_at_ = Clock::now();
    if (flag_->load()) return conclude(std::string(kCancelled), false);
    // Refused before the proxy choice: neither client could send it, so no
    // second attempt is made either.
    if (auto refusal = request_refusal()) return conclude(kNetworkErrorPrefix + *refusal, false);
    const bool proxied = args_.use_system_proxy && !env_.url_uses_private_host(args_.url);
    attempt(proxied);
  }

 private:
  void attempt(bool via_proxy) {
    if (flag_->load()) return attempt_done(via_proxy, std::string(kCancelled), false);
    if (!args_.multipart_parts) return send(via_proxy, std::nullopt);
    // Files are read afresh for every attempt, off the caller's thread.
    env_.pool->post([self = shared_from_this(), via_proxy] {
      auto form = build_form(*self->args_.multipart_parts);
      if (auto* error = std::get_if<std::string>(&form)) return self->attempt_done(via_proxy, std::move(*error), false);
      self->send(via_proxy, std::move(std::get<std::vector<FormPart>>(form)));
    });
  }

  void send(bool via_proxy, std::optional<std::vector<FormPart>> form) {
    HttpClient* client = via_proxy ? env_.proxy_client() : env_.direct_client();
    if (client == nullptr) {
      return attempt_done(via_proxy,
                          kNetworkErrorPrefix + client_error_message(ClientErrorKind::kBuilder) +
                              ": the HTTP client could not be created",
                          false);
    }
    ClientRequest request;
    request.method = method();
    request.url = args_.url;
    std::map<std::string, std::string> headers = args_.headers;
    headers["Vorq"] = "Desktop-Client";  // a "vorq" in other letter case stays as well
    for (auto& [name, value] : headers) {
      // The form's own multipart content type applies.
      if (form && equals_ignoring_case(name, "content-type")) continue;
      request.headers.emplace_back(name, value);
    }
    // A direct attempt is the last one: its body is needed no more.
    request.body = via_proxy ? args_.body : std::move(args_.body);
    request.form = std::move(form);
    const Clock::time_point sent_at = Clock::now();
    client->start(std::move(request), flag_, [self = shared_from_this(), via_proxy, sent_at](ClientOutcome outcome) {
      const bool may_have_arrived = !std::holds_alternative<ClientFailure>(outcome) ||
                                    std::get<ClientFailure>(outcome).request_may_have_arrived;
      const auto* response = std::get_if<ClientResponse>(&outcome);
      if (response == nullptr ||
          (response->body.size() <= kInlineDecodeBytes && content_encoding_of(response->headers).empty())) {
        return self->attempt_done(via_proxy, to_result(std::move(outcome), sent_at), may_have_arrived);
      }
      self->env_.pool->post([self, via_proxy, sent_at, outcome = std::move(outcome)]() mutable {
        self->attempt_done(via_proxy, to_result(std::move(outcome), sent_at), true);
      });
    });
  }

  static SendResult to_result(ClientOutcome outcome, Clock::time_point sent_at) {
    if (std::holds_alternative<Cancelled>(outcome)) return std::string(kCancelled);
    if (auto* failure = std::get_if<ClientFailure>(&outcome)) {
      // A body that failed midway is reported with the client's text alone.
      if (failure->stage == FailureStage::kBody) return std::move(failure->message);
      return kNetworkErrorPrefix + failure->message;
    }
    return make_response_info(std::move(std::get<ClientResponse>(outcome)), sent_at);
  }

  Method method() const { return method_from_text(args_.method); }

  // A method holding a control character is refused rather than sent as
  // GET, like a URL that the client could not send as it was given.
  std::optional<std::string> request_refusal() const {
    if (auto fault = control_character_fault("method", args_.method)) {
      return client_error_message(ClientErrorKind::kBuilder) + ": " + *fault;
    }
    return url_refusal(args_.url);
  }

  // `may_have_arrived`: the attempt got far enough that the server may have
  // the request.
  void attempt_done(bool via_proxy, SendResult result, bool may_have_arrived) {
    if (via_proxy && calls_for_direct_retry(result, method(), may_have_arrived)) return attempt(false);
    const bool served_by_proxy = via_proxy && std::holds_alternative<ResponseInfo>(result);
    conclude(std::move(result), served_by_proxy);
  }

  void conclude(SendResult result, bool served_by_proxy) {
    env_.registry->remove(args_.request_id);
    if (!args_.log_request) return done_(std::move(result));
    env_.pool->post([self = shared_from_this(), served_by_proxy, result = std::move(result)]() mutable {
      self->env_.write_log(self->log_record(result, served_by_proxy));
      self->done_(std::move(result));
    });
  }

  SendLogRecord log_record(const SendResult& result, bool served_by_proxy) const {
    SendLogRecord record;
    record.method = args_.method;
    record.url = args_.url;
    if (const auto* info = std::get_if<ResponseInfo>(&result)) {
      record.status = info->status;
      record.time_ms = info->time_ms;
      record.status_text = info->status_text;
      record.size_bytes = info->size_bytes;
      record.via_proxy = served_by_proxy;
    } else {
      record.time_ms = std::chrono::duration<double, std::milli>(Clock::now() - started_at_).count();
      record.error = std::get<std::string>(result);
    }
    return record;
  }

  std::shared_ptr<const ExecutorEnv> env_holder_;
  const ExecutorEnv& env_;
  SendArgs args_;
  std::function<void(SendResult)> done_;
  CancelFlag flag_;
  Clock::time_point started_at_;
};

}  // namespace

void Executor::send(SendArgs args, std::function<void(SendResult)> done) const {
  std::make_shared<SendOperation>(env_, std::move(args), std::move(done))->start();
}

}  // namespace vorq::http
