/*
 * SIGTERM and restart() both end in request(), where the host may prevent the exit; otherwise the
 * code is stored, a missing one as 0, and the GTK loop ends.
 */
#include "shell/exit_control.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

namespace vorq::shell {

void ExitControl::follow_termination_requests() { g_unix_signal_add(SIGTERM, termination_requested_cb, this); }

gboolean ExitControl::termination_requested_cb(gpointer data) {
  static_cast<ExitControl*>(data)->request(std::nullopt);
  return G_SOURCE_CONTINUE;
}

void ExitControl::request(std::optional<int> code) {
  if (lib::handle_run_event({code}, host_) == lib::ExitDecision::kPrevent) return;
  code_ = code.value_or(0);
  // Quitting needs a running loop.
  if (gtk_main_level() > 0) gtk_main_quit();
}

void ExitControl::restart() {
  restart_requested_ = true;
  request(0);
}

}  // namespace vorq::shell
