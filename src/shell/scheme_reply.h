#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace vorq::shell {

// Finishes a request on the app's scheme with `body`, its content type
// stated in the header too (without it fetch() on the page sees none).
void finish_with_body(WebKitURISchemeRequest* request, std::string body, const char* content_type);

// Finishes a request on the app's scheme as failed; fetch() on the page
// rejects.
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message);

}  // namespace vorq::shell
