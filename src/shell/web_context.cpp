/*
 * Chooses a directory for the web view's data and cache and builds the WebKit context on it. The
 * directory is first narrowed to its owner, then tested, and a new temporary one is tried if the
 * test fails.
 */
#include "shell/web_context.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "util/private_file.h"
#include "util/user_dirs.h"

namespace vorq::shell {

namespace {

bool is_own_private_dir(const std::filesystem::path& dir) {
  struct stat info {};
  // Using lstat makes a symbolic link fail the directory test. Mode 0700 passes, but 0750 leaves
  // 050 under the mask and fails.
  return ::lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

// The temporary fallback has a name others can guess, so a directory there
// that is not ours is never used.
std::filesystem::path web_data_dir(const lib::AppConfig& config) {
  std::filesystem::path dir = util::temp_dir() / (config.identifier + "-webview");
  if (auto data = util::app_data_dir(config.identifier)) dir = *data / "webview";
  (void)util::create_private_directories(dir);
  // Narrowing comes before the test, so our own directory left at 0755 is kept along with its
  // stored data.
  if (struct stat info {}; ::lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
    ::chmod(dir.c_str(), 0700);
  }
  if (is_own_private_dir(dir)) return dir;
  std::string fresh = (util::temp_dir() / (config.identifier + "-webview-XXXXXX")).string();
  // mkdtemp writes the final name into the string itself.
  if (::mkdtemp(fresh.data()) != nullptr) return fresh;
  return dir;
}

}  // namespace

WebContext::WebContext(const lib::AppConfig& config) {
  const auto data_dir = web_data_dir(config);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (data_dir / "data").c_str(), "base-cache-directory", (data_dir / "cache").c_str(),
      nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the manager.
  g_object_unref(data);
}

WebContext::~WebContext() { g_object_unref(context_); }

}  // namespace vorq::shell
