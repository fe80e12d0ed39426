#pragma once

#include <cstdint>
#include <string_view>

namespace vorq::http {

// The fixed reason phrase of an HTTP status code (the IANA registry's
// wording with a few traditional spellings), or an empty view for a code
// that has none. The server's own phrase is never used.
[[nodiscard]] std::string_view reason_phrase(std::uint16_t status);

}  // namespace vorq::http
