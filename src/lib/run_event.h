#pragma once

#include <optional>
#include <string>

namespace vorq::lib {

// An exit request raised by the event loop: with a code when something asked
// the process to end (process exit, restart, the updater's restart), without
// one when the last window has gone.
struct ExitRequest {
  std::optional<int> code;
};

// What the exit callback needs of the shell.
class ExitHost {
 public:
  virtual ~ExitHost() = default;
  virtual bool has_window(const std::string& label) const = 0;
  // Sends the window a close request, as its close button would.
  virtual bool request_window_close(const std::string& label) = 0;
};

enum class ExitDecision { kProceed, kPrevent };

// The exit callback the event loop runs with: an exit with a code proceeds;
// one without a code is refused while `main` exists and becomes a close
// request on it, so the close passes through the page's guard.
[[nodiscard]] ExitDecision handle_run_event(const ExitRequest& request, ExitHost& host);

}  // namespace vorq::lib
