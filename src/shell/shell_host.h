#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

typedef struct _GtkWindow GtkWindow;

namespace vorq::lib {
struct AppConfig;
}

namespace vorq::shell {

// What the platform services may ask of the running shell. The shell's
// application object implements it; services never see the windows or the
// web view directly.
class ShellHost {
 public:
  virtual ~ShellHost() = default;

  virtual const lib::AppConfig& config() const = 0;

  // The top-level window a dialog is made modal to (may be null).
  virtual GtkWindow* dialog_parent() const = 0;

  // Events: a page listener for `event` exists from listen() until
  // unlisten() with the id that listen() answered.
  virtual std::uint64_t listen_event(const std::string& event) = 0;
  virtual void unlisten_event(const std::string& event, std::uint64_t id) = 0;
  virtual void emit_event(const std::string& event, const nlohmann::json& payload) = 0;

  // Window `main`: raise a close request (it reaches the page's close
  // listener when one is registered, else the window closes).
  virtual bool request_main_close() = 0;

  // Process: an exit request that carries a code, which the exit callback
  // lets through; restart runs the executable again after the exit.
  virtual void exit_process(int code) = 0;
  virtual void restart_process() = 0;
};

}  // namespace vorq::shell
