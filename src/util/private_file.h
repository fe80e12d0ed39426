#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files that hold the user's private data (URLs with tokens, response
// bodies, user ids). They are created readable by the owner only, and are
// never reached through a symbolic link or written when another user owns
// them: the temporary-directory fallback has names anyone can guess.
namespace vorq::util {

// Creates the missing directories of `dir`, each with mode 0700. Answers
// whether `dir` exists as a directory afterwards.
inline bool create_private_directories(const std::filesystem::path& dir) {
  if (dir.empty()) return true;
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return true;
  if (dir.has_parent_path() && dir.parent_path() != dir) create_private_directories(dir.parent_path());
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  return errno == EEXIST && std::filesystem::is_directory(dir, error);
}

// Answers whether an open descriptor is a regular file of this user.
inline bool is_own_regular_file(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// Opens (creating with mode 0600) a file for appending, or answers -1.
inline int open_private_for_append(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 && !is_own_regular_file(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The whole content of a regular file, or nothing when it cannot be read.
// `spare_capacity` more bytes are reserved after the content, for parsers
// that read ahead past the end.
inline std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                                  std::size_t spare_capacity = 0) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // Read straight into the string: the logs and the store run to megabytes
  // and are read on the event-loop thread. The file may change size meanwhile.
  const auto expected = static_cast<std::size_t>(info.st_size);
  std::string content;
  content.reserve(expected + 1 + spare_capacity);
  content.resize(expected + 1);  // the extra byte tells a file that grew
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(content.size() * 2);
    ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  ::close(fd);
  return content;
}

// Replaces the file with `content` so that readers see the old file or the
// new one, never a part: the text goes to a fresh temporary file in the same
// directory, is flushed to disk and then renamed over the old file. Answers
// whether the file was replaced; on failure the old file is left as it was.
inline bool replace_private_file(const std::filesystem::path& path, std::string_view content) {
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && existing.st_uid != ::geteuid()) return false;

  std::string temp_name = path.string() + ".XXXXXX";
  int fd = ::mkostemp(temp_name.data(), O_CLOEXEC);  // mode 0600, never an existing file
  if (fd < 0) return false;
  bool written = true;
  for (std::size_t done = 0; written && done < content.size();) {
    ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) written = false;
    else done += static_cast<std::size_t>(put);
  }
  written = written && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temp_name.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp_name.c_str());
  return false;
}

}  // namespace vorq::util
