#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lib/app_config.h"
#include "lib/app_setup.h"
#include "lib/run_event.h"
#include "shell/app_scheme.h"
#include "shell/automation.h"
#include "shell/exit_control.h"
#include "shell/file_drop.h"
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
class Application final : public ShellHost, public lib::SetupHost, public lib::ExitHost {
 public:
  Application(lib::AppConfig config, LaunchOptions options);

  // Runs the event loop; answers the exit status once an exit proceeds.
  [[nodiscard]] int run();

  // ShellHost
  const lib::AppConfig& config() const override { return config_; }
  GtkWindow* dialog_parent() const override { return GTK_WINDOW(window_); }
  std::uint64_t listen_event(const std::string& event) override;
  void unlisten_event(const std::string& event, std::uint64_t id) override;
  void emit_event(const std::string& event, const nlohmann::json& payload) override;
  bool request_main_close() override;
  void exit_process(int code) override;
  void restart_process() override;

  // lib::SetupHost
  bool set_window_min_size(const std::string& label, double width, double height) override;

  // lib::ExitHost
  bool has_window(const std::string& label) const override;
  bool request_window_close(const std::string& label) override;

  bool restart_requested() const { return exit_.restart_requested(); }

 private:
  void create_main_window();

  static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer self);
  static void window_destroyed_cb(GtkWidget*, gpointer self);
  static void view_close_cb(WebKitWebView*, gpointer self);

  lib::AppConfig config_;
  LaunchOptions options_;
  PageEvents events_{[this] { return view_; }};
  PageBridge bridge_{*this, events_, [this] { return view_; }};
  WebContext context_{config_};
  AppScheme scheme_{context_.get(), bridge_.bulk(), [this] { return view_; }};
  Automation automation_{context_.get(), options_.automation, config_.product_name, [this] { return view_; }};
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  Navigation navigation_{[this] {
    // A new page starts with no listeners; the old page's are gone with it.
    events_.forget_listeners();
    bridge_.forget_page();
  }};
  FileDrop drop_{events_};
  ExitControl exit_{*this};
};

}  // namespace vorq::shell
