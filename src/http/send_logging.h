#pragma once

#include <functional>
#include <optional>
#include <string>

#include "http/executor.h"
#include "request_log/egress_ip.h"

namespace vorq::http {

class HttpClient;

// GETs `url` with nothing but the client's own headers and answers the body
// as text in the character set its content type names (UTF-8 when none or
// an unknown one; undecodable bytes replaced), whatever the status; nothing
// when the exchange fails. Blocks the calling thread, so never call it on
// the transfer loop.
[[nodiscard]] std::optional<std::string> fetch_text(HttpClient& client, const std::string& url);

// The echo lookup the request log asks for: over the system-proxy client
// for the proxy route, else over the direct client. Without an echo URL, or
// without a client, it finds nothing.
[[nodiscard]] request_log::EchoFetch make_echo_fetch(std::function<HttpClient*()> proxy_client,
                                                     std::function<HttpClient*()> direct_client,
                                                     std::optional<std::string> echo_url);

// The public-IP echo service's URL, a build setting (test builds point it at
// loopback); nothing when the setting is empty.
[[nodiscard]] std::optional<std::string> ip_echo_url();

// Stamps a finished send's record with the public address of its route and
// appends it to the request log.
void append_send_log(const SendLogRecord& record,
                     const std::function<std::optional<std::string>(request_log::Route)>& public_address);

}  // namespace vorq::http
