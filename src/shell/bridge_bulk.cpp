#include "shell/bridge_bulk.h"

#include <sodium.h>

#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "shell/scheme_reply.h"

namespace vorq::shell {

namespace {

constexpr const char* kTokenHeader = "X-Vorq-Bridge";
constexpr const char* kRefused = "Refused: not the application's page";
// Each read takes this much of an argument: a copy of it is short work for
// the window's thread.
constexpr gsize kReadBytes = 1024 * 1024;

// The number at the end of `path` after `prefix`, or 0 (never used).
std::uint64_t number_after(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return 0;
  path.remove_prefix(prefix.size());
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), number);
  return error == std::errc() && end == path.data() + path.size() ? number : 0;
}

}  // namespace

struct BridgeBulk::Reading {
  BridgeBulk* bulk;
  WebKitURISchemeRequest* request;
  GInputStream* body;
  std::uint64_t id;
  std::uint64_t page;
  std::vector<std::string> pieces;
};

BridgeBulk::BridgeBulk(std::string token, ArgumentRead argument_read)
    : token_(std::move(token)), argument_read_(std::move(argument_read)) {}

bool BridgeBulk::is_bridge_path(const char* path) { return path != nullptr && g_str_has_prefix(path, kPath); }

bool BridgeBulk::has_token(WebKitURISchemeRequest* request) const {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* given = headers == nullptr ? nullptr : soup_message_headers_get_one(headers, kTokenHeader);
  return given != nullptr && std::strlen(given) == token_.size() &&
         sodium_memcmp(given, token_.data(), token_.size()) == 0;
}

void BridgeBulk::serve(WebKitURISchemeRequest* request, bool from_app_page) {
  if (!from_app_page || !has_token(request)) return finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, kRefused);
  const std::string_view path = webkit_uri_scheme_request_get_path(request) + std::strlen(kPath);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (const std::uint64_t number = number_after(path, "answer/"); number != 0 && g_strcmp0(method, "GET") == 0) {
    return take_answer(request, number);
  }
  const std::uint64_t id = number_after(path, "argument/");
  if (id == 0 || g_strcmp0(method, "POST") != 0) {
    return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such bridge request");
  }
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) body = g_memory_input_stream_new();  // an empty argument
  read_next(new Reading{this, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), body, id, page_, {}});
}

void BridgeBulk::read_next(Reading* reading) {
  // The application outlives every read: it owns this object until the
  // event loop has stopped, and a read not yet finished then never calls back.
  g_input_stream_read_bytes_async(reading->body, kReadBytes, G_PRIORITY_DEFAULT, nullptr, read_cb, reading);
}

void BridgeBulk::read_cb(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* reading = static_cast<Reading*>(data);
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
  gsize size = 0;
  const auto* start = bytes == nullptr ? nullptr : static_cast<const char*>(g_bytes_get_data(bytes, &size));
  if (bytes != nullptr && size > 0) {
    reading->pieces.emplace_back(start, size);
    g_bytes_unref(bytes);
    return read_next(reading);
  }
  if (bytes != nullptr) g_bytes_unref(bytes);
  BridgeBulk* self = reading->bulk;
  if (error != nullptr) {
    finish_with_error(reading->request, G_IO_ERROR_FAILED, error->message);
    g_error_free(error);
  } else {
    if (reading->page == self->page_) self->argument_read_(reading->id, std::move(reading->pieces));
    finish_with_body(reading->request, std::string(), "text/plain");
  }
  g_object_unref(reading->request);
  g_object_unref(reading->body);
  delete reading;
}

void BridgeBulk::take_answer(WebKitURISchemeRequest* request, std::uint64_t number) {
  auto kept = answers_.find(number);
  if (kept == answers_.end()) return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such answer");
  std::string text = std::move(kept->second);
  answers_.erase(kept);
  finish_with_body(request, std::move(text), "application/json; charset=utf-8");
}

std::uint64_t BridgeBulk::keep_answer(std::string json_text) {
  const std::uint64_t number = next_answer_++;
  answers_.emplace(number, std::move(json_text));
  return number;
}

void BridgeBulk::forget() {
  answers_.clear();
  ++page_;
}

}  // namespace vorq::shell
