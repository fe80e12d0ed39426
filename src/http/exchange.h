#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "http/client_types.h"

namespace vorq::http::detail {

// One HTTP exchange on one libcurl easy handle: it owns the request's
// buffers, parses the response heads as they arrive, follows redirects one
// transfer at a time (so that each hop gets the method, body and headers the
// HTTP rules give it), collects the final response's body and reports the
// outcome once. Driven by TransferLoop on its thread only.
class Exchange {
 public:
  // What the loop does with the handle once a transfer has ended.
  enum class Next { kDone, kRunAgain };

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

  // Takes the end of a transfer that libcurl finished with `result`: either
  // readies the handle for the next hop of a redirect (kRunAgain: the loop
  // adds it again) or reports the outcome (kDone).
  Next finish(CURLcode result);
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
  void configure_time_limit();
  void configure_reuse();
  Next follow_redirect();
  void note_whether_request_went_out();
  std::string effective_url() const;
  void report(ClientOutcome outcome);
  void report_failure(FailureStage stage, std::string message, FailureCause cause = FailureCause::kOther);
  [[nodiscard]] FailureCause cause_of(CURLcode result) const;

  CURL* easy_ = nullptr;
  char error_text_[CURL_ERROR_SIZE] = {};  // libcurl's reason for a failure
  curl_slist* header_list_ = nullptr;
  curl_mime* mime_ = nullptr;
  ClientRequest request_;
  CancelFlag cancel_;
  ClientCompletion done_;

  std::chrono::steady_clock::time_point started_at_;
  std::string first_url_;     // credentials go only where this URL points
  std::string hop_url_;       // the URL of the transfer under way
  bool sends_form_ = false;
  bool body_dropped_ = false;  // a redirect turned the request into a GET
  int redirects_followed_ = 0;
  long redirect_status_ = 0;   // a followable redirect head of this hop, or 0
  bool request_went_out_ = false;  // some hop may have reached a server

  HeaderList head_headers_;  // headers of the head being received
  bool redirect_seen_ = false;
  bool final_head_ = false;
  bool cancelled_at_head_ = false;
  bool body_refused_ = false;  // the body stream refused the final head
  ClientResponse response_;
};

}  // namespace vorq::http::detail
