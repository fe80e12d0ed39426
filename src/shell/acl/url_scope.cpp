/*
 * Decides whether a URL falls under a scope: it refuses blanks and control characters, measures
 * the scheme, lowers it in a copy and looks for a stored prefix that begins the result.
 */
#include "shell/acl/url_scope.h"

#include <cctype>
#include <string>

namespace vorq::shell::acl {

namespace {

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) before the colon.
std::size_t scheme_length(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return colon;
}

}  // namespace

bool allowed_url(std::string_view url, const UrlScope& scope) {
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  const std::size_t scheme = scheme_length(url);
  if (scheme == 0) return false;
  std::string normalised(url);
  for (std::size_t i = 0; i < scheme; ++i) {
    normalised[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(normalised[i])));
  }
  for (const auto& prefix : scope.prefixes) {
    if (normalised.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace vorq::shell::acl
