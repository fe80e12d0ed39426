/*
 * Settles where the request log and the response display store live, then asks the host for the
 * main window's minimum size and ignores a refusal.
 */
#include "lib/app_setup.h"

#include "request_log/log_path.h"
#include "response_display/store_path.h"
#include "util/user_dirs.h"

namespace vorq::lib {

namespace {

constexpr double kMainMinWidth = 1280;
constexpr double kMainMinHeight = 800;

std::filesystem::path local_file(const std::string& identifier, const char* name) {
  // Without a data directory the file goes to the temporary one, prefixed there:
  // request_logs.jsonl becomes vorq-request_logs.jsonl.
  if (auto dir = util::app_data_dir(identifier)) return *dir / name;
  return util::temp_dir() / (std::string("vorq-") + name);
}

}  // namespace

void app_setup(SetupHost& host, const std::string& identifier) {
  request_log::LOG_PATH.set(local_file(identifier, "request_logs.jsonl"));
  response_display::STORE_PATH.set(local_file(identifier, "response_display.json"));
  (void)host.set_window_min_size("main", kMainMinWidth, kMainMinHeight);
}

}  // namespace vorq::lib
