/*
 * Narrows a byte range from both ends, one UTF-8 code point at a time, and returns a view into the
 * caller's text, which must outlive the result.
 */
#include "util/white_space.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vorq::util {

std::string_view trim_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto start = static_cast<int32_t>(0);
  auto end = static_cast<int32_t>(text.size());
  while (start < end) {
    int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, end, c);
    // Ill-formed UTF-8 gives a negative c and ends the trim, so those bytes are kept.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  while (end > start) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace vorq::util
