#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorq::http {

// Counts a body taken through a BodyStream against the most it may hold:
// the length its head announced, and never more than a fixed cap. A server
// can then neither send more than it said (a chunked body beside a
// Content-Length, whose length libcurl ignores) nor send without end.
class BodyLimit {
 public:
  enum class Verdict {
    kWithin,
    kPastAnnounced,  // more bytes than the head's Content-Length
    kPastCap,        // more than the cap, or a head announcing more
  };

  BodyLimit(std::optional<std::uint64_t> announced, std::uint64_t cap) : announced_(announced), cap_(cap) {}

  // The cap as the page reads it: "512 MiB", or bytes when it is no whole
  // number of MiB.
  [[nodiscard]] std::string cap_text() const {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    if (cap_ % kMiB == 0) return std::to_string(cap_ / kMiB) + " MiB";
    return std::to_string(cap_) + " bytes";
  }

  // At the head: kPastCap when the announced length alone is over the cap.
  [[nodiscard]] Verdict at_head() const {
    return announced_ && *announced_ > cap_ ? Verdict::kPastCap : Verdict::kWithin;
  }

  // Counts `bytes` more of the body.
  [[nodiscard]] Verdict take(std::uint64_t bytes) {
    received_ += bytes;
    if (announced_ && received_ > *announced_) return Verdict::kPastAnnounced;
    if (received_ > cap_) return Verdict::kPastCap;
    return Verdict::kWithin;
  }

 private:
  std::optional<std::uint64_t> announced_;
  std::uint64_t cap_;
  std::uint64_t received_ = 0;
};

}  // namespace vorq::http
