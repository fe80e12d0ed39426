#include "http/transfer_loop.h"

#include <algorithm>
#include <new>

#include "http/client_error.h"
#include "http/exchange.h"

namespace vorq::http {

namespace {

// How often the flags of exchanges waiting for a head are read.
constexpr int kCancelWatchMs = 25;
// With nothing waiting for a head, the loop only needs waking for libcurl's
// own timers and new work (which wakes it anyway).
constexpr int kIdlePollMs = 1000;

struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

TransferLoop::TransferLoop() {
  static GlobalInit global_init;
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::bad_alloc();
  thread_ = std::thread([this] { run(); });
}

TransferLoop::~TransferLoop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(multi_);
  thread_.join();
  curl_multi_cleanup(multi_);
}

TransferLoop& TransferLoop::shared() {
  // Never destroyed: exchanges may still be running while the process exits.
  static TransferLoop* loop = new TransferLoop();
  return *loop;
}

void TransferLoop::add(std::unique_ptr<detail::Exchange> exchange) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(exchange));
  }
  curl_multi_wakeup(multi_);
}

void TransferLoop::run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    take_new_exchanges();
    int still_running = 0;
    if (const CURLMcode code = curl_multi_perform(multi_, &still_running); code != CURLM_OK) {
      fail_all_running("curl_multi_perform failed", code);
    }
    finish_done_exchanges();
    drop_cancelled_exchanges();
    if (const CURLMcode code = curl_multi_poll(multi_, nullptr, 0, poll_timeout_ms(), nullptr); code != CURLM_OK) {
      fail_all_running("curl_multi_poll failed", code);
      // The failure may repeat at once: wait as a poll would have.
      std::this_thread::sleep_for(std::chrono::milliseconds(kCancelWatchMs));
    }
  }
  take_new_exchanges();
  end_all_running();
}

// The multi handle could not drive the transfers: each of them fails rather
// than waiting for progress that may never come.
void TransferLoop::fail_all_running(const char* what, CURLMcode code) {
  log_libcurl_failure(what, curl_multi_strerror(code));
  end_all_running();
}

void TransferLoop::end_all_running() {
  for (auto& [easy, exchange] : running_) {
    curl_multi_remove_handle(multi_, easy);
    exchange->finish_failed(client_error_message(ClientErrorKind::kSend));
  }
  running_.clear();
}

void TransferLoop::take_new_exchanges() {
  std::vector<std::unique_ptr<detail::Exchange>> incoming;
  {
    std::lock_guard lock(mutex_);
    incoming.swap(incoming_);
  }
  for (auto& exchange : incoming) start(std::move(exchange));
}

void TransferLoop::start(std::unique_ptr<detail::Exchange> exchange) {
  CURL* easy = exchange->easy();
  if (const CURLMcode code = easy == nullptr ? CURLM_BAD_EASY_HANDLE : curl_multi_add_handle(multi_, easy);
      code != CURLM_OK) {
    log_libcurl_failure("curl_multi_add_handle failed", curl_multi_strerror(code));
    exchange->finish_failed(client_error_message(ClientErrorKind::kSend));
    return;
  }
  running_.emplace(easy, std::move(exchange));
}

void TransferLoop::finish_done_exchanges() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    auto found = running_.find(easy);
    if (found == running_.end()) continue;
    std::unique_ptr<detail::Exchange> exchange = std::move(found->second);
    running_.erase(found);
    curl_multi_remove_handle(multi_, easy);
    // A followed redirect runs its next hop on the same handle.
    if (exchange->finish(result) == detail::Exchange::Next::kRunAgain) start(std::move(exchange));
  }
}

void TransferLoop::drop_cancelled_exchanges() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_cancel_watch_) return;
  next_cancel_watch_ = now + std::chrono::milliseconds(kCancelWatchMs);
  for (auto it = running_.begin(); it != running_.end();) {
    if (!it->second->cancel_requested_before_head()) {
      ++it;
      continue;
    }
    curl_multi_remove_handle(multi_, it->first);
    std::unique_ptr<detail::Exchange> exchange = std::move(it->second);
    it = running_.erase(it);
    exchange->finish_cancelled();
  }
}

int TransferLoop::poll_timeout_ms() {
  long curl_timeout = -1;
  curl_multi_timeout(multi_, &curl_timeout);
  int timeout = kIdlePollMs;
  if (curl_timeout >= 0) timeout = static_cast<int>(std::min<long>(curl_timeout, timeout));
  if (!running_.empty()) {
    const auto until_watch = std::chrono::ceil<std::chrono::milliseconds>(next_cancel_watch_ -
                                                                         std::chrono::steady_clock::now());
    timeout = std::clamp(static_cast<int>(until_watch.count()), 0, timeout);
  }
  return timeout;
}

}  // namespace vorq::http
