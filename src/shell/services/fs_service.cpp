#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "shell/services/handlers.h"

namespace vorq::shell::services::handlers {

namespace {

using GErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;
using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

// The system's own words for a file error ("Permission denied", "No space
// left on device"). GLib's message names the temporary file it wrote, which
// means nothing to the person who chose the path, so only the reason is kept.
std::string file_error_reason(const GError& error) {
  if (error.domain != G_FILE_ERROR) return error.message;
  int code = 0;
  switch (static_cast<GFileError>(error.code)) {
    case G_FILE_ERROR_EXIST: code = EEXIST; break;
    case G_FILE_ERROR_ISDIR: code = EISDIR; break;
    case G_FILE_ERROR_ACCES: code = EACCES; break;
    case G_FILE_ERROR_NAMETOOLONG: code = ENAMETOOLONG; break;
    case G_FILE_ERROR_NOENT: code = ENOENT; break;
    case G_FILE_ERROR_NOTDIR: code = ENOTDIR; break;
    case G_FILE_ERROR_NXIO: code = ENXIO; break;
    case G_FILE_ERROR_NODEV: code = ENODEV; break;
    case G_FILE_ERROR_ROFS: code = EROFS; break;
    case G_FILE_ERROR_TXTBSY: code = ETXTBSY; break;
    case G_FILE_ERROR_FAULT: code = EFAULT; break;
    case G_FILE_ERROR_LOOP: code = ELOOP; break;
    case G_FILE_ERROR_NOSPC: code = ENOSPC; break;
    case G_FILE_ERROR_NOMEM: code = ENOMEM; break;
    case G_FILE_ERROR_MFILE: code = EMFILE; break;
    case G_FILE_ERROR_NFILE: code = ENFILE; break;
    case G_FILE_ERROR_BADF: code = EBADF; break;
    case G_FILE_ERROR_INVAL: code = EINVAL; break;
    case G_FILE_ERROR_PIPE: code = EPIPE; break;
    case G_FILE_ERROR_AGAIN: code = EAGAIN; break;
    case G_FILE_ERROR_INTR: code = EINTR; break;
    case G_FILE_ERROR_IO: code = EIO; break;
    case G_FILE_ERROR_PERM: code = EPERM; break;
    case G_FILE_ERROR_NOSYS: code = ENOSYS; break;
    case G_FILE_ERROR_FAILED: return error.message;
  }
  return g_strerror(code);
}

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
// A path outside the write scope is refused with "forbidden path: <path>";
// a write the system refuses fails with "failed to write <path>: <reason>",
// the reason in the system's words, so the page can tell the two apart.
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
    throw ServiceError("failed to write " + path + ": " + file_error_reason(*owned));
  }
  service.resolve(nullptr);
}

}  // namespace vorq::shell::services::handlers
