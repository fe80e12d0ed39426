#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "http/client_types.h"

namespace vorq::http::detail {

// One HTTP exchange on one libcurl easy handle: it owns the request's
// buffers, parses the response heads as they arrive, collects the final
// response's body and reports the outcome once. Driven by TransferLoop on
// its thread only.
class Exchange {
 public:
  // `proxy` is the proxy URL, or empty to connect directly. The request
  // must already be valid (see HttpClient::start).
  Exchange(ClientRequest request, const std::string& proxy, CancelFlag cancel, ClientCompletion done);
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  CURL* easy() const { return easy_; }

  // True when the cancel flag is set while the final head is still awaited:
  // the loop then abandons the exchange.
  [[nodiscard]] bool cancel_requested_before_head() const;

  // Reports the outcome of a transfer that libcurl finished with `result`.
  void finish(CURLcode result);
  // Reports a cancellation (the loop removed the handle before the head).
  void finish_cancelled();
  // Reports a failure not caused by the transfer itself (loop shutting down).
  void finish_failed(const std::string& message);

 private:
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static size_t on_body(char* data, size_t size, size_t count, void* self);
  bool take_header_line(std::string_view line);
  void end_of_head();
  void take_final_head(long status);
  void configure(const std::string& proxy);
  void configure_method_and_body();
  void configure_headers();
  std::string effective_url() const;
  void report(ClientOutcome outcome);

  CURL* easy_ = nullptr;
  char error_text_[CURL_ERROR_SIZE] = {};  // libcurl's reason for a failure
  curl_slist* header_list_ = nullptr;
  curl_mime* mime_ = nullptr;
  ClientRequest request_;
  CancelFlag cancel_;
  ClientCompletion done_;

  HeaderList head_headers_;  // headers of the head being received
  bool redirect_seen_ = false;
  bool final_head_ = false;
  bool cancelled_at_head_ = false;
  bool body_refused_ = false;  // the body stream refused the final head
  ClientResponse response_;
};

}  // namespace vorq::http::detail
