/*
 * Checks the directory lookups under environments the tests set up themselves. The Downloads cases
 * build a temporary home and ask through a forked child, whose answer comes back over a pipe. The
 * data and temp directory cases change variables in the test process itself and expect the next
 * call to see the new value.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "util/user_dirs.h"

namespace vorq::util {
namespace {

// GLib reads the home and config directories once per process, so each
// case asks in a fresh child process with its own environment.
std::string downloads_dir_with(const std::filesystem::path& home, const std::filesystem::path& config) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string dir = downloads_dir().string();
    (void)::write(pipe_fds[1], dir.data(), dir.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  // The parent has closed its own write end by now, so read returns 0 once the child exits; with
  // that end still open, the loop would wait forever.
  std::string answer;
  char buffer[4096];
  for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, count);
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  return answer;
}

TEST(DownloadsDir, FollowsTheUserDirsFileElseHomeDownloads) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorq-user-dirs-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path home = pattern;
  const auto config = home / ".config";
  std::filesystem::create_directories(config);
  EXPECT_EQ(downloads_dir_with(home, config), (home / "Downloads").string());

  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next child reads it.
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
  EXPECT_EQ(downloads_dir_with(home, config), (home / "Fetched").string());
  std::filesystem::remove_all(home);
}

TEST(AppDataDir, FollowsXdgThenHomeThenNothing) {
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(app_data_dir("com.vorq.desktop"), std::filesystem::path("/data/com.vorq.desktop"));
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(app_data_dir("com.vorq.desktop"), std::filesystem::path("/home/u/.local/share/com.vorq.desktop"));
  unsetenv("XDG_DATA_HOME");
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(temp_dir(), std::filesystem::path("/var/tmp"));
  unsetenv("TMPDIR");
  EXPECT_EQ(temp_dir(), std::filesystem::path("/tmp"));
}

}  // namespace
}  // namespace vorq::util
