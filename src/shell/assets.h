#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorq::shell {

struct ServedAsset {
  std::string key;           // the table entry that answered
  std::string content_type;
  std::string body;          // decompressed
};

// Answers a request path of the app's scheme from the embedded table: the
// exact path, else the path followed by ".html", else "/index.html" (so the
// page's client-side routes load the page on a reload).
[[nodiscard]] std::optional<ServedAsset> serve_asset(std::string_view path);

// The size of the body serve_asset(path) would answer, read from the table
// without decoding anything; 0 when nothing answers.
[[nodiscard]] std::size_t served_size(std::string_view path);

// Content type from the file extension.
[[nodiscard]] std::string content_type_for(std::string_view path);

// The content-security-policy hash sources of the script assets.
[[nodiscard]] std::vector<std::string> script_hash_sources();

}  // namespace vorq::shell
