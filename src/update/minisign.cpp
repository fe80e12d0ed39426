/*
 * Checks a minisign signature over a package's hash against a public key, where key and signature
 * each arrive as base64 around a whole minisign text file. Both public functions start with the
 * same reading step, which decodes the pair and refuses one that does not fit together. One stops
 * there and needs no hash; the other goes on to verify the hash and then the trusted comment. An
 * empty result means success and a text names the fault. No state is kept between calls.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <variant>
#include <vector>

namespace vorq::update {

namespace {

// The decoded line holds algorithm, key id and then the key or signature: 2 + 8 + 32 = 42 bytes
// for a key, 2 + 8 + 64 = 74 for a signature.
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kAlgorithmBytes = 2;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

struct PublicKey {
  std::array<std::uint8_t, kKeyIdBytes> key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
  std::string algorithm;
  std::array<std::uint8_t, kKeyIdBytes> key_id{};
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, crypto_sign_BYTES> global_signature{};
};

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Room for three bytes per four characters, plus three for an incomplete last group: 56
  // characters get 45 bytes, of which a key line fills 42.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // Blanks and line ends are skipped. With no end pointer given, any other stray character makes
  // the decoding fail instead of ending it early.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The lines of a text file, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, so the callers keep the decoded file alive while they use them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A final line end adds no empty line, but a blank line in between keeps its place, which
    // matters because the readers pick lines by position.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::optional<std::string> decode_file(std::string_view base64) {
  const auto bytes = decode_base64(base64);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<PublicKey> read_public_key(std::string_view base64) {
  const std::optional<std::string> file = decode_file(base64);
  if (!file) return std::nullopt;
  const std::vector<std::string_view> lines = lines_of(*file);
  if (lines.size() < 2) return std::nullopt;
  const auto raw = decode_base64(lines[1]);
  if (!raw || raw->size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  // A key is marked "Ed" even when its signatures are marked "ED", so this differs from the
  // signature's test on purpose.
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::copy_n(raw->begin() + kAlgorithmBytes, kKeyIdBytes, key.key_id.begin());
  std::copy_n(raw->begin() + kAlgorithmBytes + kKeyIdBytes, crypto_sign_PUBLICKEYBYTES, key.key.begin());
  return key;
}

std::optional<Signature> read_signature(std::string_view base64) {
  const std::optional<std::string> file = decode_file(base64);
  if (!file) return std::nullopt;
  const std::vector<std::string_view> lines = lines_of(*file);
  // The four lines are a comment that is ignored, the signature, the trusted comment and the
  // global signature.
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix)) return std::nullopt;
  const auto raw = decode_base64(lines[1]);
  const auto global = decode_base64(lines[3]);
  if (!raw || raw->size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES) return std::nullopt;
  if (!global || global->size() != crypto_sign_BYTES) return std::nullopt;
  Signature signature;
  signature.algorithm.assign(raw->begin(), raw->begin() + kAlgorithmBytes);
  std::copy_n(raw->begin() + kAlgorithmBytes, kKeyIdBytes, signature.key_id.begin());
  std::copy_n(raw->begin() + kAlgorithmBytes + kKeyIdBytes, crypto_sign_BYTES, signature.signature.begin());
  // The prefix is cut off because the global signature covers only the text after it.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy_n(global->begin(), crypto_sign_BYTES, signature.global_signature.begin());
  return signature;
}

struct KeyAndSignature {
  PublicKey key;
  Signature signature;
};

// The key and a signature that it could verify, or the fault's text.
std::variant<KeyAndSignature, std::string> read_checkable(std::string_view public_key,
                                                          std::string_view signature_text) {
  const std::optional<PublicKey> key = read_public_key(public_key);
  if (!key) return "The signature cannot be checked: the update public key is missing or unusable";
  const std::optional<Signature> signature = read_signature(signature_text);
  if (!signature) return "The signature could not be decoded as a minisign signature";
  // This kind is well formed but covers the file's own bytes, and only a hash is at hand to check
  // against.
  if (signature->algorithm == "Ed") {
    return "The signature is of the legacy kind that signs the whole file; only prehashed signatures are accepted";
  }
  if (signature->algorithm != "ED") return "The signature uses an unknown algorithm";
  // The id only tells keys apart and gives a clearer message; the proof is the verification in
  // check_signature.
  if (signature->key_id != key->key_id) return "The signature was made with another key than the update public key";
  return KeyAndSignature{*key, *signature};
}

}  // namespace

// An empty result says only that key and signature can be used together; nothing has been verified
// yet.
std::optional<std::string> check_signature_form(std::string_view public_key, std::string_view signature) {
  auto checkable = read_checkable(public_key, signature);
  if (auto* fault = std::get_if<std::string>(&checkable)) return std::move(*fault);
  return std::nullopt;
}

std::optional<std::string> check_signature(std::string_view public_key, std::string_view signature_text,
                                           const PackageHash& hash) {
  auto checkable = read_checkable(public_key, signature_text);
  if (auto* fault = std::get_if<std::string>(&checkable)) return std::move(*fault);
  const auto& [key, signature] = std::get<KeyAndSignature>(checkable);
  if (crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(), key.key.data()) != 0) {
    return "The signature does not match the downloaded package";
  }
  // The global signature covers the 64 signature bytes followed by the comment, so a 20-byte
  // comment makes an 84-byte message. This ties the comment to this one signature: a comment taken
  // from another release fails here.
  std::string global_message(signature.signature.begin(), signature.signature.end());
  global_message += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(global_message.data()), global_message.size(),
                                  key.key.data()) != 0) {
    return "The signature of the trusted comment does not hold: the comment was changed";
  }
  return std::nullopt;
}

}  // namespace vorq::update
