/*
 * Runs update checks and installs end to end against a local feed server, and judges them by error
 * text, event sequence and the files left in a temporary install directory. A test sets up the
 * feed, obtains a Release, mostly through offer(), and passes it to install(). check() and
 * install() block on a promise that the updater's callback fulfils. SetUp() fills the shared env_,
 * which tests then alter to change a key, limit or address. Install failures must also leave the
 * old executable's bytes intact and no temporary file beside it. The last tests cover the start
 * sweep and the JSON records for the page.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>

#include "feed_fixture.h"
#include "http/blocking_pool.h"
#include "http/http_client.h"
#include "http/transfer_loop.h"
#include "loopback.h"
#include "update/package_file.h"
#include "update/page_records.h"
#include "update/updater.h"

namespace vorq::update {
namespace {

namespace fs = std::filesystem;
using testing::FeedServer;
using testing::SignatureKind;

// A file that cannot be opened reads as an empty string, so a vanished executable shows up as a
// content mismatch rather than an exception.
std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Truncates an existing file but keeps its mode. The temporary stream closes at the end of the
// statement, so the bytes can be read back by the next one.
void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Fixture built anew for each test, so changes to env_ or the feed do not carry over to the next
// one. Member order matters: client_ is constructed from loop_, and env_ points at pool_ and
// client_, so the users are declared after what they use and are destroyed first.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    // sodium_init() returns 1 when the library is already initialised, as it is from the second
    // test in a process on, so only a negative result is a failure.
    ASSERT_GE(sodium_init(), 0);
    executable_ = install_dir_.path() / "vorq";
    write(executable_, old_bytes_);
    // Set explicitly because a newly created file would get its mode from the umask. 0750 is
    // unusual enough to show whether an install carried the mode over.
    fs::permissions(executable_, fs::perms(0750));
    // The updater asks for the client when it needs it, not when env_ is filled, so this is a
    // function rather than a pointer.
    env_.client = [this] { return &client_; };
    env_.pool = &pool_;
    env_.feed_url = feed_.url("/latest.json");
    env_.public_key = testing::public_key_setting(key_);
    // The baseline that the versions in the manifests below are compared with: 1.1.0 and 2.0.0 are
    // offered, 1.0.3 and below are not.
    env_.installed_version = "1.0.3";
    env_.executable = executable_;
  }

  // Turns the asynchronous check into a blocking call. The callback may hold the promise by
  // reference because get() does not return before the promise is set. It has to run exactly once:
  // a second set_value() would throw, and no call at all would hang the test.
  CheckOutcome check() {
    std::promise<CheckOutcome> outcome;
    check_for_update(env_, [&outcome](CheckOutcome result) { outcome.set_value(std::move(result)); });
    return outcome.get_future().get();
  }

  // Offers version 1.1.0 whose package is `package`, signed by `signature`.
  Release offer(const std::string& package, const std::string& signature) {
    feed_.set_package(package);
    // 1.1.0 is above the installed 1.0.3, so the check that follows yields a release.
    feed_.set_manifest(feed_.manifest_for("1.1.0", signature));
    CheckOutcome outcome = check();
    // EXPECT rather than ASSERT, since ASSERT only works in functions returning void. The message,
    // which dereferences the error, is evaluated only when the expectation fails.
    EXPECT_FALSE(outcome.error) << *outcome.error;
    return outcome.release.value_or(Release{});
  }

  // What one install reported, recorded in the order the callbacks ran.
  struct Installed {
    std::optional<std::string> error;
    std::vector<std::string> events;  // "started:<n|null>", "progress", "finished"
    std::uint64_t progress_bytes = 0;
  };

  // Runs one install to its end. The callbacks write to `result` from the transfer loop and the
  // pool without a lock; this works because `done` is called last, and waiting on its future
  // orders those writes before the read here.
  Installed install(const Release& release) {
    Installed result;
    std::promise<std::optional<std::string>> done;
    InstallEvents events{
        [&result](std::optional<std::uint64_t> length) {
          result.events.push_back("started:" + (length ? std::to_string(*length) : "null"));
        },
        [&result](std::uint64_t bytes) {
          // Consecutive reports fold into one entry, because their number depends on timing while
          // their sum does not. back() is valid here: the updater reports the start when the head
          // arrives, before it takes any piece of the body.
          if (result.events.back() != "progress") result.events.push_back("progress");
          result.progress_bytes += bytes;
        },
        [&result] { result.events.push_back("finished"); }};
    download_and_install(env_, release, std::move(events),
                         [&done](std::optional<std::string> error) { done.set_value(std::move(error)); });
    result.error = done.get_future().get();
    return result;
  }

  // Everything in the install directory besides the executable.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(install_dir_.path())) {
      // A successful install moves the temporary file onto the executable and a failed one deletes
      // it, so an empty result is expected after both.
      if (entry.path() != executable_) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Signs the packages, and its public half is the key in env_, so a package signed with it
  // verifies unless a test changes one of the two.
  testing::SigningKey key_ = testing::make_signing_key();
  FeedServer feed_;
  http::testing::TempDir install_dir_;
  fs::path executable_;
  const std::string old_bytes_ = testing::fake_executable("old build");
  // The 300,000 filler bytes leave room for cutting the package short after 1000 bytes, and stay
  // well below the 1 MiB cap that one test sets.
  const std::string new_bytes_ = testing::fake_executable(std::string(300'000, 'n'));
  http::TransferLoop loop_;
  http::BlockingPool pool_{2};
  http::HttpClient client_{loop_, ""};
  UpdaterEnv env_;
};

// The version and manifest must come back exactly as sent, including the leading "v" that the
// comparison ignores.
TEST_F(Updater, CheckOffersOnlyANewerRelease) {
  const std::string signature = testing::sign_package(key_, new_bytes_);
  feed_.set_manifest(feed_.manifest_for("v1.1.0", signature));
  const CheckOutcome found = check();
  // ASSERT, because the lines below dereference the release.
  ASSERT_TRUE(found.release) << found.error.value_or("");
  EXPECT_EQ(found.release->version, "v1.1.0");
  EXPECT_EQ(found.release->notes, "Fixes");
  EXPECT_EQ(found.release->pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(found.release->url, feed_.url("/package"));
  EXPECT_EQ(found.release->signature, signature);
  EXPECT_EQ(found.release->manifest.dump(), feed_.manifest_for("v1.1.0", signature));

  // In turn: equal to the installed version, older with a prefix, a pre-release that ranks below
  // its plain version, and equal once the spaces are trimmed. Being up to date is neither a
  // release nor an error.
  for (const std::string version : {"1.0.3", "v1.0.2", "1.0.3-beta", " 1.0.3 "}) {
    feed_.set_manifest(feed_.manifest_for(version, signature));
    const CheckOutcome outcome = check();
    EXPECT_FALSE(outcome.release) << version;
    EXPECT_FALSE(outcome.error) << version << ": " << *outcome.error;
  }
  // A release that is not newer needs no package entry.
  feed_.set_manifest(R"({"version":"1.0.0"})");
  // The version is judged before the platforms. The same gap in a manifest for 2.0.0 is an error,
  // as the next test shows.
  EXPECT_FALSE(check().error);
}

TEST_F(Updater, CheckFailuresSayWhatWentWrong) {
  const int closed = http::testing::free_port();
  // `manifest` and `status` are what the feed server answers; they play no part in the closed-port
  // case, whose address leads elsewhere.
  struct Case {
    std::string name;
    std::string feed_url;
    std::string manifest;
    int status;
    std::string error;
  };
  // A fixed text without the address or port, shared by failures in which no usable response came
  // back.
  const std::string fetch_failure = "Could not fetch a valid release JSON from the remote";
  // The expected texts also pin the order of the checks. With status 404 or 500 the body "{}" is
  // not judged at all. The oversized manifest holds kMaxManifestBytes of 'x' plus the JSON around
  // them, so it passes the limit by that wrapping; the updater then aborts the transfer itself,
  // and must report the size rather than the fetch failure that the abort produces.
  const std::vector<Case> cases = {
      {"missing release", feed_.url("/latest.json"), "{}", 404, "No release found on the update feed (404 Not Found)"},
      {"server error", feed_.url("/latest.json"), "{}", 500,
       "The update feed answered 500 Internal Server Error instead of a release"},
      {"closed port", "http://127.0.0.1:" + std::to_string(closed) + "/latest.json", "", 200, fetch_failure},
      {"larger than 1 MiB", feed_.url("/latest.json"),
       R"({"version":"2.0.0","notes":")" + std::string(kMaxManifestBytes, 'x') + R"("})", 200,
       "The update feed's release JSON is larger than 1 MiB"},
      {"not JSON", feed_.url("/latest.json"), "<html>", 200,
       "The update feed's release JSON is not valid: not a JSON object"},
      {"no version", feed_.url("/latest.json"), R"({"platforms":{}})", 200,
       "The update feed's release JSON is not valid: no version"},
      {"no package for this platform", feed_.url("/latest.json"),
       R"({"version":"2.0.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})", 200,
       "The update feed's release JSON is not valid: the release has no package for linux-x86_64"},
      {"package without signature", feed_.url("/latest.json"),
       R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"u"}}})", 200,
       "The update feed's release JSON is not valid: the linux-x86_64 package has no url or signature"},
      // Neither may read as "older than the installed version".
      {"a version that is a word", feed_.url("/latest.json"), R"({"version":"banana"})", 200,
       "The update feed's release JSON is not valid: its version is not a version number"},
      {"an empty version", feed_.url("/latest.json"), R"({"version":""})", 200,
       "The update feed's release JSON is not valid: its version is not a version number"},
      {"a package on the local disk", feed_.url("/latest.json"),
       R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"file:///tmp/vorq","signature":"s"}}})", 200,
       "The update feed's release JSON is not valid: the linux-x86_64 package's address is not an http or https URL"},
      {"a package address without a host", feed_.url("/latest.json"),
       R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"https://","signature":"s"}}})", 200,
       "The update feed's release JSON is not valid: the linux-x86_64 package's address is not an http or https URL"},
      {"nested 100,000 deep", feed_.url("/latest.json"),
       R"({"version":"2.0.0","x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}", 200,
       "The update feed's release JSON is not valid: it is nested more than 128 levels deep"},
  };
  for (const Case& c : cases) {
    env_.feed_url = c.feed_url;
    feed_.set_manifest(c.manifest, c.status);
    const CheckOutcome outcome = check();
    EXPECT_FALSE(outcome.release) << c.name;
    // The placeholder makes a missing error show as a readable mismatch instead of throwing.
    EXPECT_EQ(outcome.error.value_or("(none)"), c.error) << c.name;
  }
}

TEST_F(Updater, AStalledFeedFailsAfterTheSlowTransferWindow) {
  // Less than 1 byte within 1 second counts as stalled, so the test ends in seconds.
  env_.slow_transfer = {1, std::chrono::seconds(1)};
  env_.feed_url = feed_.url("/stalled");
  EXPECT_EQ(check().error, "Could not fetch a valid release JSON from the remote");
}

TEST_F(Updater, InstallsAVerifiedPackageInPlaceKeepingTheMode) {
  // Release feeds commonly answer the package's address with a redirect.
  for (const std::string path : {"/package", "/moved"}) {
    // The first pass replaced the executable, so the second needs the old bytes back to prove that
    // it installs anything. Rewriting keeps the mode of the file.
    write(executable_, old_bytes_);
    Release release = offer(new_bytes_, testing::sign_package(key_, new_bytes_));
    // The signature covers the package's bytes, not its address, so the address can be changed
    // after the offer.
    release.url = feed_.url(path);
    const Installed installed = install(release);
    ASSERT_FALSE(installed.error) << path << ": " << *installed.error;
    EXPECT_EQ(installed.events,
              (std::vector<std::string>{"started:" + std::to_string(new_bytes_.size()), "progress", "finished"}));
    // Small chunks are held back and merged into spaced reports; the sum matches only if the
    // remainder is flushed when the transfer ends.
    EXPECT_EQ(installed.progress_bytes, new_bytes_.size());
    EXPECT_EQ(read(executable_), new_bytes_);
    EXPECT_EQ(fs::status(executable_).permissions(), fs::perms(0750));
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(Updater, RefusesABadSignatureAndLeavesTheExecutableAlone) {
  const testing::SigningKey other_key = testing::make_signing_key();
  std::string tampered = new_bytes_;
  // Flips one bit and keeps the length, so only the package's hash can tell the two apart.
  tampered[100] ^= 1;
  const std::string good = testing::sign_package(key_, new_bytes_);
  auto unbase64 = [](const std::string& text) {
    // Base64 turns 4 characters into at most 3 bytes, so a buffer as long as the text is large
    // enough; it is cut to the decoded length below.
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                      &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
    bytes.resize(length);
    return bytes;
  };
  // The same signature with an edited trusted comment line.
  std::string edited_file = [&] {
    std::string file = unbase64(good);
    // The replacement has the same 9 characters, so the file keeps its layout and only the signed
    // content of the comment changes.
    file.replace(file.find("file:vorq"), 9, "file:evil");
    return testing::base64(file);
  }();
  // A signature of the wrong form fails before the package is asked for;
  // one that needs the package's bytes fails after it has arrived.
  enum class Found { kBeforeDownload, kAfterDownload };
  struct Case {
    std::string name;
    std::string package;
    std::string signature;
    std::string public_key;
    Found found;
  };
  // The two wrong-key cases differ on purpose. A signature from another key carries another key
  // id, which is visible without the package. With the id copied, only verification against the
  // package's hash exposes the impostor. The legacy signature is genuine, but its kind is refused
  // from its form alone.
  const std::vector<Case> cases = {
      {"tampered byte", tampered, good, env_.public_key, Found::kAfterDownload},
      {"another key", new_bytes_, testing::sign_package(other_key, new_bytes_), env_.public_key,
       Found::kBeforeDownload},
      {"same key id, other key", new_bytes_, good,
       [&] {
         testing::SigningKey impostor = testing::make_signing_key();
         impostor.key_id = key_.key_id;
         return testing::public_key_setting(impostor);
       }(),
       Found::kAfterDownload},
      {"garbage signature", new_bytes_, "bm90IGEgc2lnbmF0dXJl", env_.public_key, Found::kBeforeDownload},
      {"signature not base64", new_bytes_, "%%%", env_.public_key, Found::kBeforeDownload},
      {"empty signature", new_bytes_, "", env_.public_key, Found::kBeforeDownload},
      {"signature lines not base64", new_bytes_,
       testing::base64("untrusted comment: x\n%%%\ntrusted comment: t\n%%%\n"), env_.public_key,
       Found::kBeforeDownload},
      {"unknown algorithm", new_bytes_,
       [&] {
         // The signature line with "XX" in place of the algorithm "ED".
         std::string file = unbase64(good);
         // The signature is the second line of the file: it starts after the first newline and
         // ends before the second, which the replacement leaves in place.
         const std::size_t start = file.find('\n') + 1;
         const std::size_t end = file.find('\n', start);
         std::string line = unbase64(file.substr(start, end - start));
         // The algorithm is the first two bytes of the decoded line, so the line has to be
         // decoded, edited and encoded again.
         line.replace(0, 2, "XX");
         return testing::base64(file.replace(start, end - start, testing::base64(line)));
       }(),
       env_.public_key, Found::kBeforeDownload},
      {"edited trusted comment", new_bytes_, edited_file, env_.public_key, Found::kAfterDownload},
      {"legacy signature", new_bytes_,
       testing::sign_package(key_, new_bytes_, "timestamp:1 file:vorq", SignatureKind::kLegacy), env_.public_key,
       Found::kBeforeDownload},
      {"no public key", new_bytes_, good, "", Found::kBeforeDownload},
      {"unusable public key", new_bytes_, good, testing::base64("untrusted comment: x\nshort\n"),
       Found::kBeforeDownload},
  };
  for (const Case& c : cases) {
    const Release release = offer(c.package, c.signature);
    env_.public_key = c.public_key;
    // The server's counter keeps rising across the cases, so each one is compared with its own
    // starting value.
    const int requests_before = feed_.package_requests();
    const Installed installed = install(release);
    env_.public_key = testing::public_key_setting(key_);
    ASSERT_TRUE(installed.error) << c.name;
    // Only the common start is checked, as the rest of the text depends on the case.
    EXPECT_TRUE(installed.error->starts_with("The signature ")) << c.name << ": " << *installed.error;
    if (c.found == Found::kBeforeDownload) {
      EXPECT_EQ(feed_.package_requests(), requests_before) << c.name;
      EXPECT_TRUE(installed.events.empty()) << c.name;
    } else {
      EXPECT_EQ(feed_.package_requests(), requests_before + 1) << c.name;
      // ASSERT, because back() on an empty vector is undefined.
      ASSERT_FALSE(installed.events.empty()) << c.name;
      // The whole package was received and written to the temporary file before the signature
      // check refused it, so progress is the last event.
      EXPECT_EQ(installed.events.back(), "progress") << c.name;  // never "finished"
    }
    EXPECT_EQ(read(executable_), old_bytes_) << c.name;
    EXPECT_TRUE(leftovers().empty()) << c.name;
  }
}

// These packages are signed correctly, so they pass the signature check and are refused only when
// the install step looks at their format.
TEST_F(Updater, RefusesAVerifiedPackageThatIsNoExecutableForThisMachine) {
  std::string elf32 = new_bytes_;
  // Byte 4 of an ELF header is the class: 1 means 32-bit, 2 means 64-bit.
  elf32[4] = 1;
  std::string arm64 = new_bytes_;
  // Bytes 18 and 19 hold the ELF machine number, low byte first; 183 is AArch64, where x86-64 is
  // 62. The cast is needed because 183 does not fit a signed char.
  arm64[18] = static_cast<char>(183);
  for (const std::string& package : {std::string("#!/bin/sh\necho hi\n"), elf32, arm64, std::string()}) {
    const Installed installed = install(offer(package, testing::sign_package(key_, package)));
    EXPECT_EQ(installed.error, "invalid updater binary format");
    EXPECT_EQ(read(executable_), old_bytes_);
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(Updater, PackageTransferFailures) {
  const int closed = http::testing::free_port();
  Release release = offer(new_bytes_, testing::sign_package(key_, new_bytes_));
  // The connection ends before the announced length, or before the last chunk.
  http::testing::ScriptedProxy shorter_than_announced("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" +
                                                      new_bytes_.substr(0, 1000));
  // 3e8 is hexadecimal for 1000, so this chunk is complete; what never comes is the zero-length
  // chunk that ends the body.
  http::testing::ScriptedProxy chunks_cut_short("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" +
                                                new_bytes_.substr(0, 1000) + "\r\n");
  // "zz" is not a hexadecimal chunk size, so decoding fails right after a valid head. The fault
  // therefore belongs to the body, not to reaching the server.
  http::testing::ScriptedProxy garbled_chunks("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
  const std::string incomplete =
      "The update package arrived incomplete: the server ended the transfer early; it was not installed";
  struct Case {
    std::string url;
    std::uint64_t min_bytes;  // in a window of 1 s
    std::string error;
  };
  // libcurl judges the speed over the last few seconds, so a stall shows
  // some seconds late; the servers go on for longer than that.
  for (const Case& c :
       {Case{feed_.url("/missing"), 1,
             "The update package that the release names is missing from the server (HTTP status 404)"},
        Case{feed_.url("/failing"), 1,
             "The update server answered 500 Internal Server Error instead of the update package"},
        Case{"http://127.0.0.1:" + std::to_string(closed) + "/p", 1,
             "Could not fetch the update package: error sending request"},
        Case{feed_.url("/stalled"), 1,
             "The update package stalled: less than 1 byte arrived in 1 second; it was not installed"},
        // 50 bytes a second, without end: moving, but under the floor.
        Case{feed_.url("/trickle"), 1024,
             "The update package stalled: less than 1 KiB arrived in 1 second; it was not installed"},
        Case{shorter_than_announced.url() + "/package", 1, incomplete},
        Case{chunks_cut_short.url() + "/package", 1, incomplete},
        Case{garbled_chunks.url() + "/package", 1,
             "The update package transfer broke off (error decoding response body); it was not installed"}}) {
    // The floor is set per case: 1 byte catches only a full stop, while 1024 bytes also catches
    // the trickle of 50 bytes a second.
    env_.slow_transfer = {c.min_bytes, std::chrono::seconds(1)};
    release.url = c.url;
    EXPECT_EQ(install(release).error, c.error) << c.url;
    EXPECT_EQ(read(executable_), old_bytes_);
    // The updater deletes its temporary file before it calls `done`, so this check cannot run
    // ahead of the cleanup.
    EXPECT_TRUE(leftovers().empty());
  }
}

// The package is written to disk before its signature can be checked: a
// server may not send more than it announced, nor more than the cap.
TEST_F(Updater, APackagePastItsAnnouncedLengthOrTheCapIsStoppedAndRemoved) {
  Release release = offer(new_bytes_, testing::sign_package(key_, new_bytes_));
  // Low enough for the endless package to reach it quickly, yet above the size of the regular
  // package.
  env_.max_package_bytes = 1024 * 1024;
  // Chunks beside a Content-Length that announces less: libcurl follows the
  // chunks and ignores the length.
  http::testing::ScriptedProxy longer_than_announced(
      "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
      (new_bytes_.substr(0, 4096)) + "\r\n0\r\n\r\n");
  // 1048577 is 1 MiB plus one byte, the smallest announced length over the cap. It is refused at
  // the head, so not even the start is reported.
  http::testing::ScriptedProxy announced_too_large("HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n" +
                                                   new_bytes_.substr(0, 100));
  // `first_event` tells how far the transfer got: a package refused at the head has none, while
  // one stopped in its body has already reported its start.
  struct Case {
    std::string url;
    std::string error;
    std::string first_event;  // empty: none
  };
  // The same text whether the size was announced or only found out while counting bytes.
  const std::string too_large = "The update package is larger than 1 MiB; it was not installed";
  for (const Case& c :
       {Case{feed_.url("/endless"), too_large, "started:null"},
        Case{longer_than_announced.url() + "/package",
             "The update package was longer than the server announced; it was not installed", "started:100"},
        Case{announced_too_large.url() + "/package", too_large, ""}}) {
    release.url = c.url;
    const Installed installed = install(release);
    EXPECT_EQ(installed.error, c.error) << c.url;
    EXPECT_EQ(installed.events.empty() ? "" : installed.events.front(), c.first_event) << c.url;
    EXPECT_EQ(std::count(installed.events.begin(), installed.events.end(), "finished"), 0) << c.url;
    EXPECT_EQ(read(executable_), old_bytes_);
    EXPECT_TRUE(leftovers().empty()) << c.url;
  }
  // A package of exactly the cap's size installs.
  env_.max_package_bytes = new_bytes_.size();
  // The last case left the address of a scripted server here.
  release.url = feed_.url("/package");
  EXPECT_EQ(install(release).error, std::nullopt);
  EXPECT_EQ(read(executable_), new_bytes_);
}

// Root writes into read-only directories; an immutable one stops it too.
bool make_unwritable(const fs::path& dir) {
  fs::permissions(dir, fs::perms(0555));
  // access() succeeds for root despite mode 0555, and then the immutable flag has to do the job.
  // That attempt can fail too, for lack of privilege or file system support; the result is then
  // false and the caller skips its test.
  if (::access(dir.c_str(), W_OK) != 0) return true;
  return std::system(("chattr +i '" + dir.string() + "' 2>/dev/null").c_str()) == 0;
}

// The flag has to go before the mode, because an immutable directory refuses a change of mode.
// Where the flag was never set, the outcome of chattr does not matter, so it is ignored.
void make_writable(const fs::path& dir) {
  (void)std::system(("chattr -i '" + dir.string() + "' 2>/dev/null").c_str());
  fs::permissions(dir, fs::perms(0755));
}

TEST_F(Updater, AnUnwritableDirectoryFailsBeforeTheDownload) {
  const Release release = offer(new_bytes_, testing::sign_package(key_, new_bytes_));
  if (!make_unwritable(install_dir_.path())) GTEST_SKIP() << "cannot make a directory unwritable here";
  const Installed installed = install(release);
  // Undone before the first assertion: a failing ASSERT leaves the test at once, and the temporary
  // directory could then not be cleaned up.
  make_writable(install_dir_.path());
  ASSERT_TRUE(installed.error);
  EXPECT_TRUE(installed.error->starts_with("Failed to install package: ")) << *installed.error;
  // The temporary file is created before the request is sent, so an unwritable directory shows up
  // without any transfer.
  EXPECT_TRUE(installed.events.empty());
  EXPECT_EQ(read(executable_), old_bytes_);
  EXPECT_TRUE(leftovers().empty());
}

// What an update download leaves behind when its process is killed: the
// next start removes it, and nothing that may belong to a running copy or
// to anyone else.
TEST_F(Updater, TheStartSweepRemovesOnlyTemporaryFilesOfProcessesThatAreGone) {
  const pid_t gone = [] {
    const pid_t child = ::fork();
    // _exit() ends the child without running exit handlers or flushing buffers copied from the
    // test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }();
  const std::string dead = std::to_string(gone);
  // Killed and not yet reaped by its parent: it still answers kill(pid, 0).
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  siginfo_t exited{};
  // Waits until the child has exited, but WNOWAIT leaves it unreaped. Without this wait it might
  // still be running during the sweep; with a plain wait it would no longer be a zombie.
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &exited, WEXITED | WNOWAIT), 0);
  enum class Kind { kFile, kDirectory, kLink };
  struct Case {
    std::string name;
    Kind kind;
    bool swept;
  };
  // A name is swept only if it consists of a dot, the executable's name, a process id, nine digits
  // and ".update", and is a regular file whose owner is gone. The refused cases each break one of
  // these conditions. The id -1 matters because kill() takes it as a broadcast to many processes
  // rather than as one owner.
  const std::vector<Case> cases = {
      {".vorq." + dead + ".123456789.update", Kind::kFile, true},
      {".vorq." + std::to_string(zombie) + ".123456789.update", Kind::kFile, true},
      // This process has no download yet: its id is left from before an
      // in-place restart.
      {".vorq." + std::to_string(::getpid()) + ".000000001.update", Kind::kFile, true},
      {".vorq." + std::to_string(::getppid()) + ".123456789.update", Kind::kFile, false},  // still running
      {".vorq.123456789.update", Kind::kFile, false},  // no owner to ask
      {".vorq." + dead + ".1234.update", Kind::kFile, false},
      {".vorq." + dead + ".12345678x.update", Kind::kFile, false},
      {".vorq." + dead + ".123456789.update.keep", Kind::kFile, false},
      {".other." + dead + ".123456789.update", Kind::kFile, false},
      {"vorq." + dead + ".123456789.update", Kind::kFile, false},
      {".vorq.-1.123456789.update", Kind::kFile, false},
      {".vorq." + dead + ".222222222.update", Kind::kDirectory, false},
      {".vorq." + dead + ".333333333.update", Kind::kLink, false},
  };
  for (const Case& c : cases) {
    const fs::path path = install_dir_.path() / c.name;
    if (c.kind == Kind::kFile) write(path, "partial");
    if (c.kind == Kind::kDirectory) fs::create_directory(path);
    // The link points at the executable, so a sweep that followed it would judge, or harm, the
    // wrong file.
    if (c.kind == Kind::kLink) fs::create_symlink(executable_, path);
  }
  sweep_stale_packages(executable_);
  ::waitpid(zombie, nullptr, 0);
  for (const Case& c : cases) {
    // symlink_status() looks at the link itself; its target exists in any case and would hide the
    // removal of the link.
    EXPECT_EQ(fs::exists(fs::symlink_status(install_dir_.path() / c.name)), !c.swept) << c.name;
  }
  EXPECT_EQ(read(executable_), old_bytes_);
}

TEST_F(Updater, ThePageRecordsCarryTheReleaseAsFound) {
  // The keys are not in alphabetical order and "extra" is unknown to the updater, so the record
  // below matches only if the manifest is passed on with its order and its unknown fields intact.
  feed_.set_manifest(
      R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"https://h/u","signature":"s"}},"extra":[1]})");
  const CheckOutcome outcome = check();
  ASSERT_TRUE(outcome.release);
  // The absent date and notes appear as null instead of being left out, and so does an unknown
  // content length in the event below.
  EXPECT_EQ(update_record(7, "1.0.3", *outcome.release).dump(),
            R"({"rid":7,"available":true,"currentVersion":"1.0.3","version":"2.0.0","date":null,"body":null,)"
            R"("rawJson":{"version":"2.0.0","platforms":{"linux-x86_64":{"url":"https://h/u","signature":"s"}},)"
            R"("extra":[1]}})");
  EXPECT_EQ(started_event(std::nullopt).dump(), R"({"event":"Started","data":{"contentLength":null}})");
  EXPECT_EQ(started_event(12).dump(), R"({"event":"Started","data":{"contentLength":12}})");
  EXPECT_EQ(progress_event(5).dump(), R"({"event":"Progress","data":{"chunkLength":5}})");
  EXPECT_EQ(finished_event().dump(), R"({"event":"Finished"})");
}

}  // namespace
}  // namespace vorq::update
