/*
 * Builds the window and its web view from the configuration, then turns GTK's signals into the
 * owner's hooks. The constructor connects the signals and puts the view into the window; open()
 * loads the page afterwards. A close request goes through delete-event, where the page may keep
 * the window, while a view that closes itself destroys the window directly. Both pointers are null
 * after destruction, which is what has() and the other methods test.
 */
#include "shell/main_window.h"

#include <stdexcept>

#include "build_settings.h"

#include "shell/app_page.h"
#include "shell/assets.h"

namespace vorq::shell {

namespace {

// The result refers into `config`, and MainWindow keeps that reference, so the configuration must
// outlive the window.
const lib::WindowConfig& main_window_config(const lib::AppConfig& config) {
  for (const auto& window : config.windows) {
    if (window.label == MainWindow::kLabel) return window;
  }
  throw std::runtime_error("the configuration has no window `main`");
}

// Each call replaces the limits as a whole, so a caller changing one must pass the others again.
void apply_size_limits(GtkWindow* window, double min_width, double min_height, double max_width,
                       double max_height) {
  GdkGeometry hints{};
  hints.min_width = static_cast<int>(min_width);
  hints.min_height = static_cast<int>(min_height);
  hints.max_width = static_cast<int>(max_width);
  hints.max_height = static_cast<int>(max_height);
  gtk_window_set_geometry_hints(window, nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

// The window's icon is the app's logo, taken from the embedded assets.
void set_window_icon(GtkWindow* window) {
  auto logo = serve_asset("/logo.png");
  // serve_asset answers an absent path with the index page, which must not reach the image
  // decoder.
  if (!logo || logo->key != "/logo.png") return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(logo->body.data()), logo->body.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    // The loader owns the pixbuf; the window takes its own reference before the loader is
    // released.
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_icon(window, icon);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
}

}  // namespace

MainWindow::MainWindow(const lib::AppConfig& config, WebKitWebContext* context, WebKitUserContentManager* content,
                       bool automation, Hooks hooks)
    : config_(main_window_config(config)), hooks_(std::move(hooks)) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), config_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<int>(config_.width), static_cast<int>(config_.height));
  apply_size_limits(GTK_WINDOW(window_), config_.min_width, config_.min_height, config_.max_width, config_.max_height);
  set_window_icon(GTK_WINDOW(window_));

  // These three properties can be set only while the view is being constructed.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  // The view holds its own reference by now; this drops the one the caller handed over.
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // Software rendering saves ~90 MiB in the web process with no visible change.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, build_settings::kTestBuild);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  g_signal_connect(view_, "close", G_CALLBACK(view_close_cb), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(delete_event_cb), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(destroyed_cb), this);
  // The window owns the view from here on, so destroying the window destroys both.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
}

void MainWindow::open() {
  // The start page is served at the app's root, which is the route "/" of
  // the page's router.
  const std::string start = config_.url == "index.html" ? std::string(kAppOrigin) : kAppOrigin + config_.url;
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(window_);
}

bool MainWindow::request_close(const std::string& label) {
  if (!has(label)) return false;
  // This only asks: delete_event_cb may still keep the window, so true means that the window
  // existed, not that it closed.
  gtk_window_close(GTK_WINDOW(window_));
  return true;
}

bool MainWindow::set_min_size(const std::string& label, double width, double height) {
  if (!has(label) || view_ == nullptr) return false;
  apply_size_limits(GTK_WINDOW(window_), width, height, config_.max_width, config_.max_height);
  return true;
}

gboolean MainWindow::delete_event_cb(GtkWidget*, GdkEvent*, gpointer data) {
  // TRUE stops GTK's default handling, which would destroy the window.
  return static_cast<MainWindow*>(data)->hooks_.page_decides_close() ? TRUE : FALSE;
}

void MainWindow::destroyed_cb(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Cleared before the hook runs, so that the hook already sees has() answer false.
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->hooks_.destroyed();
}

// The page (or a WebDriver session) closed the view: the window goes with it.
void MainWindow::view_close_cb(WebKitWebView*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Destroying skips delete-event, so the page is not asked again.
  if (self->window_ != nullptr) gtk_widget_destroy(self->window_);
}

}  // namespace vorq::shell
