#include "http/http_client.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <curl/curl.h>

#include "http/client_error.h"
#include "http/exchange.h"
#include "http/transfer_loop.h"

namespace vorq::http {

namespace {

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

// The URL as libcurl will send it, or the builder error that refuses it:
// unparsable text gives the bare text, a parsed URL without a host or with
// a scheme other than http and https names the URL.
struct CheckedUrl {
  std::optional<std::string> url;
  std::string error;
};

CheckedUrl check_url(const std::string& text) {
  UrlHandle handle;
  if (handle.url == nullptr ||
      curl_url_set(handle.url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) != CURLUE_OK) {
    return {std::nullopt, client_error_message(ClientErrorKind::kBuilder)};
  }
  const std::optional<std::string> normalised = handle.part(CURLUPART_URL);
  if (!normalised) return {std::nullopt, client_error_message(ClientErrorKind::kBuilder)};
  const std::optional<std::string> scheme = handle.part(CURLUPART_SCHEME);
  const std::optional<std::string> host = handle.part(CURLUPART_HOST);
  const bool web_scheme = scheme == "http" || scheme == "https";
  if (!web_scheme || !host || host->empty()) {
    return {std::nullopt, client_error_message(ClientErrorKind::kBuilder, normalised)};
  }
  return {normalised, {}};
}

bool is_token_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return kExtra.find(static_cast<char>(c)) != std::string_view::npos;
}

// The name between double quotes, every byte outside printable ASCII written
// as \xNN, so the message stays one readable line of valid UTF-8.
std::string quoted_name(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    }
  }
  return quoted + "\"";
}

// A header name must be a token; a value may hold visible ASCII, blanks and
// bytes above 0x7F, never a line break or another control character, so a
// header can never smuggle another one in. The refusal names the header
// (never the value, which may be a secret).
std::optional<std::string> header_refusal(const std::string& name, const std::string& value) {
  const std::string builder = client_error_message(ClientErrorKind::kBuilder);
  if (name.empty()) return builder + ": empty header name";
  if (!std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); })) {
    return builder + ": invalid header name " + quoted_name(name);
  }
  const bool value_ok = std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
  });
  if (!value_ok) return builder + ": invalid value of header " + quoted_name(name);
  return std::nullopt;
}

}  // namespace

bool is_sendable_url(const std::string& url) { return check_url(url).url.has_value(); }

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
