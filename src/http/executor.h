#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "http/multipart.h"
#include "http/response_info.h"

namespace vorq::http {

class BlockingPool;
class CancelRegistry;
class HttpClient;

// The arguments of send_http_request.
struct SendArgs {
  std::string request_id;
  std::string method;  // any letter case
  std::string url;
  std::map<std::string, std::string> headers;
  std::optional<std::string> body;
  std::optional<std::vector<MultipartPartPayload>> multipart_parts;
  bool use_system_proxy = false;
  bool log_request = false;
};

// A ResponseInfo, or the error text the call is rejected with.
using SendResult = std::variant<ResponseInfo, std::string>;

// What a logged send hands to the request log once it has ended.
struct SendLogRecord {
  std::string method;  // as the caller passed it
  std::string url;     // as the caller passed it
  std::uint16_t status = 0;  // 0 for a failure
  double time_ms = 0;
  std::string status_text;
  std::uint64_t size_bytes = 0;
  bool via_proxy = false;  // answered over the system-proxy client
  std::optional<std::string> error;
};

// Everything the executor uses from outside, so tests can build one with
// their own clients, pool and log.
struct ExecutorEnv {
  std::function<HttpClient*()> proxy_client;   // nullptr: cannot be built
  std::function<HttpClient*()> direct_client;  // nullptr: cannot be built
  std::function<bool(const std::string& url)> url_uses_private_host;
  // Looks up the public address for the record's route and appends the
  // entry; blocking, run on the pool.
  std::function<void(const SendLogRecord&)> write_log;
  BlockingPool* pool = nullptr;
  CancelRegistry* registry = nullptr;
};

// Runs send_http_request: registers the cancel flag, sends over the
// system-proxy client when allowed and the host is public (else directly),
// retries once directly after a proxied network error or a 407, 408, 502,
// 503 or 504 answer (for methods other than GET, HEAD and OPTIONS only
// after a 407 or a failure before the request went out), decodes the body,
// unregisters, logs when asked, then answers. A request id longer than
// kMaxRequestIdBytes is refused at once, unlogged. No thread waits for the
// network meanwhile.
class Executor {
 public:
  explicit Executor(ExecutorEnv env) : env_(std::make_shared<const ExecutorEnv>(std::move(env))) {}

  // `done` runs exactly once: on the caller's thread, a pool thread or the
  // transfer loop's thread, so it must hand on the answer without blocking.
  void send(SendArgs args, std::function<void(SendResult)> done) const;

  // The process-wide executor over the two shared clients, the shared
  // cancel registry and the request log.
  static const Executor& shared();

 private:
  std::shared_ptr<const ExecutorEnv> env_;
};

}  // namespace vorq::http
