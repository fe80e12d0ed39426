#include "shell/application.h"

#include <optional>

#include "shell/color_scheme.h"

namespace vorq::shell {

namespace {

constexpr const char* kCloseRequestedEvent = "vorq://close-requested";

}  // namespace

Application::Application(lib::AppConfig config, LaunchOptions options)
    : config_(std::move(config)),
      automation_(context_.get(), options.automation, config_.product_name, view_source()),
      window_(config_, context_.get(), bridge_.create_content_manager(), options.automation, window_hooks()),
      navigation_([this] {
        // A new page starts with no listeners; the old page's are gone with it.
        events_.forget_listeners();
        bridge_.forget_page();
      }) {
  bridge_.set_view(window_.view());
  navigation_.attach(window_.view());
  if (window_.config().drag_drop_enabled) drop_.attach(window_.view());
  key_order_.attach(window_.view());
  window_.open();
  // Only now, with the web context and view built: the bus connection's
  // worker registers GIO types, and while WebKit's classes were being set
  // up on this thread that could deadlock the two on GLib's type lock.
  follow_desktop_color_scheme();
  lib::app_setup(*this, config_.identifier);
  exit_.follow_termination_requests();
}

MainWindow::Hooks Application::window_hooks() {
  return {.page_decides_close =
              [this] {
                if (!events_.has_listener(kCloseRequestedEvent)) return false;
                // The page decides: its close guard ends the process or keeps it.
                events_.emit(kCloseRequestedEvent, nullptr);
                return true;
              },
          .destroyed =
              [this] {
                bridge_.set_view(nullptr);
                exit_.request(std::nullopt);  // the last window has gone
              }};
}

int Application::run() {
  gtk_main();
  return exit_.code();
}

}  // namespace vorq::shell
