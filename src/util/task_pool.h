#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorq::util {

// A fixed set of worker threads running posted tasks in FIFO order. Tasks
// are fire-and-forget: nobody waits for them. Tasks that block for long
// (network waits) must not run here; they hand their wait to an event loop.
// The destructor runs the tasks already queued, then stops.
class TaskPool {
 public:
  explicit TaskPool(unsigned threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace vorq::util
