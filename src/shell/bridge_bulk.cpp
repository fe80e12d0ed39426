/*
 * Serves the bridge's requests in two directions: POST bodies are read piece by piece without
 * blocking and handed on as arguments, and GETs take slices of answers kept earlier. The page and
 * token are checked before the path is looked at. Each read remembers the page count it began
 * under, so forgetting a page also disowns reads still under way. A kept answer is dropped once
 * each of its parts has been taken.
 */
#include "shell/bridge_bulk.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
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

// The N numbers, split by '/', that make up the rest of `path` after
// `prefix`; nothing when it holds anything else.
template <std::size_t N>
std::optional<std::array<std::uint64_t, N>> numbers_after(std::string_view path, std::string_view prefix) {
  // For three numbers after "answer/", "answer/7/0/4" gives 7, 0 and 4, while "answer/7/0" and
  // "answer/7/0/4/" give nothing. Signs, spaces and numbers too big for 64 bits are refused by
  // from_chars.
  if (!path.starts_with(prefix)) return std::nullopt;
  path.remove_prefix(prefix.size());
  std::array<std::uint64_t, N> numbers{};
  const char* at = path.data();
  const char* const end = path.data() + path.size();
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0 && (at == end || *at++ != '/')) return std::nullopt;
    const auto [next, error] = std::from_chars(at, end, numbers[i]);
    if (error != std::errc()) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  return numbers;
}

}  // namespace

// The state of one body being read. It holds a reference to the request and one to the stream,
// both released in read_cb when the read ends, whether by success or error.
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
  // The lengths must match first, because sodium_memcmp reads token_.size() bytes from both sides.
  // Its time doesn't tell where the first difference lies.
  return given != nullptr && std::strlen(given) == token_.size() &&
         sodium_memcmp(given, token_.data(), token_.size()) == 0;
}

void BridgeBulk::serve(WebKitURISchemeRequest* request, bool from_app_page) {
  if (!from_app_page || !has_token(request)) return finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, kRefused);
  // Skipping the prefix is valid only for a path that starts with kPath, so callers must have
  // checked is_bridge_path.
  const std::string_view path = webkit_uri_scheme_request_get_path(request) + std::strlen(kPath);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (const auto answer = numbers_after<3>(path, "answer/"); answer && g_strcmp0(method, "GET") == 0) {
    return take_answer(request, (*answer)[0], (*answer)[1], (*answer)[2]);
  }
  const auto argument = numbers_after<1>(path, "argument/");
  if (!argument || g_strcmp0(method, "POST") != 0) {
    return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such bridge request");
  }
  const std::uint64_t id = (*argument)[0];
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) body = g_memory_input_stream_new();  // an empty argument
  // The request is answered later, from read_cb, so it needs a reference of its own until then.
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
  // A non-empty block means there may be more, an empty one is the end of the body, and null is an
  // error. After an error the pieces gathered so far are discarded, so half an argument is never
  // handed on.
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
    // The argument is handed on before the POST is answered, so it is in place by the time the
    // page learns of success and posts the call that names it. A read from a replaced page is
    // still answered, but its text is dropped.
    if (reading->page == self->page_) self->argument_read_(reading->id, std::move(reading->pieces));
    finish_with_body(reading->request, std::string(), "text/plain");
  }
  g_object_unref(reading->request);
  g_object_unref(reading->body);
  delete reading;
}

void BridgeBulk::take_answer(WebKitURISchemeRequest* request, std::uint64_t number, std::uint64_t part,
                             std::uint64_t parts) {
  auto kept = answers_.find(number);
  // The first GET fixes the number of parts; later ones must give the same number and a part not
  // yet taken. `part >= parts` also refuses zero parts, which would otherwise divide by zero in
  // the cut below.
  if (kept == answers_.end() || part >= parts || parts > kMaxAnswerParts ||
      (!kept->second.taken.empty() && (kept->second.taken.size() != parts || kept->second.taken[part]))) {
    return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such answer");
  }
  KeptAnswer& answer = kept->second;
  if (answer.taken.empty()) answer.taken.assign(parts, false);
  answer.taken[part] = true;
  gsize size = 0;
  const auto* text = static_cast<const unsigned char*>(g_bytes_get_data(answer.bytes.get(), &size));
  // A cut moves back to the start of the UTF-8 sequence it falls in.
  const auto cut = [&](std::uint64_t at) {
    // Ten bytes in four parts are cut at 0, 2, 5, 7 and 10. If byte 5 continues a character begun
    // at byte 4, the second part ends at 4 and the third starts there: both use the same cut, so
    // nothing is lost or repeated.
    gsize offset = static_cast<gsize>(size * at / parts);
    while (offset > 0 && offset < size && (text[offset] & 0xC0) == 0x80) --offset;
    return offset;
  };
  const gsize start = cut(part);
  GBytes* slice = g_bytes_new_from_bytes(answer.bytes.get(), start, cut(part + 1) - start);
  // The slice holds its own reference to the bytes, so the answer can go before the slice is sent.
  // `answer` and `kept` must not be used after this.
  if (std::find(answer.taken.begin(), answer.taken.end(), false) == answer.taken.end()) answers_.erase(kept);
  finish_with_bytes(request, slice, "application/json; charset=utf-8");
  g_bytes_unref(slice);
}

std::uint64_t BridgeBulk::keep_answer(std::string json_text) {
  const std::uint64_t number = next_answer_++;
  answers_.emplace(number, KeptAnswer{{bytes_of(std::move(json_text)), g_bytes_unref}, {}});
  return number;
}

void BridgeBulk::forget() {
  answers_.clear();
  // next_answer_ is not reset, so a number given to the old page can't name an answer kept for the
  // new one.
  ++page_;
}

}  // namespace vorq::shell
