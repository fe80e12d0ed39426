#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorq::update {

// A BLAKE2b-512 hash, the digest that prehashed minisign signatures sign.
using PackageHash = std::array<std::uint8_t, 64>;

// Checks a minisign signature of a package whose hash is `hash`.
// `public_key`: base64 of a minisign public-key file (an untrusted comment
// line, then the base64 of "Ed", the key id and the Ed25519 key).
// `signature`: base64 of a .minisig file (untrusted comment, the base64 of
// "ED", the key id and the signature of the hash, "trusted comment: …" and
// the base64 of the global signature over the signature and the comment).
// Only the prehashed form "ED" is accepted; the key id must be the key's and
// both signatures must hold. Answers nothing when the package is genuine,
// else a text that begins "The signature ". An empty or unusable key fails
// the check: there is no way to skip it.
[[nodiscard]] std::optional<std::string> check_signature(std::string_view public_key, std::string_view signature,
                                                         const PackageHash& hash);

// The part of check_signature that needs no package: the key and the
// signature decode, the signature is prehashed ("ED") and made with the
// key's id. Run before a download, so a signature that could never hold
// fails before any byte of the package is fetched. Answers check_signature's
// text for these faults, or nothing.
[[nodiscard]] std::optional<std::string> check_signature_form(std::string_view public_key, std::string_view signature);

}  // namespace vorq::update
