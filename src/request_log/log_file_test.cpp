/*
 * Exercises the log file functions on real files: permissions, read order and cap, damaged lines,
 * the size reset, symbolic links, deletion and parallel appends. Entries are written with
 * append_log_line and read back through read_log_file, or compared byte by byte with content.
 * Sizes and counts are chosen around the limits in the header, so changing those limits affects
 * what the tests need.
 */
#include "request_log/log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "request_log/log_text.h"

namespace vorq::request_log {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, so no log is left over from another test.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vorq-log-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it is given the string's own buffer
    // and the result is read from pattern.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The number is stored in sizeBytes, which lets a test tell otherwise equal entries apart and
  // check their order.
  static RequestLogEntry entry(std::uint64_t n, std::string url = "http://a.test/") {
    RequestLogEntry e;
    e.timestampUtc = "2024-05-01T09:30:00+00:00";
    e.method = "GET";
    e.url = std::move(url);
    e.status = 200;
    e.statusText = "OK";
    e.timeMs = 1.5;
    e.sizeBytes = n;
    return e;
  }

  static std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST_F(LogFileTest, CreatesMissingDirectoriesAndTheFileForTheOwnerOnly) {
  const fs::path path = dir_ / "a" / "b" / "request_logs.jsonl";
  append_log_line(path, entry(1));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat((dir_ / "a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  EXPECT_EQ(content(path), *write_log_line(entry(1)) + "\n");
}

TEST_F(LogFileTest, ReadsNewestFirstAndNeverMoreThanTheCap) {
  const fs::path path = dir_ / "log.jsonl";
  // This writes 2100 entries of roughly 220 bytes, well under the reset size. The newest 2000 are
  // numbers 2100 down to 101.
  for (std::uint64_t n = 1; n <= kMaxReadEntries + 100; ++n) append_log_line(path, entry(n));
  auto all = read_log_file(path, 5000);
  ASSERT_EQ(all.size(), kMaxReadEntries);
  EXPECT_EQ(all.front().sizeBytes, kMaxReadEntries + 100);
  EXPECT_EQ(all.back().sizeBytes, 101U);
  EXPECT_TRUE(read_log_file(path, 0).empty());
  EXPECT_TRUE(read_log_file(dir_ / "missing.jsonl", 10).empty());
}

TEST_F(LogFileTest, ADamagedLineHidesNeitherOlderNorLaterEntriesAndReadsLeaveTheFileAlone) {
  const fs::path path = dir_ / "log.jsonl";
  append_log_line(path, entry(1));
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // The byte 0xFF never occurs in valid UTF-8, so the parser refuses this line.
    out << "{\"url\":\"\xff\"}\n";
  }
  append_log_line(path, entry(2));
  const std::string before = content(path);
  std::vector<std::uint64_t> sizes;
  for (const auto& e : read_log_file(path, 10)) sizes.push_back(e.sizeBytes);
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(content(path), before);
}

TEST_F(LogFileTest, StartsAgainOnlyWhenTheFileIsOverTheLimit) {
  const fs::path path = dir_ / "log.jsonl";
  const std::string line = *write_log_line(entry(7)) + "\n";
  // The temporary stream closes at the end of the statement, so all the bytes are in the file
  // before the append looks at its size.
  std::ofstream(path, std::ios::binary) << std::string(kLogResetBytes, ' ');
  append_log_line(path, entry(7));
  EXPECT_EQ(fs::file_size(path), kLogResetBytes + line.size()) << "a file of exactly 5 MiB is kept";

  std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(kLogResetBytes + 1, ' ');
  append_log_line(path, entry(7));
  EXPECT_EQ(content(path), line) << "a larger file is deleted first";
}

TEST_F(LogFileTest, NeverWritesThroughASymbolicLink) {
  const fs::path target = dir_ / "someone-elses-file";
  std::ofstream(target) << "keep\n";
  // The link's own size is only the length of its target path, so the size reset does not remove
  // it and the append has to deal with the link itself.
  const fs::path path = dir_ / "log.jsonl";
  fs::create_symlink(target, path);
  append_log_line(path, entry(1));
  EXPECT_EQ(content(target), "keep\n");
  EXPECT_TRUE(read_log_file(path, 10).empty());
}

TEST_F(LogFileTest, ClearDeletesTheFileAndReportsTheSystemError) {
  const fs::path path = dir_ / "log.jsonl";
  EXPECT_EQ(clear_log_file(path), std::nullopt) << "no file is fine";
  append_log_line(path, entry(1));
  EXPECT_EQ(clear_log_file(path), std::nullopt);
  EXPECT_FALSE(fs::exists(path));

  // A directory passes the existence check but unlink refuses it, which gives a dependable system
  // error on Linux.
  fs::create_directory(path);
  EXPECT_EQ(clear_log_file(path), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(LogFileTest, ConcurrentAppendsNeverTearALine) {
  const fs::path path = dir_ / "log.jsonl";
  constexpr int kWriters = 8;
  // A line takes about 6,220 bytes, so 800 of them come to about 4.98 million, below 5,242,880.
  // Raising either count or the URL length could trigger the reset and lose lines.
  constexpr int kPerWriter = 100;  // stays under the 5 MiB reset
  const std::string long_url = "http://a.test/" + std::string(6000, 'x');
  std::atomic<int> writers_left = kWriters;
  std::atomic<bool> reader_saw_bad = false;

  std::thread reader([&] {
    // Each writer lowers the count when it is done, so the reader overlaps the writing and then
    // ends by itself.
    while (writers_left > 0) {
      for (const auto& e : read_log_file(path, kMaxReadEntries)) {
        // Reads skip lines that do not parse, so this catches only an entry that parses with the
        // wrong URL. Torn lines are looked for once the writers have finished.
        if (e.url != long_url) reader_saw_bad = true;
      }
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kPerWriter; ++i) append_log_line(path, entry(static_cast<std::uint64_t>(w * kPerWriter + i), long_url));
      --writers_left;
    });
  }
  for (auto& writer : writers) writer.join();
  reader.join();

  EXPECT_FALSE(reader_saw_bad);
  const std::string text = content(path);
  std::size_t lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line); ++lines) {
    // An entry comes back only if the line parses and has the required keys, so a size of 1 means
    // the line is whole.
    ASSERT_EQ(read_log_text(line, 1).size(), 1U) << "line " << lines << " is torn";
  }
  // Appends fail silently, so the total of 800 is what shows that none was lost.
  EXPECT_EQ(lines, static_cast<std::size_t>(kWriters * kPerWriter));
}

}  // namespace
}  // namespace vorq::request_log
