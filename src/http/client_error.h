#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorq::http {

// The kinds of client failure; each has one fixed text.
enum class ClientErrorKind {
  kBuilder,   // the request cannot be built: URL, header name or value
  kSend,      // connecting, name resolution, TLS, proxy, time limit before the head
  kRedirect,  // too many redirects, or a redirect to a refused scheme
  kBody,      // the request or response body failed in transfer
  kDecode,    // the response body could not be read to its end
};

// The client's message: the kind's text, followed by " for url (<url>)"
// when the failure concerns a URL.
[[nodiscard]] std::string client_error_message(ClientErrorKind kind,
                                               const std::optional<std::string>& url = std::nullopt);

// Writes libcurl's own reason for a failure as one line on standard error,
// for whoever reads the logs: the page only ever sees the fixed texts above.
// Give no URL: its query may hold a secret.
void log_libcurl_failure(std::string_view what, std::string_view reason);

}  // namespace vorq::http
