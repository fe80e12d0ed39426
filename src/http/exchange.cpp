#include "http/exchange.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "http/ascii_case.h"
#include "http/client_error.h"

namespace vorq::http::detail {

namespace {

constexpr long kTimeLimitMs = 20'000;
constexpr int kMaxRedirects = 10;
constexpr const char* kUserAgent = "Vorq-Desktop/1.0";
constexpr const char* kAllowedSchemes = "http,https";
// A body announced larger than this is not reserved up front, so that a
// hostile Content-Length cannot make us allocate more than it sends.
constexpr std::uint64_t kMaxReserve = 512ull * 1024 * 1024;

// Headers that describe the request's body: they go with it when a
// redirect turns the request into a GET.
constexpr std::array<std::string_view, 5> kBodyHeaders = {"Content-Type", "Content-Length", "Content-Encoding",
                                                          "Content-Language", "Content-Location"};
// Headers meant for the first URL's host alone.
constexpr std::array<std::string_view, 3> kFirstHostHeaders = {"Authorization", "Cookie", "Host"};

template <std::size_t N>
bool is_one_of(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view other) { return equals_ignoring_case(name, other); });
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return equals_ignoring_case(header.first, name); });
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> parse_length(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The statuses that send the client on to the Location, as browsers follow them.
bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A 303 makes every method but GET and HEAD a GET without body; a 301 or
// 302 does so for POST alone. 307 and 308 keep method and body.
bool redirect_makes_get(long status, Method method) {
  if (status == 303) return method != Method::kGet && method != Method::kHead;
  return (status == 301 || status == 302) && method == Method::kPost;
}

// Scheme, host and port, as libcurl compares them before it sends
// credentials on to a redirect's target.
std::optional<std::array<std::string, 3>> origin_of(const std::string& url) {
  const std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::array<std::string, 3> origin;
  const std::array<CURLUPart, 3> parts = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    char* text = nullptr;
    if (curl_url_get(handle.get(), parts[i], &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
    origin[i] = lower_ascii(text);
    curl_free(text);
  }
  return origin;
}

bool same_origin(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const auto first = origin_of(a);
  return first && first == origin_of(b);
}

const char* method_text(Method method) {
  switch (method) {
    case Method::kGet: return "GET";
    case Method::kPost: return "POST";
    case Method::kPut: return "PUT";
    case Method::kPatch: return "PATCH";
    case Method::kDelete: return "DELETE";
    case Method::kHead: return "HEAD";
    case Method::kOptions: return "OPTIONS";
  }
  return "GET";
}

}  // namespace

Exchange::Exchange(ClientRequest request, const std::string& proxy, CancelFlag cancel, ClientCompletion done)
    : easy_(curl_easy_init()),
      request_(std::move(request)),
      cancel_(std::move(cancel)),
      done_(std::move(done)),
      started_at_(std::chrono::steady_clock::now()),
      first_url_(request_.url),
      hop_url_(request_.url),
      sends_form_(request_.form.has_value()) {
  // Without a handle the loop cannot add the exchange and reports a failure.
  if (easy_ != nullptr) configure(proxy);
}

Exchange::~Exchange() {
  curl_easy_cleanup(easy_);
  curl_mime_free(mime_);
  curl_slist_free_all(header_list_);
}

void Exchange::configure(const std::string& proxy) {
  curl_easy_setopt(easy_, CURLOPT_URL, hop_url_.c_str());
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_text_);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, kUserAgent);
  configure_time_limit();
  configure_reuse();
  // Redirects are followed here, hop by hop (follow_redirect): libcurl would
  // keep a custom method on every hop and the body headers with it.
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
  // An empty proxy string also stops libcurl from reading the proxy
  // variables of the environment; an empty no-proxy list keeps NO_PROXY out.
  curl_easy_setopt(easy_, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(easy_, CURLOPT_NOPROXY, "");
  // The proxy's answer to CONNECT is not the server's response head.
  curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  configure_headers();
  configure_method_and_body();
}

// The limits hold for the whole exchange, redirects included.
void Exchange::configure_time_limit() {
  if (const auto& rule = request_.slow_transfer_rule) {
    // libcurl fails a transfer whose speed, averaged over its last few
    // seconds, stays under the limit for the whole window; waiting for the
    // head counts as a speed of 0.
    const long seconds = std::max(1L, static_cast<long>(rule->window.count()));
    const auto per_second = static_cast<long>((rule->min_bytes + seconds - 1) / static_cast<std::uint64_t>(seconds));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, per_second));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, seconds);
    return;
  }
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_at_);
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, std::max(1L, kTimeLimitMs - static_cast<long>(spent.count())));
}

// libcurl sends a request again by itself when a reused connection turns
// out to be closed, even when the server may already have read it; a
// request that must not arrive twice therefore always opens a connection of
// its own.
void Exchange::configure_reuse() {
  curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, is_safe_to_resend(request_.method) ? 0L : 1L);
}

void Exchange::configure_method_and_body() {
  const Method method = request_.method;
  if (method == Method::kHead) {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    return;
  }
  if (request_.form) {
    mime_ = curl_mime_init(easy_);
    for (const FormPart& part : *request_.form) {
      curl_mimepart* field = curl_mime_addpart(mime_);
      curl_mime_name(field, part.field_name.c_str());
      curl_mime_data(field, part.data.data(), part.data.size());
      if (part.file_name) {
        curl_mime_filename(field, part.file_name->c_str());
        curl_mime_type(field, "application/octet-stream");
      }
    }
    request_.form.reset();  // libcurl holds its own copy of the data
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_);
  } else if (request_.body && !request_.body->empty()) {
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body->data());
  } else if (method == Method::kPost || method == Method::kPut || method == Method::kPatch) {
    // Without a body these still announce an empty one, as browsers do.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, "");
  } else if (method == Method::kGet) {
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    return;
  }
  // POST is left to libcurl so that redirects change it to GET as usual.
  if (method != Method::kPost) curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_text(method));
}

void Exchange::configure_headers() {
  const bool to_first_host = same_origin(first_url_, hop_url_);
  curl_slist* list = nullptr;
  for (const auto& [name, value] : request_.headers) {
    if (body_dropped_ && is_one_of(name, kBodyHeaders)) continue;
    if (!to_first_host && is_one_of(name, kFirstHostHeaders)) continue;
    // libcurl removes a header given with nothing after the colon; the
    // semicolon form sends it with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  // libcurl would otherwise add headers the caller did not ask for.
  if (!has_header(request_.headers, "Expect")) list = curl_slist_append(list, "Expect:");
  const bool plain_body = !sends_form_ && request_.method != Method::kHead;
  if (plain_body && !has_header(request_.headers, "Content-Type")) list = curl_slist_append(list, "Content-Type:");
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, list);
  curl_slist_free_all(header_list_);  // between transfers: libcurl holds no part of it now
  header_list_ = list;
}

size_t Exchange::on_header(char* data, size_t size, size_t count, void* self) {
  auto* exchange = static_cast<Exchange*>(self);
  const std::string_view line(data, size * count);
  return exchange->take_header_line(line) ? line.size() : 0;
}

bool Exchange::take_header_line(std::string_view line) {
  if (final_head_) return true;  // trailers of a chunked body
  if (line.starts_with("HTTP/")) {
    head_headers_.clear();
    return true;
  }
  if (line == "\r\n" || line == "\n") {
    end_of_head();
    return !cancelled_at_head_;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    // An obsolete folded line continues the previous header's value.
    if (!head_headers_.empty()) head_headers_.back().second.append(" ").append(trim_blanks(line));
    return true;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  head_headers_.emplace_back(std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1))));
  return true;
}

void Exchange::end_of_head() {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200) return;  // an interim head (100 Continue, 103 Early Hints)
  if (is_followed_redirect(status)) {
    // A redirect that names a location is followed once its transfer ends;
    // the final head comes later (or the redirect fails).
    const auto location = std::find_if(head_headers_.begin(), head_headers_.end(),
                                       [](const auto& h) { return equals_ignoring_case(h.first, "Location"); });
    if (location != head_headers_.end() && !location->second.empty()) {
      redirect_seen_ = true;
      redirect_status_ = status;
      return;
    }
  }
  take_final_head(status);
}

void Exchange::take_final_head(long status) {
  final_head_ = true;
  response_.head_at = std::chrono::steady_clock::now();
  response_.status = static_cast<std::uint16_t>(status);
  response_.headers = std::move(head_headers_);
  if (cancel_ && cancel_->load()) {
    cancelled_at_head_ = true;
    return;
  }
  for (const auto& [name, value] : response_.headers) {
    if (equals_ignoring_case(name, "Content-Length")) response_.announced_length = parse_length(value);
  }
  if (request_.body_stream) {
    body_refused_ = !request_.body_stream->accept(response_);
    return;
  }
  if (response_.announced_length && *response_.announced_length <= kMaxReserve) {
    try {
      response_.body.reserve(*response_.announced_length);
    } catch (const std::exception&) {
      // Growing as the bytes come is fine too.
    }
  }
}

size_t Exchange::on_body(char* data, size_t size, size_t count, void* self) {
  auto* exchange = static_cast<Exchange*>(self);
  if (exchange->redirect_status_ != 0) return size * count;  // a redirect's own body is not the answer
  if (exchange->request_.body_stream) {
    if (exchange->body_refused_ || !exchange->request_.body_stream->take(std::string_view(data, size * count))) return 0;
    return size * count;
  }
  try {
    exchange->response_.body.append(data, size * count);
  } catch (const std::exception&) {
    return 0;  // out of memory: the body read fails
  }
  return size * count;
}

bool Exchange::cancel_requested_before_head() const { return !final_head_ && cancel_ && cancel_->load(); }

std::string Exchange::effective_url() const {
  char* url = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
  return url != nullptr ? std::string(url) : request_.url;
}

Exchange::Next Exchange::finish(CURLcode result) {
  note_whether_request_went_out();
  if (cancelled_at_head_) {
    report(Cancelled{});
    return Next::kDone;
  }
  if (body_refused_) {
    report(std::move(response_));
    return Next::kDone;
  }
  if (result == CURLE_OK && redirect_status_ != 0) return follow_redirect();
  if (result == CURLE_OK) {
    if (!final_head_) {
      // The transfer ended without a head the parser took as final.
      long status = 0;
      curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
      take_final_head(status);
      if (cancelled_at_head_) {
        report(Cancelled{});
        return Next::kDone;
      }
    }
    report(std::move(response_));
    return Next::kDone;
  }
  log_libcurl_failure("HTTP exchange failed", *error_text_ != '\0' ? error_text_ : curl_easy_strerror(result));
  const FailureCause cause = cause_of(result);
  if (final_head_) {
    report_failure(FailureStage::kBody, client_error_message(ClientErrorKind::kDecode), cause);
    return Next::kDone;
  }
  // The request was checked before it started, so a refused scheme or URL
  // can only come from a redirect; anything else before the head (a reply
  // that is no HTTP, whose "HTTP/0.9" libcurl calls an unsupported
  // protocol, among it) is a failed send.
  const bool redirect_failed = redirect_seen_ && (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT);
  const ClientErrorKind kind = redirect_failed ? ClientErrorKind::kRedirect : ClientErrorKind::kSend;
  report_failure(FailureStage::kBeforeHead, client_error_message(kind, effective_url()), cause);
  return Next::kDone;
}

// Readies the handle for the redirect's target, which libcurl has resolved
// against the current URL.
Exchange::Next Exchange::follow_redirect() {
  char* target = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &target);
  if (target == nullptr || redirects_followed_ == kMaxRedirects) {
    report_failure(FailureStage::kBeforeHead, client_error_message(ClientErrorKind::kRedirect, effective_url()));
    return Next::kDone;
  }
  if (cancel_ && cancel_->load()) {
    report(Cancelled{});
    return Next::kDone;
  }
  ++redirects_followed_;
  hop_url_ = target;
  if (redirect_makes_get(redirect_status_, request_.method)) {
    request_.method = Method::kGet;
    body_dropped_ = true;
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  }
  redirect_status_ = 0;
  head_headers_.clear();
  curl_easy_setopt(easy_, CURLOPT_URL, hop_url_.c_str());
  configure_time_limit();
  configure_reuse();
  configure_headers();
  return Next::kRunAgain;
}

// Once a transfer got as far as sending (libcurl reached the pre-transfer
// point, or counted request bytes), the server may have the request; a
// proxy's refusal of the tunnel (its CONNECT bytes count too) means it
// never went further.
void Exchange::note_whether_request_went_out() {
  curl_off_t pretransfer_us = 0;
  long request_bytes = 0;
  long tunnel_status = 0;
  curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer_us);
  curl_easy_getinfo(easy_, CURLINFO_REQUEST_SIZE, &request_bytes);
  curl_easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &tunnel_status);
  const bool tunnel_refused = tunnel_status != 0 && (tunnel_status < 200 || tunnel_status > 299);
  if ((pretransfer_us > 0 || request_bytes > 0) && !tunnel_refused) request_went_out_ = true;
  if (redirect_seen_ || final_head_) request_went_out_ = true;
}

void Exchange::finish_cancelled() { report(Cancelled{}); }

void Exchange::finish_failed(const std::string& message) {
  note_whether_request_went_out();
  report_failure(final_head_ ? FailureStage::kBody : FailureStage::kBeforeHead, message);
}

void Exchange::report_failure(FailureStage stage, std::string message, FailureCause cause) {
  report(ClientFailure{stage, std::move(message), request_went_out_, cause});
}

// Without a total limit, a time-out once the request went out can only come
// from the slow-transfer rule; one while connecting is a failed connection.
FailureCause Exchange::cause_of(CURLcode result) const {
  if (result == CURLE_PARTIAL_FILE) return FailureCause::kIncomplete;
  const bool slow = result == CURLE_OPERATION_TIMEDOUT && request_.slow_transfer_rule && request_went_out_;
  return slow ? FailureCause::kTooSlow : FailureCause::kOther;
}

void Exchange::report(ClientOutcome outcome) {
  if (!done_) return;
  auto done = std::move(done_);
  done_ = nullptr;
  done(std::move(outcome));
}

}  // namespace vorq::http::detail
