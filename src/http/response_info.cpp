/*
 * Turns a finished client response into the answer record, and that record into JSON. The response
 * is consumed on the way, so the order of steps matters: codings are read before header values are
 * moved out, and the body is measured before it is decoded. Text passes through utf8_lossy before
 * it reaches the JSON writer.
 */
#include "http/response_info.h"

#include <algorithm>
#include <utility>

#include "http/ascii_case.h"
#include "http/content_decoding.h"
#include "http/status_phrases.h"
#include "http/utf8_lossy.h"
#include "util/json_text.h"

namespace vorq::http {

namespace {

using detail::lower_ascii;

// An empty value passes, while a DEL, a line break or a byte from 0x80 up fails the value as a
// whole.
bool is_visible_value(const std::string& value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
  });
}

}  // namespace

ResponseInfo make_response_info(ClientResponse response, std::chrono::steady_clock::time_point sent_at) {
  ResponseInfo info;
  info.status = response.status;
  info.status_text = std::string(reason_phrase(response.status));
  info.time_ms = std::chrono::duration<double, std::milli>(response.head_at - sent_at).count();
  const std::string encodings = content_encoding_of(response.headers);
  for (auto& [name, value] : response.headers) {
    if (!is_visible_value(value)) continue;
    std::string lower_name = lower_ascii(name);
    // For example, X-A: 1, B: 2, x-a: 3 becomes x-a: "1, 3" followed by b: "2".
    if (auto kept = info.headers.find(lower_name); kept != info.headers.end()) {
      kept->second.append(", ").append(value);
    } else {
      info.headers.emplace(std::move(lower_name), std::move(value));
    }
  }
  const auto content_type = info.headers.find("content-type");
  // A Content-Type value dropped by the visibility check also ends up as text/plain here.
  info.content_type = content_type != info.headers.end() ? content_type->second : "text/plain";
  info.size_bytes = response.body.size();
  // Shown decoded, as a browser shows it; a coding that cannot be undone
  // leaves the bytes as they arrived. The headers still say what arrived.
  if (!encodings.empty()) {
    if (std::optional<std::string> decoded = decode_content(encodings, response.body)) response.body = std::move(*decoded);
  }
  info.body = utf8_lossy(std::move(response.body));
  return info;
}

std::string to_json_text(const ResponseInfo& info) {
  // Header names came from the server as bytes; everything else is UTF-8
  // already (the body was decoded, values are visible ASCII).
  auto text = [](std::string& out, const std::string& value) { util::append_json_text(out, utf8_lossy(value)); };
  std::string out;
  std::size_t headers_size = 0;
  // The 8 covers the four quotes, the colon and the comma around a header, with two to spare.
  // Escaping can exceed the estimate, which costs only a reallocation.
  for (const auto& [name, value] : info.headers) headers_size += name.size() + value.size() + 8;
  out.reserve(info.body.size() + info.content_type.size() + headers_size + 160);
  out += "{\"body\":";
  util::append_json_text(out, info.body);
  out += ",\"contentType\":";
  text(out, info.content_type);
  out += ",\"status\":";
  out += std::to_string(info.status);
  out += ",\"statusText\":";
  text(out, info.status_text);
  out += ",\"timeMs\":";
  util::append_json_number(out, info.time_ms);
  out += ",\"sizeBytes\":";
  out += std::to_string(info.size_bytes);
  out += ",\"headers\":{";
  bool first = true;
  for (const auto& [name, value] : info.headers) {
    // exchange answers the old value, which is true just once, so only the first header goes
    // without a comma.
    if (!std::exchange(first, false)) out += ',';
    text(out, name);
    out += ':';
    text(out, value);
  }
  out += "}}";
  return out;
}

}  // namespace vorq::http
