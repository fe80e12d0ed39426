/*
 * Decides from text alone whether a host is local; no name is looked up. A URL is parsed by
 * libcurl, its host is put in lower case for web schemes, and the result goes through the same
 * rule as a bare host. That rule strips white space and brackets, tries the names, and last tries
 * the text as an IPv4 or IPv6 address.
 */
#include "util/private_host.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "util/white_space.h"

namespace vorq::util {

namespace {

// ASCII only, whatever the process's locale.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_private_ipv4(const std::uint8_t (&a)[4]) {
  return a[0] == 10 || a[0] == 127 || (a[0] == 169 && a[1] == 254) || (a[0] == 172 && a[1] >= 16 && a[1] <= 31) ||
         (a[0] == 192 && a[1] == 168);
}

bool is_local_ipv6(const std::uint8_t (&a)[16]) {
  static constexpr std::uint8_t kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const bool loopback = std::equal(std::begin(a), std::end(a), std::begin(kLoopback));
  const bool unique_local = (a[0] & 0xfe) == 0xfc;             // fc00::/7
  // The mask keeps the top two bits of the second byte, so fe80 to febf match and fec0 does not.
  const bool link_local = a[0] == 0xfe && (a[1] & 0xc0) == 0x80;  // fe80::/10
  return loopback || unique_local || link_local;
}

bool is_private_address(const std::string& text) {
  std::uint8_t v4[4];
  // inet_pton wants all four decimal numbers, so a bare "10.1.2" is no address here.
  if (::inet_pton(AF_INET, text.c_str(), v4) == 1) return is_private_ipv4(v4);
  std::uint8_t v6[16];
  if (::inet_pton(AF_INET6, text.c_str(), v6) == 1) return is_local_ipv6(v6);
  return false;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// The text is allocated by libcurl and must go back through curl_free, which the deleter does.
// Null means the URL lacks that part or it could not be read.
std::unique_ptr<char, CurlTextDeleter> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
  return std::unique_ptr<char, CurlTextDeleter>(text);
}

}  // namespace

bool is_private_or_local_host(std::string_view host) {
  host = trim_white_space(host);
  while (!host.empty() && host.front() == '[') host.remove_prefix(1);
  while (!host.empty() && host.back() == ']') host.remove_suffix(1);

  // "localhost" counts only as the whole name, in any letter case; the two
  // suffixes are matched exactly as written.
  if (equals_ignoring_ascii_case(host, "localhost")) return true;
  if (host.ends_with(".local") || host.ends_with(".internal")) return true;
  return is_private_address(std::string(host));
}

bool url_uses_private_host(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // The flag accepts schemes libcurl itself cannot transfer, so their hosts are judged too instead
  // of failing the parse.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return false;
  }
  auto host_part = url_part(parsed.get(), CURLUPART_HOST);
  if (!host_part || *host_part == '\0') return false;
  std::string host(host_part.get());
  // Host names of web URLs are case-insensitive and compared in lower case.
  auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  if (scheme && (std::string_view(scheme.get()) == "http" || std::string_view(scheme.get()) == "https")) {
    std::transform(host.begin(), host.end(), host.begin(), ascii_lower);
  }
  return is_private_or_local_host(host);
}

}  // namespace vorq::util
