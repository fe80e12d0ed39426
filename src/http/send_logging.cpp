/*
 * Records finished sends together with the public address of the route they took. The address
 * comes from a lookup built here, which picks a client by route, GETs the echo URL and decodes the
 * answer to UTF-8 text. A lookup that fails yields an empty optional, and the record is then
 * appended without an address.
 */
#include "http/send_logging.h"

#include <algorithm>
#include <future>

#include <glib.h>

#include "build_settings.h"
#include "http/ascii_case.h"
#include "http/http_client.h"
#include "http/utf8_lossy.h"
#include "request_log/request_log.h"

namespace vorq::http {

namespace {

using detail::lower_ascii;

// The charset parameter of a content type, lower-cased and unquoted.
std::optional<std::string> charset_of(const HeaderList& headers) {
  // The first Content-Type decides: if it names no charset, later ones are not consulted.
  for (const auto& [name, value] : headers) {
    if (lower_ascii(name) != "content-type") continue;
    const std::string lowered = lower_ascii(value);
    const auto at = lowered.find("charset=");
    if (at == std::string::npos) return std::nullopt;
    // The 8 is the length of "charset=". From text/html; charset="ISO-8859-1"; x=1 the cut at the
    // semicolon and the removal of quotes leave iso-8859-1.
    std::string charset = lowered.substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    charset.erase(std::remove_if(charset.begin(), charset.end(), [](char c) { return c == '"' || c == ' '; }),
                  charset.end());
    return charset;
  }
  return std::nullopt;
}

std::string decode_text(std::string body, const std::optional<std::string>& charset) {
  if (charset && *charset != "utf-8" && *charset != "utf8") {
    gsize written = 0;
    // g_convert fails as a whole on an unknown charset or an undecodable byte; the original bytes
    // then go through utf8_lossy below as though they were UTF-8.
    gchar* converted = g_convert(body.data(), static_cast<gssize>(body.size()), "UTF-8", charset->c_str(), nullptr,
                                 &written, nullptr);
    if (converted != nullptr) {
      // The length is passed along because converted text may contain NUL bytes.
      std::string text(converted, written);
      g_free(converted);
      return utf8_lossy(std::move(text));
    }
  }
  return utf8_lossy(std::move(body));
}

}  // namespace

std::optional<std::string> fetch_text(HttpClient& client, const std::string& url) {
  // The callback refers to this promise on the stack, so the function must not return before get()
  // has the outcome.
  std::promise<ClientOutcome> finished;
  std::future<ClientOutcome> outcome = finished.get_future();
  ClientRequest request;
  request.url = url;
  client.start(std::move(request), nullptr,
               [&finished](ClientOutcome result) { finished.set_value(std::move(result)); });
  ClientOutcome result = outcome.get();
  auto* response = std::get_if<ClientResponse>(&result);
  if (response == nullptr) return std::nullopt;
  return decode_text(std::move(response->body), charset_of(response->headers));
}

request_log::EchoFetch make_echo_fetch(std::function<HttpClient*()> proxy_client,
                                       std::function<HttpClient*()> direct_client,
                                       std::optional<std::string> echo_url) {
  return [proxy_client = std::move(proxy_client), direct_client = std::move(direct_client),
          echo_url = std::move(echo_url)](request_log::Route route) -> std::optional<std::string> {
    if (!echo_url) return std::nullopt;
    // The client getters run at each lookup, not when the lookup is built, so no client is asked
    // for until an address is wanted and there is a URL to fetch.
    HttpClient* client = route == request_log::Route::kProxy ? proxy_client() : direct_client();
    if (client == nullptr) return std::nullopt;
    return fetch_text(*client, *echo_url);
  };
}

std::optional<std::string> ip_echo_url() {
  if (*build_settings::kIpEchoUrl == '\0') return std::nullopt;
  return std::string(build_settings::kIpEchoUrl);
}

void append_send_log(const SendLogRecord& record,
                     const std::function<std::optional<std::string>(request_log::Route)>& public_address) {
  const auto route = record.via_proxy ? request_log::Route::kProxy : request_log::Route::kDirect;
  // Resolved first because the log entry is built with it; this call therefore blocks for as long
  // as the lookup does.
  std::optional<std::string> client_ip = public_address(route);
  request_log::append_request_log(request_log::build_log_entry(record.method, record.url, record.status,
                                                               record.time_ms, record.status_text,
                                                               record.size_bytes, record.via_proxy,
                                                               std::move(client_ip), record.error));
}

}  // namespace vorq::http
