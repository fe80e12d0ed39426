/*
 * Runs download_release against local servers and checks the result, the progress messages and the
 * files left in a temporary Downloads folder. The fixture's download helper turns the callback
 * interface into a blocking call that answers with all of the outcome at once. Tests change the
 * slow-transfer rule or the byte cap through fixture members, which the helper puts into a new
 * environment at every call. The downloads of one test share its loop, pool and client.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "download/download_release.h"
#include "http/blocking_pool.h"
#include "http/http_client.h"
#include "http/transfer_loop.h"
#include "loopback.h"
#include "test_server.h"

namespace vorq::download {
namespace {

using Progress = std::tuple<std::uint64_t, std::uint64_t, int>;

class DownloadRelease : public ::testing::Test {
 protected:
  struct Outcome {
    DownloadResult result;
    std::vector<Progress> progress;
  };

  Outcome download(const std::string& url, const std::filesystem::path& dest) {
    std::vector<Progress> progress;
    std::promise<DownloadResult> finished;
    const DownloadEnv env{[this] { return &client_; }, &pool_, downloads_.path(), slow_transfer_, max_bytes_};
    download_release(
        env, url, dest,
        [&progress](const DownloadProgress& p) { progress.emplace_back(p.loaded, p.total, p.percent); },
        [&finished](DownloadResult result) { finished.set_value(std::move(result)); });
    // Blocks until done has run, on whichever thread that is. The callbacks refer to the two
    // locals above, and progress is read without a lock afterwards, so no message may come after
    // done.
    DownloadResult result = finished.get_future().get();
    return {std::move(result), progress};
  }

  std::filesystem::path in_downloads(const std::string& name) const { return downloads_.path() / name; }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Every file in Downloads, temporary ones included.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(downloads_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting lets the names be compared with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  http::SlowTransferRule slow_transfer_;
  std::uint64_t max_bytes_ = kMaxDownloadBytes;
  http::testing::TestServer server_;
  http::testing::TempDir downloads_;
  // Members are destroyed in reverse order, so client_ goes before loop_, which it was built with,
  // and the folder and the server outlast them both.
  http::TransferLoop loop_;
  http::BlockingPool pool_{2};
  http::HttpClient client_{loop_, ""};
};

TEST_F(DownloadRelease, WritesTheBodyAndReportsThreeSteps) {
  struct Case {
    std::string path;
    std::uint64_t size;
  };
  // The chunked body comes without an announced length, so its total at 95 is the byte count
  // itself: (500,500,95). An empty body still tells all three steps. Each case saves over the file
  // of the case before, so the size check would catch bytes left from the 1000 when the 500 are
  // saved.
  for (const Case& c : {Case{"/sized?bytes=1000", 1000}, Case{"/chunked?bytes=500", 500}, Case{"/sized?bytes=0", 0},
                        Case{"/redirect/2", 7}}) {
    const auto dest = in_downloads("setup.bin");
    const Outcome outcome = download(server_.url(c.path), dest);
    // The message is evaluated only when the assertion fails, so std::get<1> does not throw on a
    // successful result.
    ASSERT_EQ(outcome.result.index(), 0u) << c.path << ": " << std::get<1>(outcome.result);
    EXPECT_EQ(std::get<0>(outcome.result), c.size);
    EXPECT_EQ(outcome.progress, (std::vector<Progress>{{0, 0, 0}, {c.size, c.size, 95}, {c.size, c.size, 100}}))
        << c.path;
    EXPECT_EQ(read(dest).size(), c.size);
    EXPECT_EQ(files(), std::vector<std::string>{"setup.bin"});  // no temporary file left
  }
  EXPECT_EQ(read(in_downloads("setup.bin")), "arrived");  // a longer file before is replaced whole
}

TEST_F(DownloadRelease, RequestFailuresAnswerTheirTexts) {
  const int closed = http::testing::free_port();
  // The cases cover answers with an unsuccessful status, URLs refused before anything is sent, and
  // a connection that cannot be made. The one with a NUL gives its length of 6, since a plain C
  // string would end at that byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {server_.url("/status/404"), "Download failed (404 Not Found)"},
      {server_.url("/status/304"), "Download failed (304 Not Modified)"},
      {server_.url("/status/599"), "Download failed (599 <unknown status code>)"},
      {"not a url", "Download failed: builder error: invalid URL: it does not start with a scheme such as http://"},
      {"", "Download failed: builder error: empty URL"},
      {server_.url("/sized?bytes=10") + std::string("\0.evil", 6),
       "Download failed: builder error: the URL contains the control character \\x00"},
      {server_.url("/sized?bytes=10\r\n"), "Download failed: builder error: the URL contains the control character \\x0D"},
      {"http://" + std::string(1000, 'h') + ".example/setup.bin",
       "Download failed: builder error: invalid URL: the host name is longer than 253 characters"},
      {"ftp://127.0.0.1/setup.bin", "Download failed: builder error for url (ftp://127.0.0.1/setup.bin)"},
      {"http://127.0.0.1:" + std::to_string(closed) + "/x",
       "Download failed: error sending request for url (http://127.0.0.1:" + std::to_string(closed) + "/x)"},
  };
  for (const auto& [url, text] : cases) {
    const Outcome outcome = download(url, in_downloads("setup.bin"));
    EXPECT_EQ(std::get<1>(outcome.result), text);
    // The first message goes out before the URL is judged, so even an empty URL tells (0,0,0), and
    // nothing follows it.
    EXPECT_EQ(outcome.progress, (std::vector<Progress>{{0, 0, 0}})) << url;
  }
  EXPECT_TRUE(files().empty());
}

// The body is held in memory until it is saved, so it may not grow without
// end nor past what the server announced; one that ends short of it is no
// whole file either.
TEST_F(DownloadRelease, ABodyNotOfItsAnnouncedLengthOrPastTheCapIsRefusedAndNothingIsSaved) {
  // A small cap lets short bodies cross it. The hexadecimal chunk size 800 below is 2048 bytes:
  // over the announced 10 but under 4096, so only the check against the announced length can
  // refuse it.
  max_bytes_ = 4096;
  // Chunks beside a Content-Length that announces less: libcurl follows the
  // chunks and ignores the length.
  http::testing::ScriptedProxy longer_than_announced(
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" + std::string(2048, 'x') +
      "\r\n0\r\n\r\n");
  // Only three bytes follow, so the "larger than 4096 bytes" error has to come from the announced
  // 4097 and not from counting the body.
  http::testing::ScriptedProxy announced_too_large("HTTP/1.1 200 OK\r\nContent-Length: 4097\r\n\r\nabc");
  // The connection ends before the announced length, or before the last chunk.
  http::testing::ScriptedProxy shorter_than_announced("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc");
  http::testing::ScriptedProxy chunks_cut_short("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n");
  const std::string incomplete = "Download read error: the file arrived incomplete: the server ended the transfer early";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {longer_than_announced.url() + "/setup.bin", "Download read error: the file is longer than the server announced"},
      {shorter_than_announced.url() + "/setup.bin", incomplete},
      {chunks_cut_short.url() + "/setup.bin", incomplete},
      {server_.url("/chunked?bytes=4097"), "Download read error: the file is larger than 4096 bytes"},
      {announced_too_large.url() + "/setup.bin", "Download read error: the file is larger than 4096 bytes"},
  };
  for (const auto& [url, text] : cases) {
    const Outcome outcome = download(url, in_downloads("setup.bin"));
    ASSERT_EQ(outcome.result.index(), 1u) << url;
    EXPECT_EQ(std::get<1>(outcome.result), text);
    EXPECT_EQ(outcome.progress, (std::vector<Progress>{{0, 0, 0}})) << url;
    EXPECT_TRUE(files().empty()) << url;
  }
  // The cap is inclusive: 4096 bytes are saved where 4097 were refused above.
  const Outcome at_the_cap = download(server_.url("/chunked?bytes=4096"), in_downloads("setup.bin"));
  EXPECT_EQ(at_the_cap.result, DownloadResult(std::uint64_t{4096}));
}

TEST_F(DownloadRelease, RefusesDestinationsOutsideDownloads) {
  http::testing::TempDir elsewhere;
  // In order: another folder, a subfolder that was never created, the parent folder reached
  // through "..", a path ending in a separator and so without a file name, and a relative path.
  const std::vector<std::filesystem::path> refused = {
      elsewhere.path() / "setup.bin",
      downloads_.path() / "sub" / "setup.bin",
      downloads_.path() / ".." / "setup.bin",
      downloads_.path() / "",
      "setup.bin",
  };
  for (const auto& dest : refused) {
    const Outcome outcome = download(server_.url("/sized?bytes=4"), dest);
    ASSERT_EQ(outcome.result.index(), 1u) << dest;
    EXPECT_TRUE(std::get<1>(outcome.result).starts_with("Save error: ")) << dest;
    // The destination is judged only when the body is saved, so all 4 bytes arrive and 95 is told,
    // but never 100.
    EXPECT_EQ(outcome.progress, (std::vector<Progress>{{0, 0, 0}, {4, 4, 95}})) << dest;
  }
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(DownloadRelease, HiddenOrControlCharacterNamesFallBackToTheSetupName) {
  for (const std::string name : {".bashrc", "..", ".", "line\nbreak", "tab\there", "del\x7f"}) {
    const Outcome outcome = download(server_.url("/sized?bytes=4"), downloads_.path() / name);
    ASSERT_EQ(outcome.result.index(), 0u) << name << ": " << std::get<1>(outcome.result);
    EXPECT_EQ(files(), std::vector<std::string>{"vorq-setup"}) << name;
    // A file left here would let the next name pass without having saved anything.
    std::filesystem::remove(in_downloads("vorq-setup"));
  }
}

TEST_F(DownloadRelease, NamesUpToTheFileSystemLimitSave) {
  // The temporary name adds 16 bytes to the name; it is shortened instead.
  const std::string ascii(255, 'n');
  // This name grows to 127 characters, 254 bytes. The 239 bytes that the temporary name has room
  // for would end inside a character, so the cut steps back to 238.
  std::string multibyte;
  while (multibyte.size() + 2 <= 255) multibyte += "\xC3\xA9";  // é, so the cut must fall between characters
  for (const std::string& name : {ascii, multibyte}) {
    const Outcome outcome = download(server_.url("/sized?bytes=4"), in_downloads(name));
    ASSERT_EQ(outcome.result.index(), 0u) << std::get<1>(outcome.result);
    EXPECT_EQ(files(), std::vector<std::string>{name});
    std::filesystem::remove(in_downloads(name));
  }
}

TEST_F(DownloadRelease, ATransferSlowerThanTheRuleFailsSayingSo) {
  // 1 byte a second: bytes keep coming faster than that, so the download
  // goes on past the window.
  slow_transfer_ = {1, std::chrono::seconds(1)};
  // Eight one-byte pieces 300 ms apart take over two seconds, about twice the one-second window,
  // at roughly 3 bytes a second.
  const Outcome moving = download(server_.url("/trickle?ms=300&pieces=8"), in_downloads("slow.bin"));
  ASSERT_EQ(moving.result.index(), 0u) << std::get<1>(moving.result);
  EXPECT_EQ(read(in_downloads("slow.bin")), "tttttttt");

  struct Case {
    std::string path;
    std::uint64_t min_bytes;
    std::string error;
  };
  // libcurl judges the speed over the last few seconds, so a stall shows
  // some seconds late; the servers go on for longer than that.
  const std::vector<Case> cases = {
      {"/slow-head?ms=10000", 1, "Download failed: the transfer stalled: less than 1 byte arrived in 1 second"},
      {"/slow-body?ms=10000", 1, "Download read error: the transfer stalled: less than 1 byte arrived in 1 second"},
      // 50 bytes a second, without end: moving, but under the floor.
      {"/trickle?ms=20&pieces=100000", 1024,
       "Download read error: the transfer stalled: less than 1 KiB arrived in 1 second"},
  };
  // The start of the text tells how far the transfer got: "Download failed" when the head never
  // came, "Download read error" when the body stalled after it.
  for (const Case& c : cases) {
    slow_transfer_ = {c.min_bytes, std::chrono::seconds(1)};
    const Outcome outcome = download(server_.url(c.path), in_downloads("stalled.bin"));
    ASSERT_EQ(outcome.result.index(), 1u) << c.path;
    EXPECT_EQ(std::get<1>(outcome.result), c.error);
  }
  EXPECT_EQ(files(), std::vector<std::string>{"slow.bin"});
}

TEST_F(DownloadRelease, AFailedWriteLeavesNoPartialFile) {
  // A directory under the wanted name passes the destination checks and lets the temporary file be
  // written in full. The failure comes only at the rename, so this also covers the removal of the
  // temporary file.
  std::filesystem::create_directory(in_downloads("taken"));
  const Outcome outcome = download(server_.url("/sized?bytes=4"), in_downloads("taken"));
  EXPECT_EQ(std::get<1>(outcome.result), "Save error: Is a directory (os error 21)");
  EXPECT_EQ(files(), std::vector<std::string>{"taken"});
}

// A plain nlohmann::json sorts its keys and would put "percent" before "total"; ordered_json keeps
// the order of insertion.
TEST(DownloadProgressJson, KeepsItsMemberOrder) {
  EXPECT_EQ(to_json(DownloadProgress{5, 10, 95}).dump(), R"({"loaded":5,"total":10,"percent":95})");
}

}  // namespace
}  // namespace vorq::download
