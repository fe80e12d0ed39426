#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/client_types.h"

namespace vorq::http {

class TransferLoop;

// An HTTP client with one fixed proxy choice: user agent "Vorq-Desktop/1.0"
// unless the request sets one, Accept "*/*", 20 s for the whole exchange,
// at most 10 redirects, only http and https (for redirects too), TLS
// verified against the system's store, no Accept-Encoding and no decoding.
// Redirects follow the HTTP rules for method and body; Authorization,
// Cookie and Host headers are not sent to another origin after a redirect.
// A request other than GET, HEAD or OPTIONS never rides a reused connection,
// so it is never sent twice. Safe to use from any thread.
class HttpClient {
 public:
  // `proxy`: the proxy URL every request goes through (http, https or
  // socks), or empty to connect directly; proxy variables of the
  // environment are never read.
  HttpClient(TransferLoop& loop, std::string proxy);

  // Starts one exchange. `done` runs exactly once: on the loop's thread, or
  // on the caller's thread before start returns when the request cannot be
  // built ("builder error"). `cancel` may be null (not cancellable).
  void start(ClientRequest request, CancelFlag cancel, ClientCompletion done);

  [[nodiscard]] const std::string& proxy() const { return proxy_; }

 private:
  TransferLoop& loop_;
  std::string proxy_;
};

// Nothing when HttpClient::start would send a request to `url`: it holds
// no control character, parses, has the scheme http or https and names a
// host DNS can carry. Otherwise the client's "builder error" text saying
// what is wrong.
[[nodiscard]] std::optional<std::string> url_refusal(const std::string& url);

// "the <what> contains the control character \xNN" for the first byte below
// 0x20 or 0x7F in `text`, or nothing. A URL or method holding one could be
// cut or split on its way out, and is never sent.
[[nodiscard]] std::optional<std::string> control_character_fault(std::string_view what, std::string_view text);

}  // namespace vorq::http
