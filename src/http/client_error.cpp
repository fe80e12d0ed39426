/*
 * Words a client failure for two readers: the caller gets a fixed text per kind, with the URL
 * added if one was given, while libcurl's own reason goes to standard error and is not part of the
 * returned message.
 */
#include "http/client_error.h"

#include <algorithm>
#include <cstdio>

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

void log_libcurl_failure(std::string_view what, std::string_view reason) {
  std::string line = "vorq: ";
  line.append(what).append(": ").append(reason);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  // Line breaks inside the reason become spaces, so a reason of several lines still makes one log
  // line.
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  line += '\n';
  // Written in one call, newline included, so lines logged by other threads do not land in the
  // middle.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vorq::http
