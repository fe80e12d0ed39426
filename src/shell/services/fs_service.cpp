#include <glib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "shell/services/handlers.h"

namespace vorq::shell::services::handlers {

namespace {

using GErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;
using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

}  // namespace

// Reads the whole file; bytes that are not UTF-8 become U+FFFD.
void fs_read_text_file(ServiceCall& service) {
  const std::string path = service.args().required_string("path");
  const std::filesystem::path target = service.allowed_path(path);
  // A pipe or device would block the main thread or never end.
  std::error_code error_code;
  if (std::filesystem::exists(target, error_code) && !std::filesystem::is_regular_file(target, error_code)) {
    throw ServiceError("failed to read " + path + ": not a regular file");
  }
  gchar* raw = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(target.c_str(), &raw, &length, &error)) {
    GErrorPtr owned(error, g_error_free);
    throw ServiceError("failed to read " + path + ": " + owned->message);
  }
  GCharPtr contents(raw, g_free);
  GCharPtr text(g_utf8_make_valid(contents.get(), static_cast<gssize>(length)), g_free);
  service.resolve(std::string(text.get()));
}

// Writes through a temporary file in the same directory that is renamed
// over the target, so a failed write never leaves a half-written file. The
// resolved target is written, so a link in scope updates the file it names.
void fs_write_text_file(ServiceCall& service) {
  const std::string path = service.args().required_string("path");
  const std::string contents = service.args().required_string("contents");
  const std::filesystem::path target = service.allowed_path(path);
  // Keep an existing file's permissions; a new one gets the usual 0666
  // less the umask.
  int mode = 0666;
  if (struct stat existing{}; stat(target.c_str(), &existing) == 0) mode = static_cast<int>(existing.st_mode & 07777);
  GError* error = nullptr;
  if (!g_file_set_contents_full(target.c_str(), contents.data(), static_cast<gssize>(contents.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, mode, &error)) {
    GErrorPtr owned(error, g_error_free);
    throw ServiceError("failed to write " + path + ": " + owned->message);
  }
  service.resolve(nullptr);
}

}  // namespace vorq::shell::services::handlers
