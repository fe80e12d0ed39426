#pragma once

#include <sodium.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// Loopback release feeds and minisign-compatible keys made in the test.
namespace vorq::update::testing {

struct SigningKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
};

enum class SignatureKind { kPrehashed, kLegacy };

[[nodiscard]] SigningKey make_signing_key();
[[nodiscard]] std::string base64(std::string_view bytes);

// Base64 of the minisign public-key file of `key`.
[[nodiscard]] std::string public_key_setting(const SigningKey& key);

// Base64 of a .minisig file for `package`.
[[nodiscard]] std::string sign_package(const SigningKey& key, std::string_view package,
                                       const std::string& trusted_comment = "timestamp:1 file:vorq",
                                       SignatureKind kind = SignatureKind::kPrehashed);

// Bytes that pass as an ELF64 x86-64 executable, followed by `marker`.
[[nodiscard]] std::string fake_executable(const std::string& marker);

// Serves /latest.json and /package from memory on a free loopback port;
// /moved redirects to /package; /endless sends the package over and over
// without a length until the client goes; /trickle sends a byte every
// 20 ms without a length until the client goes; /failing answers 500;
// /stalled answers no head until the server stops.
class FeedServer {
 public:
  FeedServer();
  ~FeedServer();
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  std::string url(const std::string& path) const;
  void set_manifest(std::string body, int status = 200);
  void set_package(std::string bytes);
  // How often /package has been asked for.
  [[nodiscard]] int package_requests();
  // A manifest offering `version` with the package at /package.
  [[nodiscard]] std::string manifest_for(const std::string& version, const std::string& signature) const;

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::mutex mutex_;
  std::string manifest_;
  int manifest_status_ = 200;
  std::string package_;
  int package_requests_ = 0;
  bool stopping_ = false;
  std::condition_variable stop_;
  std::thread thread_;
};

}  // namespace vorq::update::testing
