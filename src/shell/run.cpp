#include "shell/run.h"

#include <gtk/gtk.h>
#include <pthread.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "build_settings.h"
#include "lib/app_config.h"
#include "shell/application.h"
#include "shell/services/services.h"
#include "update/package_file.h"
#include "update/running_executable.h"

namespace vorq::shell {

namespace {

constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;
constexpr int kStartupFailureStatus = 101;

struct ConfigResult {
  std::optional<lib::AppConfig> config;
};

void* build_config_thread(void* out) {
  auto* result = static_cast<ConfigResult*>(out);
  try {
    lib::AppConfig config = lib::build_app_config();
    services::validate_permission_list(config);
    result->config = std::move(config);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  return nullptr;
}

// The configuration is built on a thread of its own with a large stack,
// never on the main thread.
lib::AppConfig build_config_or_exit() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigThreadStack);
  ConfigResult result;
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, build_config_thread, &result);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error));
    std::exit(kStartupFailureStatus);
  }
  pthread_setname_np(thread, "vorq-config");
  pthread_join(thread, nullptr);
  if (!result.config) {
    std::fprintf(stderr, "failed to create the generated configuration\n");
    std::exit(kStartupFailureStatus);
  }
  return std::move(*result.config);
}

LaunchOptions launch_options(int argc, char** argv) {
  LaunchOptions options;
  // The shipped program takes no options; only a test build may be driven
  // over WebDriver.
  if constexpr (build_settings::kTestBuild) {
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
    }
  }
  return options;
}

}  // namespace

void run(int argc, char** argv) {
  // Before anything could replace the file: an update renames a new
  // executable over this path, and the restart runs that one.
  update::record_running_executable();
  // Downloads that an earlier run could not finish (killed, crashed) left
  // their temporary files beside the executable.
  if (const auto self = update::running_executable()) update::sweep_stale_packages(*self);
  const LaunchOptions options = launch_options(argc, argv);
  if (sodium_init() < 0 || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "running the application failed: no display or no random source\n");
    std::exit(kStartupFailureStatus);
  }
  lib::AppConfig config = build_config_or_exit();
  int status = 0;
  bool restart = false;
  try {
    Application app(std::move(config), options);
    status = app.run();
    restart = app.restart_requested();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "running the application failed: %s\n", error.what());
    update::remove_unfinished_packages();
    std::exit(kStartupFailureStatus);
  }
  // An update may still be downloading: neither execv nor _exit would run
  // the destructor that removes its temporary file.
  update::remove_unfinished_packages();
  std::fflush(nullptr);
  if (restart) {
    // The kernel's link to the running executable names the old file, which
    // an installed update has replaced; the recorded path is the new one.
    const std::string self = update::running_executable().value_or("/proc/self/exe").string();
    char* const restart_argv[] = {argv[0], nullptr};
    execv(self.c_str(), restart_argv);
  }
  // Workers may still wait on the network; the stores are written
  // synchronously, so nothing is lost by not joining them.
  _exit(status);
}

}  // namespace vorq::shell
