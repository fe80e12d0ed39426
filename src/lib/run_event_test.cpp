/*
 * Checks the exit decision against a fake host whose flags set whether the main window exists and
 * whether a close request succeeds. The counter shows if a close was asked for.
 */
#include "lib/run_event.h"

#include <gtest/gtest.h>

namespace vorq::lib {
namespace {

class FakeExitHost : public ExitHost {
 public:
  bool main_exists = true;
  bool close_succeeds = true;
  int close_requests = 0;
  bool has_window(const std::string& label) const override { return label == "main" && main_exists; }
  bool request_window_close(const std::string&) override {
    ++close_requests;
    return close_succeeds;
  }
};

TEST(HandleRunEvent, ExitsWithACodeAlwaysProceed) {
  for (int code : {0, 1, 101}) {
    FakeExitHost host;
    EXPECT_EQ(handle_run_event({code}, host), ExitDecision::kProceed);
    EXPECT_EQ(host.close_requests, 0);
  }
}

TEST(HandleRunEvent, ExitWithoutCodeBecomesACloseRequestWhileMainExists) {
  FakeExitHost host;
  EXPECT_EQ(handle_run_event({}, host), ExitDecision::kPrevent);
  EXPECT_EQ(host.close_requests, 1);

  host.close_succeeds = false;  // still refused: the page decides
  EXPECT_EQ(handle_run_event({}, host), ExitDecision::kPrevent);

  // Without a main window nothing can be asked to close, so the exit proceeds and the counter
  // stays at the two earlier requests.
  host.main_exists = false;
  EXPECT_EQ(handle_run_event({}, host), ExitDecision::kProceed);
  EXPECT_EQ(host.close_requests, 2);
}

}  // namespace
}  // namespace vorq::lib
