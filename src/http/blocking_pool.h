#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorq::http {

// A few threads for the work that must not run on the transfer loop:
// reading the files of multipart forms, decoding finished responses and
// writing log entries (which may wait for a public-IP lookup).
class BlockingPool {
 public:
  explicit BlockingPool(unsigned threads);
  // Runs the jobs already queued, then stops.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  void post(std::function<void()> job);

  // The process-wide pool, kept until exit.
  static BlockingPool& shared();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vorq::http
