/*
 * Callers append work to one locked queue, and a GLib callback on the main loop empties it.
 */
#include "shell/main_thread.h"

#include <glib.h>

#include <deque>
#include <mutex>

namespace vorq::shell {

namespace {

std::mutex queue_mutex;
std::deque<std::function<void()>> queue;

gboolean drain(gpointer) {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(queue_mutex);
      if (queue.empty()) return G_SOURCE_REMOVE;
      work = std::move(queue.front());
      queue.pop_front();
    }
    // Runs with the lock released, so that work may itself post.
    work();
  }
}

}  // namespace

void post_to_main(std::function<void()> work) {
  bool schedule = false;
  {
    std::lock_guard lock(queue_mutex);
    // A queue that is not empty already has a drain on its way.
    schedule = queue.empty();
    queue.push_back(std::move(work));
  }
  if (schedule) g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
}

}  // namespace vorq::shell
