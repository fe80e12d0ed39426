#include "http/response_info.h"

#include <algorithm>

#include "http/ascii_case.h"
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
  for (auto& [name, value] : response.headers) {
    if (is_visible_value(value)) info.headers[lower_ascii(name)] = std::move(value);
  }
  const auto content_type = info.headers.find("content-type");
  info.content_type = content_type != info.headers.end() ? content_type->second : "text/plain";
  info.size_bytes = response.body.size();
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
