/*
 * Checks downloads_dir with and without a user-dirs file. Each question is asked in a forked
 * child, which sends its answer back to the test through a pipe.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "download/downloads_dir.h"
#include "loopback.h"

namespace vorq::download {
namespace {

// GLib reads the home and config directories once per process, so each
// case asks in a fresh child process with its own environment.
std::string downloads_dir_with(const std::filesystem::path& home, const std::filesystem::path& config) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  // The child leaves through _exit, so the exit handlers and buffered output inherited from the
  // test process do not run or appear twice.
  if (child == 0) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string dir = downloads_dir().string();
    (void)::write(pipe_fds[1], dir.data(), dir.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string answer;
  char buffer[4096];
  // Reading ends only when every write end is closed, which is why the parent closed its own
  // first.
  for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, count);
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  return answer;
}

TEST(DownloadsDir, FollowsTheUserDirsFileElseHomeDownloads) {
  http::testing::TempDir home;
  const auto config = home.path() / ".config";
  std::filesystem::create_directories(config);
  EXPECT_EQ(downloads_dir_with(home.path(), config), (home.path() / "Downloads").string());

  // The unnamed stream is destroyed at the end of the statement, so the file is flushed before the
  // child reads it.
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
  EXPECT_EQ(downloads_dir_with(home.path(), config), (home.path() / "Fetched").string());
}

}  // namespace
}  // namespace vorq::download
