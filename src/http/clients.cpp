#include "http/clients.h"

#include <functional>
#include <iostream>
#include <memory>
#include <mutex>

#include "http/proxy_choice.h"
#include "http/transfer_loop.h"

namespace vorq::http {

namespace {

// A slot filled by the first successful build and never replaced. The
// client is never destroyed: sends may still be running at exit.
class ClientSlot {
 public:
  ClientSlot(const char* label, std::function<std::string()> choose_proxy)
      : label_(label), choose_proxy_(std::move(choose_proxy)) {}

  HttpClient* get() {
    std::lock_guard lock(mutex_);
    if (client_ == nullptr) {
      try {
        client_ = new HttpClient(TransferLoop::shared(), choose_proxy_());
      } catch (const std::exception& error) {
        std::cerr << label_ << ": " << error.what() << std::endl;
      }
    }
    return client_;
  }

 private:
  const char* label_;
  std::function<std::string()> choose_proxy_;
  std::mutex mutex_;
  HttpClient* client_ = nullptr;
};

}  // namespace

HttpClient* proxy_http_client() {
  static ClientSlot slot("proxy HTTP client",
                         [] { return choose_proxy(read_desktop_proxy(), &process_env).value_or(""); });
  return slot.get();
}

HttpClient* direct_http_client() {
  static ClientSlot slot("direct HTTP client", [] { return std::string(); });
  return slot.get();
}

}  // namespace vorq::http
