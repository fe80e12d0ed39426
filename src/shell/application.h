#pragma once

#include <cstdint>
#include <string>

#include "lib/app_config.h"
#include "lib/app_setup.h"
#include "lib/run_event.h"
#include "shell/app_scheme.h"
#include "shell/automation.h"
#include "shell/exit_control.h"
#include "shell/file_drop.h"
#include "shell/key_order.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/page_bridge.h"
#include "shell/page_events.h"
#include "shell/shell_host.h"
#include "shell/web_context.h"

namespace vorq::shell {

struct LaunchOptions {
  bool automation = false;  // only a test build ever sets this
};

// The running desktop shell: the window `main`, its web view on the app's
// own scheme, the page bridge and the event loop with its exit requests.
// Each of those has a room of its own; this wires them together and
// answers what the services and the app's hooks ask of the shell.
class Application final : public ShellHost, public lib::SetupHost, public lib::ExitHost {
 public:
  Application(lib::AppConfig config, LaunchOptions options);

  // Runs the event loop; answers the exit status once an exit proceeds.
  [[nodiscard]] int run();

  // ShellHost
  const lib::AppConfig& config() const override { return config_; }
  GtkWindow* dialog_parent() const override { return window_.window(); }
  std::uint64_t listen_event(const std::string& event) override { return events_.listen(event); }
  void unlisten_event(const std::string& event, std::uint64_t id) override { events_.unlisten(event, id); }
  void emit_event(const std::string& event, const nlohmann::json& payload) override { events_.emit(event, payload); }
  bool request_main_close() override { return window_.request_close(MainWindow::kLabel); }
  void exit_process(int code) override { exit_.request(code); }
  void restart_process() override { exit_.restart(); }

  // lib::SetupHost
  bool set_window_min_size(const std::string& label, double width, double height) override {
    return window_.set_min_size(label, width, height);
  }

  // lib::ExitHost
  bool has_window(const std::string& label) const override { return window_.has(label); }
  bool request_window_close(const std::string& label) override { return window_.request_close(label); }

  bool restart_requested() const { return exit_.restart_requested(); }

 private:
  MainWindow::Hooks window_hooks();
  // Asked only once the event loop runs, when the window has been made.
  ViewSource view_source() {
    return [this] { return window_.view(); };
  }

  // Made in this order: the scheme and automation are set on the context
  // before the window's view exists, and the view is loaded only once every
  // room that follows its signals is attached.
  lib::AppConfig config_;
  PageEvents events_{view_source()};
  PageBridge bridge_{*this, events_, view_source()};
  WebContext context_{config_};
  AppScheme scheme_{context_.get(), bridge_.bulk(), view_source()};
  Automation automation_;
  MainWindow window_;
  Navigation navigation_;
  FileDrop drop_{events_};
  KeyOrder key_order_;
  ExitControl exit_{*this};
};

}  // namespace vorq::shell
