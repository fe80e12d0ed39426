#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace vorq::shell {

// Bytes that own `text`, without a copy.
GBytes* bytes_of(std::string text);

// Finishes a request on the app's scheme with `body`, its content type
// stated in the header too (without it fetch() on the page sees none).
void finish_with_body(WebKitURISchemeRequest* request, std::string body, const char* content_type);

// The same with bytes the response takes a reference to.
void finish_with_bytes(WebKitURISchemeRequest* request, GBytes* bytes, const char* content_type);

// Finishes a request on the app's scheme as failed; fetch() on the page
// rejects.
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message);

}  // namespace vorq::shell
