/*
 * Makes signed update packages and serves them over HTTP on the loopback interface. A test can
 * sign the bytes of fake_executable() with a fresh key, put that signature into manifest_for(),
 * and hand both manifest and bytes to the server. Requests are answered on the server's own
 * threads while the test changes the content, so mutex_ guards what they share. Destruction first
 * wakes the handler that waits on stop_, then stops the server and joins its thread.
 */
#include "feed_fixture.h"

#include <httplib.h>

#include <chrono>

#include <nlohmann/json.hpp>

namespace vorq::update::testing {

using namespace std::chrono_literals;

SigningKey make_signing_key() {
  SigningKey key;
  crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
  // The id is random and not derived from the key, so a test can pair one key with another's id.
  randombytes_buf(key.key_id.data(), key.key_id.size());
  return key;
}

std::string base64(std::string_view bytes) {
  // The length macro counts the terminating NUL: 3 bytes need 5 characters here, and the resize
  // below leaves 4.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

namespace {

// Copies by iterator range, so zero bytes inside a key or signature do not cut the string short.
std::string bytes_of(const auto& array) { return std::string(array.begin(), array.end()); }

std::string signature_of(const SigningKey& key, std::string_view message) {
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.secret_key.data());
  return bytes_of(signature);
}

}  // namespace

std::string public_key_setting(const SigningKey& key) {
  // Base64 is applied twice: first to the 42 bytes of algorithm, key id and key (2 + 8 + 32), then
  // to the whole two-line file.
  const std::string file = "untrusted comment: minisign public key\n" +
                           base64("Ed" + bytes_of(key.key_id) + bytes_of(key.public_key)) + "\n";
  return base64(file);
}

std::string sign_package(const SigningKey& key, std::string_view package, const std::string& trusted_comment,
                         SignatureKind kind) {
  std::string signature;
  // The prehashed kind signs the 64-byte unkeyed BLAKE2b hash, the same digest PackageFile
  // computes; the legacy kind signs the package bytes themselves.
  if (kind == SignatureKind::kPrehashed) {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(package.data()),
                       package.size(), nullptr, 0);
    signature = signature_of(key, bytes_of(hash));
  } else {
    signature = signature_of(key, package);
  }
  const std::string algorithm = kind == SignatureKind::kPrehashed ? "ED" : "Ed";
  // The global signature covers the 64 raw signature bytes followed by the comment text alone,
  // without its "trusted comment: " label.
  const std::string global = signature_of(key, signature + trusted_comment);
  const std::string file = "untrusted comment: signature from minisign secret key\n" +
                           base64(algorithm + bytes_of(key.key_id) + signature) + "\ntrusted comment: " +
                           trusted_comment + "\n" + base64(global) + "\n";
  return base64(file);
}

std::string fake_executable(const std::string& marker) {
  std::string bytes(64, '\0');
  bytes.replace(0, 4, "\x7f" "ELF");
  bytes[4] = 2;   // 64-bit
  bytes[5] = 1;   // little-endian
  bytes[6] = 1;   // version
  // Byte 19, the high half of this field, stays zero, so it reads as 62 + 0 * 256 = 62.
  bytes[18] = 62; // x86-64
  return bytes + marker;
}

FeedServer::FeedServer() : server_(std::make_unique<httplib::Server>()) {
  // Limits to one second how long an idle kept-alive connection can occupy a worker.
  server_->set_keep_alive_timeout(1);
  server_->Get("/latest.json", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    response.status = manifest_status_;
    response.set_content(manifest_, "application/json");
  });
  server_->Get("/package", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    ++package_requests_;
    response.set_content(package_, "application/octet-stream");
  });
  server_->Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    // The provider runs after this handler has returned and released the lock, so it owns a copy
    // of the package that a later set_package() cannot change.
    response.set_chunked_content_provider("application/octet-stream",
                                          [piece = package_](std::size_t, httplib::DataSink& sink) {
                                            // false once the client has gone
                                            return sink.write(piece.data(), piece.size());
                                          });
  });
  server_->Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(20ms);
      return sink.write("t", 1);  // false once the client has gone
    });
  });
  server_->Get("/failing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 500;
    response.set_content("down", "text/plain");
  });
  server_->Get("/moved", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/package");
  });
  server_->Get("/stalled", [this](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    // The wait releases mutex_, so other handlers and the setters keep working meanwhile. The
    // predicate covers a stop that came before the wait, and 30 seconds is the upper limit.
    stop_.wait_for(lock, 30s, [this] { return stopping_; });
    response.set_content("late", "text/plain");
  });
  // Binding before the thread starts means port_ is known by the time url() can be called. The
  // loop below then holds the constructor until the server is running, so a stop() in the
  // destructor takes effect.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(1ms);
}

FeedServer::~FeedServer() {
  {
    // Setting the flag under the lock keeps a /stalled handler from missing the notification
    // between testing the flag and going to sleep. Without this wake-up, the join could wait for
    // that handler's 30 seconds.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  server_->stop();
  thread_.join();
}

std::string FeedServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FeedServer::set_manifest(std::string body, int status) {
  // Body and status change under one lock, so a request cannot see the new body with the old
  // status.
  std::lock_guard lock(mutex_);
  manifest_ = std::move(body);
  manifest_status_ = status;
}

int FeedServer::package_requests() {
  std::lock_guard lock(mutex_);
  return package_requests_;
}

void FeedServer::set_package(std::string bytes) {
  std::lock_guard lock(mutex_);
  package_ = std::move(bytes);
}

std::string FeedServer::manifest_for(const std::string& version, const std::string& signature) const {
  // Each inner pair that starts with a string becomes a key and its value, which makes these
  // nested braces objects and not arrays.
  nlohmann::ordered_json manifest = {
      {"version", version},
      {"notes", "Fixes"},
      {"pub_date", "2026-12-01T10:00:00Z"},
      {"platforms", {{"linux-x86_64", {{"signature", signature}, {"url", url("/package")}}}}}};
  return manifest.dump();
}

}  // namespace vorq::update::testing
