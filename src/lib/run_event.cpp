#include "lib/run_event.h"

namespace vorq::lib {

ExitDecision handle_run_event(const ExitRequest& request, ExitHost& host) {
  if (request.code.has_value()) return ExitDecision::kProceed;
  if (!host.has_window("main")) return ExitDecision::kProceed;
  (void)host.request_window_close("main");  // a failed send is ignored
  return ExitDecision::kPrevent;
}

}  // namespace vorq::lib
