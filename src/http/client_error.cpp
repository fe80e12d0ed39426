#include "http/client_error.h"

namespace vorq::http {

namespace {

const char* kind_text(ClientErrorKind kind) {
  switch (kind) {
    case ClientErrorKind::kBuilder: return "builder error";
    case ClientErrorKind::kSend: return "error sending request";
    case ClientErrorKind::kRedirect: return "error following redirect";
    case ClientErrorKind::kBody: return "request or response body error";
    case ClientErrorKind::kDecode: return "error decoding response body";
  }
  return "error sending request";
}

}  // namespace

std::string client_error_message(ClientErrorKind kind, const std::optional<std::string>& url) {
  std::string message = kind_text(kind);
  if (url) message += " for url (" + *url + ")";
  return message;
}

}  // namespace vorq::http
