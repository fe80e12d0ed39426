#pragma once

#include <string>
#include <string_view>

// Whether a request goes to the user's own machine or local network; such
// a request never goes through the system proxy.
namespace vorq::util {

// The rule for a bare host name or address, with or without the square
// brackets of an IPv6 literal: localhost, names under .local and .internal,
// and the loopback, private and link-local address ranges.
bool is_private_or_local_host(std::string_view host);

// The rule applied to the host of a URL; false for text that is no URL or
// has no host.
bool url_uses_private_host(const std::string& url);

}  // namespace vorq::util
