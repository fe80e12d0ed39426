#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace vorq::update {

// The platform whose package this build installs.
inline constexpr std::string_view kPlatform = "linux-x86_64";

// The newest release as the feed's latest.json describes it.
struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;        // of this platform's package
  std::string signature;  // base64 of its .minisig text
  nlohmann::ordered_json manifest;  // the whole file, as received
};

// What the feed offers an installation of `installed_version`: nothing when
// its version is not newer, else the release (which must then name a
// package for this platform); a text when the file is no usable manifest.
using Offer = std::variant<std::optional<Release>, std::string>;
[[nodiscard]] Offer read_offer(std::string_view manifest_text, std::string_view installed_version);

}  // namespace vorq::update
