#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

namespace vorq::http {

namespace detail {
class Exchange;
}

// One thread that drives every exchange handed to it through one libcurl
// multi handle, so that many sends in flight share a single thread. While
// any exchange still awaits its response head, the loop wakes every 25 ms
// to look at the cancel flags. Connections are reused between exchanges
// with the same peer and proxy.
class TransferLoop {
 public:
  TransferLoop();
  // Stops the thread; exchanges still running are ended with a failure.
  ~TransferLoop();
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;

  // Takes over an exchange and starts it; callable from any thread. The
  // exchange reports its outcome on the loop's thread.
  void add(std::unique_ptr<detail::Exchange> exchange);

  // The process-wide loop shared by both HTTP clients, started on first use
  // and kept until exit.
  static TransferLoop& shared();

 private:
  void run();
  void take_new_exchanges();
  void start(std::unique_ptr<detail::Exchange> exchange);
  void finish_done_exchanges();
  void drop_cancelled_exchanges();
  void fail_all_running(const char* what, CURLMcode code);
  void end_all_running();
  int poll_timeout_ms();

  CURLM* multi_;
  std::mutex mutex_;  // guards incoming_ and stopping_
  std::vector<std::unique_ptr<detail::Exchange>> incoming_;
  bool stopping_ = false;
  std::unordered_map<CURL*, std::unique_ptr<detail::Exchange>> running_;
  std::chrono::steady_clock::time_point next_cancel_watch_{};
  std::thread thread_;
};

}  // namespace vorq::http
