#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "http/client_types.h"

namespace vorq::http {

// No body is decoded past this size: a small compressed answer can stand
// for an enormous one, and nothing that large can be shown anyway.
inline constexpr std::size_t kMaxDecodedBytes = 256 * 1024 * 1024;

// The codings a response announces, its Content-Encoding headers joined
// with ","; empty when it announces none.
[[nodiscard]] std::string content_encoding_of(const HeaderList& headers);

// `body` with the codings of `encodings` (a Content-Encoding value: gzip,
// x-gzip, deflate, br or identity, in any letter case) undone, the last
// applied first. Nothing when a coding is unknown, the data is damaged or
// a result would pass `max_bytes`: the caller then keeps the bytes as they
// arrived.
[[nodiscard]] std::optional<std::string> decode_content(std::string_view encodings, std::string_view body,
                                                        std::size_t max_bytes = kMaxDecodedBytes);

}  // namespace vorq::http
