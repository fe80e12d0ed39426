/*
 * Runs app_setup twice with a different data directory each time, and checks that both paths keep
 * their first value while the window request is sent again.
 */
#include "lib/app_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "request_log/log_path.h"
#include "response_display/store_path.h"

namespace vorq::lib {
namespace {

class RecordingHost : public SetupHost {
 public:
  bool set_window_min_size(const std::string& label, double width, double height) override {
    // The casts drop the decimals that std::to_string prints for a double, giving "main:1280x800".
    calls.push_back(label + ":" + std::to_string(int(width)) + "x" + std::to_string(int(height)));
    return false;  // a refusal must be ignored
  }
  std::vector<std::string> calls;
};

TEST(AppSetup, SetsBothPathsOnceAndAsksForTheMinimumSize) {
  // Must come before the first app_setup call, which fixes both paths. They are global, so a test
  // that set them earlier in the same process would break the expectations below.
  setenv("XDG_DATA_HOME", "/data", 1);
  RecordingHost host;
  app_setup(host, "com.vorq.desktop");
  setenv("XDG_DATA_HOME", "/other", 1);
  app_setup(host, "com.vorq.desktop");  // a second run changes neither path
  EXPECT_EQ(request_log::LOG_PATH.get(), std::filesystem::path("/data/com.vorq.desktop/request_logs.jsonl"));
  EXPECT_EQ(response_display::STORE_PATH.get(),
            std::filesystem::path("/data/com.vorq.desktop/response_display.json"));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"main:1280x800", "main:1280x800"}));
}

}  // namespace
}  // namespace vorq::lib
