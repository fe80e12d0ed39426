/*
 * Finishes requests on the app's scheme with a body or an error. Text is moved into
 * reference-counted bytes, which a memory stream then feeds to WebKit, and each function releases
 * the references it created once the request is finished.
 */
#include "shell/scheme_reply.h"

namespace vorq::shell {

GBytes* bytes_of(std::string text) {
  // The string is moved to the heap before data() is read, because a short string keeps its
  // characters inside the object itself. The free function deletes it with the last reference.
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

void finish_with_body(WebKitURISchemeRequest* request, std::string body, const char* content_type) {
  GBytes* bytes = bytes_of(std::move(body));
  finish_with_bytes(request, bytes, content_type);
  g_bytes_unref(bytes);
}

void finish_with_bytes(WebKitURISchemeRequest* request, GBytes* bytes, const char* content_type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  // The response takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace vorq::shell
