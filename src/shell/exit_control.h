#pragma once

#include <glib.h>

#include <optional>

#include "lib/run_event.h"

namespace vorq::shell {

// Ends the event loop when an exit proceeds: a requested exit (with or
// without a code), the last window gone, a restart, or the session asking
// the process to terminate. The app's exit handling may prevent it.
class ExitControl {
 public:
  explicit ExitControl(lib::ExitHost& host) : host_(host) {}
  ExitControl(const ExitControl&) = delete;
  ExitControl& operator=(const ExitControl&) = delete;

  // A termination request (the session ending) from now on is an exit
  // without a code: it goes through the page's close guard like the close
  // button.
  void follow_termination_requests();

  void request(std::optional<int> code);
  void restart();

  int code() const { return code_; }
  bool restart_requested() const { return restart_requested_; }

 private:
  static gboolean termination_requested_cb(gpointer self);

  lib::ExitHost& host_;
  int code_ = 0;
  bool restart_requested_ = false;
};

}  // namespace vorq::shell
