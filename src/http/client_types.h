#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "http/slow_transfer.h"

namespace vorq::http {

// Shared between a cancel and the send it stops: starts false and is only
// ever set to true.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

enum class Method { kGet, kPost, kPut, kPatch, kDelete, kHead, kOptions };

// The methods that only read: sending one twice changes nothing on the
// server. Any other request is never sent again once it may have arrived.
inline bool is_safe_to_resend(Method method) {
  return method == Method::kGet || method == Method::kHead || method == Method::kOptions;
}

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart form. A file part carries the file's bytes and
// the announced file name; a text part has no file name.
struct FormPart {
  std::string field_name;
  std::string data;
  std::optional<std::string> file_name;
};

struct ClientResponse;

// Takes the final response's body as it arrives instead of collecting it;
// both run on the transfer loop's thread.
struct BodyStream {
  // Called once with the final head. Answering false refuses the body: the
  // exchange then ends at once and completes with the head alone.
  std::function<bool(const ClientResponse& head)> accept;
  // Each piece of an accepted body; answering false fails the transfer as
  // a body error.
  std::function<bool(std::string_view piece)> take;
};

struct ClientRequest {
  Method method = Method::kGet;
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;  // ignored when `form` is set
  std::optional<std::vector<FormPart>> form;
  // When set, replaces the 20 s total limit: the exchange fails once it
  // moves slower than the rule allows, so a long but moving transfer of a
  // large file goes on and a stalled or trickling one ends.
  std::optional<SlowTransferRule> slow_transfer_rule;
  // When set, the response's body stays empty and goes here instead.
  std::optional<BodyStream> body_stream;
};

struct ClientResponse {
  std::uint16_t status = 0;
  HeaderList headers;  // the final response's, as received, in order
  std::string body;    // raw bytes, no content decoding
  std::optional<std::uint64_t> announced_length;  // Content-Length, when given
  std::chrono::steady_clock::time_point head_at;  // when the final head was complete
};

enum class FailureStage { kBeforeHead, kBody };

// What is known of why an exchange failed, beyond its stage: callers that
// word their own failures say what happened.
enum class FailureCause {
  kOther,
  kTooSlow,     // the request's SlowTransferRule ended it
  kIncomplete,  // the connection ended before the body was complete
};

// A failed exchange: `message` is the client's text ("error sending request
// for url (…)", "error decoding response body", …).
struct ClientFailure {
  FailureStage stage = FailureStage::kBeforeHead;
  std::string message;
  // False only when no hop of the request got as far as being sent (no
  // connection, or a proxy that refused the tunnel): sending it again then
  // cannot apply it twice.
  bool request_may_have_arrived = true;
  FailureCause cause = FailureCause::kOther;
};

// The cancel flag was seen set before the final response head was taken.
struct Cancelled {};

using ClientOutcome = std::variant<ClientResponse, ClientFailure, Cancelled>;
using ClientCompletion = std::function<void(ClientOutcome)>;

}  // namespace vorq::http
