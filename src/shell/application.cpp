#include "shell/application.h"

#include "build_settings.h"

#include "shell/assets.h"
#include "shell/color_scheme.h"

namespace vorq::shell {

namespace {

constexpr const char* kCloseRequestedEvent = "vorq://close-requested";

const lib::WindowConfig& main_window_config(const lib::AppConfig& config) {
  for (const auto& window : config.windows) {
    if (window.label == "main") return window;
  }
  throw std::runtime_error("the configuration has no window `main`");
}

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
  if (!logo || logo->key != "/logo.png") return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(logo->body.data()), logo->body.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_icon(window, icon);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
}

}  // namespace

Application::Application(lib::AppConfig config, LaunchOptions options)
    : config_(std::move(config)),
      options_(options) {
  create_main_window();
  // Only now, with the web context and view built: the bus connection's
  // worker registers GIO types, and while WebKit's classes were being set
  // up on this thread that could deadlock the two on GLib's type lock.
  follow_desktop_color_scheme();
  lib::app_setup(*this, config_.identifier);
  exit_.follow_termination_requests();
}

void Application::create_main_window() {
  const lib::WindowConfig& main = main_window_config(config_);
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), main.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<int>(main.width), static_cast<int>(main.height));
  apply_size_limits(GTK_WINDOW(window_), main.min_width, main.min_height, main.max_width, main.max_height);
  set_window_icon(GTK_WINDOW(window_));

  WebKitUserContentManager* content = bridge_.create_content_manager();
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content,
                                       "is-controlled-by-automation", options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  bridge_.set_view(view_);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // Software rendering saves ~90 MiB in the web process with no visible change.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, build_settings::kTestBuild);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  navigation_.attach(view_);
  g_signal_connect(view_, "close", G_CALLBACK(view_close_cb), this);
  if (main.drag_drop_enabled) drop_.attach(view_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(delete_event_cb), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(window_destroyed_cb), this);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // The start page is served at the app's root, which is the route "/" of
  // the page's router.
  const std::string start = main.url == "index.html" ? std::string(kAppOrigin) : kAppOrigin + main.url;
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(window_);
}

int Application::run() {
  gtk_main();
  return exit_.code();
}

// ---- events ----

std::uint64_t Application::listen_event(const std::string& event) { return events_.listen(event); }

void Application::unlisten_event(const std::string& event, std::uint64_t id) { events_.unlisten(event, id); }

void Application::emit_event(const std::string& event, const nlohmann::json& payload) { events_.emit(event, payload); }

// ---- window close and exit ----

gboolean Application::delete_event_cb(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<Application*>(data);
  if (!self->events_.has_listener(kCloseRequestedEvent)) return FALSE;
  // The page decides: its close guard ends the process or keeps it.
  self->emit_event(kCloseRequestedEvent, nullptr);
  return TRUE;
}

void Application::window_destroyed_cb(GtkWidget*, gpointer data) {
  auto* self = static_cast<Application*>(data);
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->bridge_.set_view(nullptr);
  self->exit_.request(std::nullopt);  // the last window has gone
}

bool Application::has_window(const std::string& label) const { return label == "main" && window_ != nullptr; }

bool Application::request_window_close(const std::string& label) {
  if (!has_window(label)) return false;
  gtk_window_close(GTK_WINDOW(window_));
  return true;
}

bool Application::request_main_close() { return request_window_close("main"); }

bool Application::set_window_min_size(const std::string& label, double width, double height) {
  if (!has_window(label) || view_ == nullptr) return false;
  const lib::WindowConfig& main = main_window_config(config_);
  apply_size_limits(GTK_WINDOW(window_), width, height, main.max_width, main.max_height);
  return true;
}

void Application::exit_process(int code) { exit_.request(code); }

void Application::restart_process() { exit_.restart(); }

// ---- the view closed ----

void Application::view_close_cb(WebKitWebView*, gpointer data) {
  auto* self = static_cast<Application*>(data);
  if (self->window_ != nullptr) gtk_widget_destroy(self->window_);
}

}  // namespace vorq::shell
