#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "lib/app_config.h"

namespace vorq::shell {

// The window `main` and its web view: made from the configuration (title,
// size and its limits, the app's icon), and gone for good once destroyed.
// The view is made here, loaded only by open(), so that whoever follows its
// signals can attach first. Main thread only.
class MainWindow {
 public:
  static constexpr const char* kLabel = "main";

  struct Hooks {
    // The close button: answers true when the page takes the decision, and
    // the window stays until the page closes it.
    std::function<bool()> page_decides_close;
    // The window and its view have been destroyed.
    std::function<void()> destroyed;
  };

  // Throws std::runtime_error when the configuration has no window `main`.
  // Takes over `content`, the view's scripts and message handlers.
  MainWindow(const lib::AppConfig& config, WebKitWebContext* context, WebKitUserContentManager* content,
             bool automation, Hooks hooks);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Loads the configured start page and shows the window.
  void open();

  const lib::WindowConfig& config() const { return config_; }
  // Null once destroyed.
  GtkWindow* window() const { return GTK_WINDOW(window_); }
  WebKitWebView* view() const { return view_; }

  bool has(const std::string& label) const { return label == kLabel && window_ != nullptr; }
  // A close request, as the close button makes.
  bool request_close(const std::string& label);
  // The configured maximum stays.
  bool set_min_size(const std::string& label, double width, double height);

 private:
  static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer self);
  static void destroyed_cb(GtkWidget*, gpointer self);
  static void view_close_cb(WebKitWebView*, gpointer self);

  const lib::WindowConfig& config_;
  Hooks hooks_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vorq::shell
