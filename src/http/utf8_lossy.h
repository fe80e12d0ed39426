#pragma once

#include <string>

namespace vorq::http {

// Decodes bytes as UTF-8, replacing each maximal invalid subsequence with
// U+FFFD (the WHATWG decoder's rule). Valid input is returned as is without
// a copy, which keeps large bodies from being held twice.
[[nodiscard]] std::string utf8_lossy(std::string bytes);

}  // namespace vorq::http
