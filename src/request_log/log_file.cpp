/*
 * Appends, reads and deletes the log at a given path. An append builds its line first, then under
 * the lock creates directories, drops an oversized file and writes.
 */
#include "request_log/log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "request_log/log_text.h"
#include "util/os_error.h"
#include "util/private_file.h"

namespace vorq::request_log {

namespace {

// Serialises this process's appends, so that two sends finding the file
// over the limit cannot delete each other's fresh line.
std::mutex append_mutex;

}  // namespace

void append_log_line(const std::filesystem::path& path, const RequestLogEntry& entry) {
  // An entry that cannot be written returns here, before any directory or file is touched.
  std::optional<std::string> line = write_log_line(entry);
  if (!line) return;
  *line += '\n';

  std::lock_guard lock(append_mutex);
  if (path.has_parent_path()) (void)util::create_private_directories(path.parent_path());
  struct stat info {};
  // The new line is not counted, so a file of exactly 5,242,880 bytes passes and ends up over the
  // limit until the next append.
  if (::lstat(path.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) > kLogResetBytes) {
    (void)::unlink(path.c_str());
  }
  int fd = util::open_private_for_append(path);
  if (fd < 0) return;
  (void)::write(fd, line->data(), line->size());
  ::close(fd);
}

std::vector<RequestLogEntry> read_log_file(const std::filesystem::path& path, std::size_t limit) {
  // read_log_text copies its input when the spare capacity is below this padding.
  std::optional<std::string> text = util::read_whole_file(path, kLogTextPadding);
  if (!text) return {};
  return read_log_text(*text, std::min(limit, kMaxReadEntries));
}

std::optional<std::string> clear_log_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  if (::unlink(path.c_str()) != 0) return util::os_error_text(errno);
  return std::nullopt;
}

}  // namespace vorq::request_log
