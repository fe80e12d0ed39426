#include "http/response_info.h"

#include <algorithm>

#include "http/ascii_case.h"
#include "http/content_decoding.h"
#include "http/status_phrases.h"
#include "http/utf8_lossy.h"

namespace vorq::http {

namespace {

using detail::lower_ascii;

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
    if (auto kept = info.headers.find(lower_name); kept != info.headers.end()) {
      kept->second.append(", ").append(value);
    } else {
      info.headers.emplace(std::move(lower_name), std::move(value));
    }
  }
  const auto content_type = info.headers.find("content-type");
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

nlohmann::ordered_json to_json(const ResponseInfo& info) {
  nlohmann::ordered_json json;
  json["body"] = info.body;
  json["contentType"] = info.content_type;
  json["status"] = info.status;
  json["statusText"] = info.status_text;
  json["timeMs"] = info.time_ms;
  json["sizeBytes"] = info.size_bytes;
  json["headers"] = info.headers;
  return json;
}

}  // namespace vorq::http
