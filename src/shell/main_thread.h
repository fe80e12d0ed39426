#pragma once

#include <functional>

namespace vorq::shell {

// Runs `work` on the GTK main thread. Work posted from any thread runs in
// the order it was posted (one FIFO, drained by one idle callback), which
// keeps channel messages in order.
void post_to_main(std::function<void()> work);

}  // namespace vorq::shell
