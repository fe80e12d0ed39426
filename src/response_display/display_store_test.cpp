/*
 * Tests the store commands against real files in a temporary directory. Each test gets its own
 * directory, lock and store, so files and a poisoned lock do not carry over to the next. Tests
 * prepare files directly with put_file or through the commands, then compare the raw text or the
 * loaded snapshot. Besides normal use they cover stale and broken files, failed writes, links,
 * threads and a poisoned lock.
 */
#include "response_display/display_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "response_display/store_file.h"

namespace vorq::response_display {
namespace {

namespace fs = std::filesystem;

// The smallest entry: no response, no error and no failed request, only the cancelled flag.
ResponseDisplayEntry cancelled() { return {std::nullopt, std::nullopt, std::nullopt, true}; }

// The size is taken from the body itself, so "hello" is stored with 5.
ResponseDisplayEntry answered(std::string body) {
  StoredResponseInfo response{200, "OK", true, 12.5, body.size(), {{"content-type", "text/plain"}}, body, "text/plain"};
  return {std::move(response), std::nullopt, std::nullopt, false};
}

class DisplayStoreTest : public ::testing::Test {
 protected:
  static fs::path make_temp_dir() {
    // mkdtemp overwrites the X characters in place, so it needs a writable string, and the changed
    // string is the directory's path.
    std::string pattern = (fs::temp_directory_path() / "vorq-store-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    return pattern;
  }

  void TearDown() override { fs::remove_all(dir_); }

  // The raw bytes on disk, read without the store. A missing file gives an empty text.
  std::string content() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Writes the file behind the store's back, creating its directory first because no command may
  // have run yet.
  void put_file(const std::string& text) const {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }

  // Everything beside the store file in its directory. A finished or failed write should leave
  // nothing here.
  std::vector<std::string> temp_files() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(path_.parent_path())) {
      if (item.path() != path_) names.push_back(item.path().filename());
    }
    return names;
  }

  // Members are initialised in the order they are declared: path_ needs dir_, and store_ needs
  // both path_ and lock_. Reordering them would use values before they exist.
  fs::path dir_ = make_temp_dir();
  fs::path path_ = dir_ / "data" / "response_display.json";
  StoreLock lock_;
  // Holds a reference to lock_, so a test can poison the store by using lock_ directly.
  ResponseDisplayStore store_{path_, lock_};
};

TEST_F(DisplayStoreTest, KeepsEntriesInAPrivateFileOfToday) {
  EXPECT_EQ(store_.set("request:1", answered("hello")), std::nullopt);
  EXPECT_EQ(store_.set("tab:2", cancelled()), std::nullopt);

  // rfind with position 0 matches only at the start, so this checks the beginning of the file: the
  // day first, then the order, then the entries.
  EXPECT_EQ(content().rfind(R"({"day":")" + today_key() + R"(","order":["request:1","tab:2"],"entries":{)", 0), 0U)
      << content();
  ResponseDisplaySnapshot snapshot = store_.load();
  EXPECT_EQ(snapshot.order, (std::vector<std::string>{"request:1", "tab:2"}));
  EXPECT_EQ(snapshot.entries.at("request:1"), answered("hello"));
  EXPECT_EQ(store_.get("tab:2"), cancelled());
  EXPECT_EQ(store_.get("tab:3"), std::nullopt);

  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type. The file is open to its owner
  // alone, and so is the directory the store created.
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat(path_.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(DisplayStoreTest, TouchPromotesOnlyStoredKeysAndGetNeverPromotes) {
  ASSERT_EQ(store_.touch("tab:1"), std::nullopt);
  EXPECT_FALSE(fs::exists(path_)) << "touching an unknown key writes nothing";

  (void)store_.set("a", cancelled());
  (void)store_.set("b", cancelled());
  // Taken after both sets. Comparing the bytes shows that neither the get nor the touch of a
  // missing key changed the order.
  const std::string before = content();
  (void)store_.get("a");
  EXPECT_EQ(store_.touch("missing"), std::nullopt);
  EXPECT_EQ(content(), before);

  EXPECT_EQ(store_.touch("a"), std::nullopt);
  // The order runs from least to most recently used, so touching "a" moves it from the front to
  // the end.
  EXPECT_EQ(store_.load().order, (std::vector<std::string>{"b", "a"}));
}

// Unlike touch, clear writes whether or not the key existed, so the first call creates a file
// holding an empty store for today.
TEST_F(DisplayStoreTest, ClearRewritesTheFileEvenForAnUnknownKey) {
  EXPECT_EQ(store_.clear("nothing"), std::nullopt);
  EXPECT_EQ(content(), R"({"day":")" + today_key() + R"(","order":[],"entries":{}})");
  (void)store_.set("a", cancelled());
  (void)store_.set("b", cancelled());
  EXPECT_EQ(store_.clear("a"), std::nullopt);
  EXPECT_EQ(store_.load().order, std::vector<std::string>{"b"});
  EXPECT_EQ(store_.get("a"), std::nullopt);
}

TEST_F(DisplayStoreTest, AnotherDaysFileReadsAsEmptyAndIsReplacedByTheNextSet) {
  // A well-formed store in which only the day is out of date, so the date alone can explain why it
  // reads as empty.
  const std::string yesterday =
      R"({"day":"2000-01-01","order":["old"],"entries":{"old":{"response":null,"errorMessage":"x","failedRequest":null,"cancelled":false}}})";
  put_file(yesterday);
  EXPECT_TRUE(store_.load().order.empty());
  EXPECT_EQ(store_.get("old"), std::nullopt);
  EXPECT_EQ(content(), yesterday) << "reading never writes";

  (void)store_.set("new", cancelled());
  EXPECT_EQ(store_.load().order, std::vector<std::string>{"new"});
  // The set starts from an empty store, so nothing of the older day is carried into the new file.
  EXPECT_EQ(content().find("old"), std::string::npos);
}

TEST_F(DisplayStoreTest, AMissingOrBrokenFileReadsAsEmpty) {
  const std::string today = today_key();
  // Four kinds of damage: an empty file, bytes that are not UTF-8, a store with only its day, and
  // an entry that lacks some of its members.
  for (const std::string& text :
       {std::string(), std::string("\xff\xfe garbage"), std::string("{\"day\":\"") + today + "\"}",
        R"({"day":")" + today + R"(","order":["k"],"entries":{"k":{"response":null}}})"}) {
    put_file(text);
    EXPECT_TRUE(store_.load().entries.empty()) << text;
  }
  // Both entries are incomplete. The set must not rescue them or their order, so only "n" remains.
  put_file(R"({"day":")" + today + R"(","order":["k","j"],"entries":{"k":{"cancelled":true},"j":{}}})");
  (void)store_.set("n", cancelled());
  EXPECT_EQ(store_.load().order, std::vector<std::string>{"n"}) << "the broken store is replaced whole";
  fs::remove(path_);
  EXPECT_TRUE(store_.load().entries.empty());
}

TEST_F(DisplayStoreTest, AFailedWriteLeavesThePreviousStoreWhole) {
  (void)store_.set("a", answered("small"));
  const std::string before = content();

  // A file-size limit makes the write of a large store fail part-way, as a
  // full disk would.
  struct sigaction ignore {}, previous {};
  // By default SIGXFSZ ends the process. Ignoring it turns the exceeded limit into an ordinary
  // write error that the store can handle.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so it can be raised again afterwards. The 40000-byte body is
  // far above 4096, while the store with "a" alone fits.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The outcome is kept and checked later, because the limit and the signal setting apply to the
  // whole process and are restored first.
  auto outcome = store_.set("b", answered(std::string(40000, 'x')));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(outcome, std::nullopt) << "writing is best-effort";
  // The old bytes are still complete and no partial file is left beside them, so a failed write
  // costs only the new entry.
  EXPECT_EQ(content(), before);
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(DisplayStoreTest, NeverWritesThroughALinkOrIntoAnotherUsersFile) {
  fs::create_directories(path_.parent_path());
  const fs::path target = dir_ / "elsewhere";
  std::ofstream(target) << "keep";
  // The link stands exactly where the store expects its file, so following it on a read or a write
  // would reach `target`.
  fs::create_symlink(target, path_);
  EXPECT_TRUE(store_.load().entries.empty()) << "a link is not read";
  (void)store_.set("a", cancelled());
  std::ifstream target_in(target);
  std::string target_text((std::istreambuf_iterator<char>(target_in)), {});
  EXPECT_EQ(target_text, "keep");

  if (::geteuid() == 0) {  // only root can give a file away
    // Clears the path first, because put_file would follow a link still standing there and
    // overwrite its target.
    fs::remove(path_);
    put_file("{}");
    ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
    (void)store_.set("a", cancelled());
    // The store must neither replace nor edit a file that belongs to another user, and the set
    // gives way silently.
    EXPECT_EQ(content(), "{}");
  }
}

// Each set rewrites the whole file, so two overlapping passes would drop one of the keys.
TEST_F(DisplayStoreTest, ConcurrentSetsLoseNoUpdate) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      // t * 10 + i runs from 0 to 39 without repeats, so 40 entries at the end mean that every set
      // was kept.
      for (int i = 0; i < 10; ++i) (void)store_.set("k" + std::to_string(t * 10 + i), cancelled());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store_.load().entries.size(), 40U);
}

// The commands that change the store report the missing path, while get and load just answer
// empty.
TEST(DisplayStoreWithoutPath, AnswersWithoutTouchingAnyFile) {
  StoreLock lock;
  ResponseDisplayStore store(std::nullopt, lock);
  EXPECT_EQ(store.set("a", cancelled()), StoreError::kPathNotInitialized);
  EXPECT_EQ(store.touch("a"), StoreError::kPathNotInitialized);
  EXPECT_EQ(store.clear("a"), StoreError::kPathNotInitialized);
  EXPECT_EQ(store.get("a"), std::nullopt);
  EXPECT_TRUE(store.load().order.empty());
  EXPECT_EQ(error_text(StoreError::kPathNotInitialized), "Response display store path not initialized");
}

TEST_F(DisplayStoreTest, AFailureInsideTheLockPoisonsItForGood) {
  (void)store_.set("a", cancelled());
  const std::string before = content();
  // Poisons the lock without going through a command, so the file is untouched and the refusals
  // below come from the lock alone.
  EXPECT_THROW((void)lock_.run([] { throw std::runtime_error("interrupted"); }), std::runtime_error);

  EXPECT_EQ(store_.set("b", cancelled()), StoreError::kLockPoisoned);
  EXPECT_EQ(store_.touch("a"), StoreError::kLockPoisoned);
  EXPECT_EQ(store_.clear("a"), StoreError::kLockPoisoned);
  EXPECT_EQ(store_.get("a"), std::nullopt);
  EXPECT_TRUE(store_.load().entries.empty());
  // The refused commands left the file as it was, and its entry "a" is still on disk although get
  // and load no longer show it.
  EXPECT_EQ(content(), before);
  EXPECT_EQ(error_text(StoreError::kLockPoisoned), "Response display store lock poisoned");
}

}  // namespace
}  // namespace vorq::response_display
