#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "http/client_types.h"

namespace vorq::http {

// The answer of send_http_request.
struct ResponseInfo {
  std::string body;          // UTF-8, invalid sequences replaced by U+FFFD, content codings undone
  std::string content_type;  // "text/plain" when the response has none
  std::uint16_t status = 0;
  std::string status_text;   // the fixed reason phrase, or empty
  double time_ms = 0;        // from handing the request over until the head
  std::uint64_t size_bytes = 0;  // raw body bytes, before decoding
  // Lower-case names in the order the server first sent each; the values of
  // a repeated name joined with ", ".
  nlohmann::ordered_map<std::string, std::string> headers;
};

// Builds the answer from a client response, `sent_at` being the moment the
// request was handed to the client. Header names are lower-cased; a value
// with a byte outside visible ASCII and tab is left out; a repeated name
// keeps its first place and gathers its values, as a browser reports them.
[[nodiscard]] ResponseInfo make_response_info(ClientResponse response,
                                              std::chrono::steady_clock::time_point sent_at);

// The answer's compact JSON text, members in the order body, contentType,
// status, statusText, timeMs, sizeBytes, headers. Written straight from the
// record: a body of megabytes is not copied into a JSON tree first.
[[nodiscard]] std::string to_json_text(const ResponseInfo& info);

}  // namespace vorq::http
