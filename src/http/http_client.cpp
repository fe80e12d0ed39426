#include "http/http_client.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>
#include <idn2.h>

#include "http/client_error.h"
#include "http/exchange.h"
#include "http/transfer_loop.h"

namespace vorq::http {

namespace {

// The longest name and label DNS can carry: a longer host can never be
// reached.
constexpr std::size_t kMaxHostNameLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

struct UrlHandle {
  CURLU* url = curl_url();
  ~UrlHandle() { curl_url_cleanup(url); }

  std::optional<std::string> part(CURLUPart which) const {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
  }
};

std::string builder_error(std::string_view what) {
  return client_error_message(ClientErrorKind::kBuilder).append(": ").append(what);
}

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// One byte as \xNN, so a message stays one readable line of valid UTF-8.
std::string escaped_byte(char c) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

// What libcurl's URL parser found wrong, in the words the page shows.
std::string parse_fault(CURLUcode code) {
  switch (code) {
    case CURLUE_BAD_SCHEME:
    case CURLUE_NO_SCHEME:
    case CURLUE_UNSUPPORTED_SCHEME:
      return "invalid URL: it does not start with a scheme such as http://";
    case CURLUE_BAD_HOSTNAME:
    case CURLUE_NO_HOST:
      return "invalid URL: bad host name";
    case CURLUE_BAD_IPV6:
      return "invalid URL: bad IPv6 address";
    case CURLUE_BAD_PORT_NUMBER:
      return "invalid URL: the port is not a number from 0 to 65535";
    case CURLUE_BAD_LOGIN:
    case CURLUE_BAD_USER:
    case CURLUE_BAD_PASSWORD:
      return "invalid URL: bad user name or password";
    default:
      return std::string("invalid URL: ") + curl_url_strerror(code);
  }
}

std::string host_too_long() {
  return "invalid URL: the host name is longer than " + std::to_string(kMaxHostNameLength) + " characters";
}

std::string label_too_long() {
  return "invalid URL: a part of the host name is longer than " + std::to_string(kMaxLabelLength) + " characters";
}

// The host as DNS carries it, or what keeps DNS from carrying it.
struct DnsHost {
  std::optional<std::string> name;
  std::string fault;
};

// An international name (UTF-8) is converted to its ASCII (punycode) form
// after the UTS #46 mapping browsers apply (lower case, NFC); an ASCII name
// stays as it is. Lengths count the DNS form without the root dot that may
// end a fully qualified name: at most 253 characters, 63 to a label.
DnsHost dns_host_of(const std::string& host) {
  std::string name = host;
  if (std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    int refusal = IDN2_OK;
    // Non-transitional first (ß stays ß, as IDNA2008 wants), then the
    // transitional mapping for names only that accepts, as libcurl does.
    for (const int flags : {static_cast<int>(IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL), static_cast<int>(IDN2_TRANSITIONAL)}) {
      char* converted = nullptr;
      const int result = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(host.c_str()),
                                        reinterpret_cast<uint8_t**>(&converted), flags);
      if (result == IDN2_OK) {
        name = converted;
        idn2_free(converted);
        refusal = IDN2_OK;
        break;
      }
      if (refusal == IDN2_OK) refusal = result;
    }
    if (refusal == IDN2_TOO_BIG_DOMAIN) return {std::nullopt, host_too_long()};
    // libidn2 encodes a label into at most 63 characters.
    if (refusal == IDN2_TOO_BIG_LABEL || refusal == IDN2_PUNYCODE_BIG_OUTPUT) return {std::nullopt, label_too_long()};
    if (refusal != IDN2_OK) return {std::nullopt, "invalid URL: the host is no valid international domain name"};
  }
  std::string_view labels = name;
  if (labels.ends_with('.')) labels.remove_suffix(1);
  if (labels.size() > kMaxHostNameLength) return {std::nullopt, host_too_long()};
  for (std::size_t start = 0; start <= labels.size();) {
    const std::size_t end = std::min(labels.find('.', start), labels.size());
    if (end - start > kMaxLabelLength) return {std::nullopt, label_too_long()};
    start = end + 1;
  }
  return {std::move(name), {}};
}

// The URL as libcurl will send it, or the builder error that refuses it,
// saying what is wrong; a parsed URL without a host or with a scheme other
// than http and https is named in the error instead.
struct CheckedUrl {
  std::optional<std::string> url;
  std::string error;
};

CheckedUrl check_url(const std::string& text) {
  if (text.empty()) return {std::nullopt, builder_error("empty URL")};
  // libcurl reads the URL as a C string: a NUL would cut it, and the request
  // would go to the part before it.
  if (auto fault = control_character_fault("URL", text)) return {std::nullopt, builder_error(*fault)};
  UrlHandle handle;
  if (handle.url == nullptr) return {std::nullopt, client_error_message(ClientErrorKind::kBuilder)};
  const CURLUcode parsed =
      curl_url_set(handle.url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE);
  if (parsed != CURLUE_OK) return {std::nullopt, builder_error(parse_fault(parsed))};
  const std::optional<std::string> normalised = handle.part(CURLUPART_URL);
  if (!normalised) return {std::nullopt, client_error_message(ClientErrorKind::kBuilder)};
  const std::optional<std::string> scheme = handle.part(CURLUPART_SCHEME);
  const std::optional<std::string> host = handle.part(CURLUPART_HOST);
  const bool web_scheme = scheme == "http" || scheme == "https";
  if (!web_scheme || !host || host->empty()) {
    return {std::nullopt, client_error_message(ClientErrorKind::kBuilder, normalised)};
  }
  const DnsHost dns_host = dns_host_of(*host);
  if (!dns_host.name) return {std::nullopt, builder_error(dns_host.fault)};
  if (*dns_host.name == *host) return {normalised, {}};
  // libcurl would convert the name itself, but from the locale's encoding:
  // it is handed the DNS form instead.
  const std::optional<std::string> ascii_url =
      curl_url_set(handle.url, CURLUPART_HOST, dns_host.name->c_str(), 0) == CURLUE_OK ? handle.part(CURLUPART_URL)
                                                                                       : std::nullopt;
  if (!ascii_url) return {std::nullopt, client_error_message(ClientErrorKind::kBuilder)};
  return {ascii_url, {}};
}

bool is_token_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return kExtra.find(static_cast<char>(c)) != std::string_view::npos;
}

// The name between double quotes, every byte outside printable ASCII written
// as \xNN.
std::string quoted_name(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    quoted += byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' ? std::string(1, c) : escaped_byte(c);
  }
  return quoted + "\"";
}

// A header name must be a token; a value may hold visible ASCII, blanks and
// bytes above 0x7F, never a line break or another control character, so a
// header can never smuggle another one in. The refusal names the header
// (never the value, which may be a secret).
std::optional<std::string> header_refusal(const std::string& name, const std::string& value) {
  if (name.empty()) return builder_error("empty header name");
  if (!std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); })) {
    return builder_error("invalid header name " + quoted_name(name));
  }
  const bool value_ok = std::all_of(value.begin(), value.end(), [](char c) { return c == '\t' || !is_control(c); });
  if (!value_ok) return builder_error("invalid value of header " + quoted_name(name));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> control_character_fault(std::string_view what, std::string_view text) {
  const auto control = std::find_if(text.begin(), text.end(), is_control);
  if (control == text.end()) return std::nullopt;
  return "the " + std::string(what) + " contains the control character " + escaped_byte(*control);
}

std::optional<std::string> url_refusal(const std::string& url) {
  CheckedUrl checked = check_url(url);
  if (checked.url) return std::nullopt;
  return std::move(checked.error);
}

HttpClient::HttpClient(TransferLoop& loop, std::string proxy) : loop_(loop), proxy_(std::move(proxy)) {}

void HttpClient::start(ClientRequest request, CancelFlag cancel, ClientCompletion done) {
  CheckedUrl checked = check_url(request.url);
  if (!checked.url) return done(ClientFailure{FailureStage::kBeforeHead, checked.error, false});
  for (const auto& [name, value] : request.headers) {
    if (auto refusal = header_refusal(name, value)) {
      return done(ClientFailure{FailureStage::kBeforeHead, std::move(*refusal), false});
    }
  }
  request.url = std::move(*checked.url);
  loop_.add(std::make_unique<detail::Exchange>(std::move(request), proxy_, std::move(cancel), std::move(done)));
}

}  // namespace vorq::http
