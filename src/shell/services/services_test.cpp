/*
 * Runs platform calls from key to answer through dispatch_with, against a fake host and a
 * temporary directory tree, so the permission check, argument reading and services are tested
 * together. FakeCall records the outcome, and the call helper checks that there is exactly one by
 * the time dispatch returns. FakeHost records what a service asked of the shell, so a test can
 * compare both the answer and the effect. The opener and dialog cases stop at a scope or argument
 * check, so they start nothing on the desktop. The deep-nesting test also sends commands of lib
 * through dispatch_command.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "lib/app_config.h"
#include "lib/command_args.h"
#include "lib/command_table.h"
#include "lib/testing/fake_call.h"
#include "lib/testing/runners.h"
#include "shell/services/dispatch_internal.h"
#include "shell/services/save_folder.h"
#include "shell/shell_host.h"

namespace vorq::shell::services {
namespace {

namespace fs = std::filesystem;
using lib::testing::FakeCall;
using nlohmann::json;

// Stands in for the shell by recording requests in public fields that the tests read. The
// configuration is the real built one, since the fixture parses its permission list from it.
class FakeHost : public ShellHost {
 public:
  FakeHost() : config_(lib::build_app_config()) {}

  const lib::AppConfig& config() const override { return config_; }
  GtkWindow* dialog_parent() const override { return nullptr; }
  std::uint64_t listen_event(const std::string& event) override {
    // The id is raised before use, so the first listener gets 1 and next_id also tells how many
    // listen requests reached the host.
    listeners[++next_id] = event;
    return next_id;
  }
  void unlisten_event(const std::string& event, std::uint64_t id) override {
    // The listener goes away when both the id and the name match, so a service that passed the
    // wrong event would leave it behind for the test to see.
    if (listeners[id] == event) listeners.erase(id);
  }
  void emit_event(const std::string& event, const json& payload) override { emitted.emplace_back(event, payload); }
  // Counts the request and returns true, as the counter is at least 1 after the increment.
  bool request_main_close() override { return ++close_requests > 0; }
  void exit_process(int code) override { exit_codes.push_back(code); }
  void restart_process() override { ++restarts; }

  std::map<std::uint64_t, std::string> listeners;
  std::uint64_t next_id = 0;
  std::vector<std::pair<std::string, json>> emitted;
  int close_requests = 0;
  std::vector<int> exit_codes;
  int restarts = 0;

 private:
  lib::AppConfig config_;
};

// Dispatches against the shipped permission list, with the base directories
// inside a temporary tree: home/, downloads/, and tmp/ beside them.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a mutable string, and it
    // holds the directory's real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "vorq-services-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Resolves links in the temporary directory's own path, so names built from root_ contain no
    // links except those a test makes.
    root_ = fs::canonical(pattern);
    // Creating home/docs creates home as well. etc is not handed out as a base directory, so it
    // serves as the place outside the scopes.
    for (const char* dir : {"home/docs", "downloads", "tmp", "etc"}) fs::create_directories(root_ / dir);
  }

  // remove_all deletes a symlink itself and does not follow it, so links made by a test are
  // removed without touching their targets first.
  void TearDown() override { fs::remove_all(root_); }

  // Dispatches one call and returns it with its answer. The base directory lookup is a local that
  // the ServiceCall holds by reference, so this helper suits calls that finish before
  // dispatch_with returns.
  std::shared_ptr<FakeCall> call(const std::string& key, json args = json::object()) {
    auto fake = std::make_shared<FakeCall>(key, std::move(args));
    const acl::BaseDirLookup base_dirs = [this](acl::BaseDir dir) -> std::optional<fs::path> {
      switch (dir) {
        case acl::BaseDir::Home: return root_ / "home";
        case acl::BaseDir::Download: return root_ / "downloads";
        case acl::BaseDir::Temp: return root_ / "tmp";
        // The other directories are unknown here, which lets a test reach the answer for a
        // directory the system cannot determine.
        default: return std::nullopt;
      }
    };
    detail::dispatch_with(fake, host_, permissions_, base_dirs);
    // A count of 0 would mean the service is still waiting, and 2 that it was answered again after
    // its first outcome.
    EXPECT_EQ(fake->outcomes(), 1) << key;
    return fake;
  }

  std::string path(const char* relative) const { return (root_ / relative).string(); }

  // Reads straight from disk rather than through the read service, so a write is checked
  // independently of it.
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  FakeHost host_;
  // Must stay declared after host_: members are initialised in declaration order, and this one
  // reads the host's configuration.
  acl::PermissionList permissions_ = acl::PermissionList::parse(host_.config().permissions);
  fs::path root_;
};

TEST_F(ServicesTest, RefusesUnlistedCommandsAndAnswersGrantedUnbuiltOnesNotFound) {
  // The key with a trailing space shows that the permission list is matched exactly, without
  // trimming.
  for (const char* key : {"plugin:window|destroy", "plugin:window|set_focusable", "plugin:fs|remove",
                          "plugin:opener|open_url ", "plugin:nothing|at_all"}) {
    EXPECT_EQ(call(key)->error(), std::string(key) + " not allowed by ACL");
  }
  // These are granted but have no line in kServices, so they pass the first check in dispatch_with
  // and stop at the second.
  for (const char* key : {"plugin:tray|new", "plugin:event|emit_to", "plugin:dialog|message", "plugin:menu|popup",
                          "plugin:window|title"}) {
    EXPECT_EQ(call(key)->error(), std::string("Command ") + key + " not found");
  }
}

TEST_F(ServicesTest, ClosingAnUnknownUpdateHandleIsNoError) {
  // No update has been found in this test, so 999 names no handle. Closing it still answers null,
  // so closing is harmless to repeat, while installing needs the handle and is rejected.
  EXPECT_EQ(call("plugin:resources|close", {{"rid", 999}})->value(), json(nullptr));
  EXPECT_TRUE(call("plugin:resources|close", {{"rid", "x"}})->error()->starts_with("invalid args `rid`"));
  EXPECT_EQ(call("plugin:updater|download_and_install", {{"rid", 999}, {"onEvent", {{"__channel", 1}}}})->error(),
            "resource id 999 is invalid");
}

// The version is written out, so this line has to follow a version change.
TEST_F(ServicesTest, AnswersTheInstalledVersion) { EXPECT_EQ(call("plugin:app|version")->value(), json("1.0.3")); }

TEST_F(ServicesTest, JoinsAndSplitsPaths) {
  struct Case {
    const char* key;
    json args;
    std::optional<json> value;  // nothing = rejected
  };
  // Some dirname cases traced: "a//b" has its last slash at index 2, which leaves "a/", and
  // trimming gives "a". "/home/ann/" is first trimmed to "/home/ann", so its parent is "/home".
  // "/logs.json" has its slash at index 0, which leaves nothing and becomes "/". A name without a
  // slash has no parent and is rejected. In the last groups, "Download" fails because directory
  // names are case-sensitive.
  const std::vector<Case> cases = {
      {"plugin:path|join", {{"paths", {"/home/ann/Downloads", "vorq-setup.deb"}}}, "/home/ann/Downloads/vorq-setup.deb"},
      {"plugin:path|join", {{"paths", {"/a/", "", "b"}}}, "/a/b"},
      {"plugin:path|join", {{"paths", {"/a", "/b"}}}, "/b"},
      {"plugin:path|join", {{"paths", json::array({"", ""})}}, std::nullopt},
      {"plugin:path|join", {{"paths", "/a"}}, std::nullopt},
      {"plugin:path|dirname", {{"path", "/home/ann/logs.json"}}, "/home/ann"},
      {"plugin:path|dirname", {{"path", "/home/ann/"}}, "/home"},
      {"plugin:path|dirname", {{"path", "/logs.json"}}, "/"},
      {"plugin:path|dirname", {{"path", "a//b"}}, "a"},
      {"plugin:path|dirname", {{"path", "/"}}, std::nullopt},
      {"plugin:path|dirname", {{"path", "logs.json"}}, std::nullopt},
      {"plugin:path|resolve_directory", {{"directory", "download"}}, path("downloads")},
      {"plugin:path|resolve_directory", {{"directory", "home"}, {"path", "docs/x"}}, path("home/docs/x")},
      {"plugin:path|resolve_directory", {{"directory", "home"}, {"path", "/etc"}}, std::nullopt},
      {"plugin:path|resolve_directory", {{"directory", "document"}}, std::nullopt},
      {"plugin:path|resolve_directory", {{"directory", "Download"}}, std::nullopt},
      {"plugin:path|resolve_directory", {{"directory", 7}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto answer = call(c.key, c.args);
    if (c.value) {
      // The answer's error is printed too, so a case that was rejected by mistake shows the
      // reason.
      EXPECT_EQ(answer->value(), *c.value) << c.key << " " << c.args << " → " << answer->error().value_or("");
    } else {
      EXPECT_TRUE(answer->error().has_value()) << c.key << " " << c.args;
    }
  }
  // "document" is a known name whose lookup gives nothing, which must read differently from an
  // unknown name.
  EXPECT_EQ(call("plugin:path|resolve_directory", {{"directory", "document"}})->error(),
            "the document directory cannot be determined on this system");
}

TEST_F(ServicesTest, WritesAtomicallyAndReadsBackWithinTheScopes) {
  const std::string file = path("home/docs/export.json");
  EXPECT_EQ(call("plugin:fs|write_text_file", {{"path", file}, {"contents", "{\"a\": 1}"}})->value(), json(nullptr));
  EXPECT_EQ(read(file), "{\"a\": 1}");
  // The second write is shorter than the first, 2 bytes over 8, so leftovers of the old text would
  // show in the read that follows.
  EXPECT_EQ(call("plugin:fs|write_text_file", {{"path", file}, {"contents", "é"}})->value(), json(nullptr));
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", file}})->value(), json("é"));
  // Only the file itself is left: the temporary copy was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "home/docs"), fs::directory_iterator()), 1);
}

TEST_F(ServicesTest, WritingThroughALinkInScopeUpdatesTheLinkedFile) {
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before the service opens it.
  std::ofstream(root_ / "home/docs/real.json") << "old";
  fs::create_symlink(root_ / "home/docs/real.json", root_ / "home/link.json");
  EXPECT_EQ(call("plugin:fs|write_text_file", {{"path", path("home/link.json")}, {"contents", "new"}})->value(),
            json(nullptr));
  // The service writes to the resolved target, so the temporary copy is renamed over real.json.
  // Renaming it over the path as given would have replaced the link with a plain file.
  EXPECT_TRUE(fs::is_symlink(root_ / "home/link.json"));
  EXPECT_EQ(read(root_ / "home/docs/real.json"), "new");
}

TEST_F(ServicesTest, RefusesPathsOutsideTheScopes) {
  std::ofstream(root_ / "tmp/t.txt") << "temp";
  std::ofstream(root_ / "etc/passwd") << "root:x:0:0";
  // A path through this link lies inside home by its text but leads to etc, so a scope that
  // compared text alone would let it through.
  fs::create_directory_symlink(root_ / "etc", root_ / "home/etc-link");
  struct Case {
    const char* key;
    json args;
  };
  // Covers the ways out of a scope: an existing and a new file in tmp, which the write grant does
  // not cover, a climb with "..", a link leading out, a relative path, and files outside the base
  // directories for both opener commands.
  const std::vector<Case> refused = {
      {"plugin:fs|write_text_file", {{"path", path("tmp/t.txt")}, {"contents", "x"}}},
      {"plugin:fs|write_text_file", {{"path", path("tmp/new.txt")}, {"contents", "x"}}},
      {"plugin:fs|read_text_file", {{"path", path("home/../etc/passwd")}}},
      {"plugin:fs|read_text_file", {{"path", path("home/etc-link/passwd")}}},
      {"plugin:fs|write_text_file", {{"path", path("home/etc-link/passwd")}, {"contents", "x"}}},
      {"plugin:fs|read_text_file", {{"path", "home/docs/x"}}},
      {"plugin:opener|open_path", {{"path", path("etc/passwd")}}},
      {"plugin:opener|reveal_item_in_dir", {{"path", path("etc/passwd")}}},
      {"plugin:opener|reveal_item_in_dir", {{"path", "/etc/passwd"}}},
  };
  for (const auto& c : refused) {
    auto answer = call(c.key, c.args);
    // The message repeats the path as the page gave it, not the resolved one, so a refusal through
    // a link does not reveal where the link leads.
    EXPECT_EQ(answer->error(), "forbidden path: " + c.args["path"].get<std::string>()) << c.key << " " << c.args;
  }
  // Checked from disk, since a service that wrote first and refused afterwards would still give
  // the right error.
  EXPECT_EQ(read(root_ / "etc/passwd"), "root:x:0:0");
  EXPECT_EQ(read(root_ / "tmp/t.txt"), "temp");
  // The same file that refused a write can be read, because the scope belongs to the grant of the
  // single command.
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", path("tmp/t.txt")}})->value(), json("temp"));
}

TEST_F(ServicesTest, RefusesUrlsOutsideTheUrlScope) {
  for (const char* key : {"plugin:opener|open_url", "plugin:shell|open"}) {
    // shell|open carries its URL under "path"; with the wrong member name the call would fail on a
    // missing argument and not reach the scope.
    const char* member = std::string(key) == "plugin:shell|open" ? "path" : "url";
    // Two schemes outside the scope and a bare program path with no scheme at all.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm"}) {
      EXPECT_EQ(call(key, {{member, url}})->error(), std::string("forbidden URL: ") + url) << key;
    }
  }
}

TEST_F(ServicesTest, ReportsFileErrorsAndBadArguments) {
  // rfind with start position 0 returns 0 exactly when the text begins with the prefix; the rest
  // of the message is GLib's and is not compared.
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", path("home/none.json")}})->error()->rfind("failed to read ", 0), 0u);
  // The system's reason alone, without the temporary file's name.
  EXPECT_EQ(call("plugin:fs|write_text_file", {{"path", path("home/docs")}, {"contents", "x"}})->error(),
            "failed to write " + path("home/docs") + ": Is a directory");
  // Opening a pipe that has no writer blocks, so without the file type check ahead of the read
  // this test would hang instead of failing.
  ASSERT_EQ(mkfifo((root_ / "home/pipe.json").c_str(), 0600), 0);
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", path("home/pipe.json")}})->error(),
            "failed to read " + path("home/pipe.json") + ": not a regular file");
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", path("home/docs")}})->error(),
            "failed to read " + path("home/docs") + ": not a regular file");
  EXPECT_EQ(call("plugin:fs|read_text_file")->error(),
            "invalid args `path` for command `plugin:fs|read_text_file`: command plugin:fs|read_text_file missing "
            "required key path");
  // Contents of the wrong type are rejected while the arguments are read, before the target is
  // looked up or written, which is why home/a must not exist below.
  EXPECT_NE(call("plugin:fs|write_text_file", {{"path", path("home/a")}, {"contents", 5}})->error()->find("`contents`"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "home/a"));
}

TEST_F(ServicesTest, SaveDialogStartsInDownloadsElseHome) {
  // A plain file in the place of the Downloads folder, to show that existing is not enough and it
  // must be a directory.
  std::ofstream(root_ / "downloads-file") << "not a folder";
  struct Case {
    const char* name;
    std::optional<fs::path> downloads;
    std::optional<fs::path> home;
    std::optional<fs::path> expected;
  };
  // Home is used when Downloads is missing, is not a directory or is unknown. With neither present
  // the result is empty and the caller has no start folder.
  const std::vector<Case> cases = {
      {"downloads exists", root_ / "downloads", root_ / "home", root_ / "downloads"},
      {"downloads missing", root_ / "no-downloads", root_ / "home", root_ / "home"},
      {"downloads is a file", root_ / "downloads-file", root_ / "home", root_ / "home"},
      {"downloads unknown", std::nullopt, root_ / "home", root_ / "home"},
      {"neither exists", root_ / "no-downloads", root_ / "no-home", std::nullopt},
  };
  for (const auto& c : cases) {
    const acl::BaseDirLookup lookup = [&c](acl::BaseDir dir) -> std::optional<fs::path> {
      if (dir == acl::BaseDir::Download) return c.downloads;
      if (dir == acl::BaseDir::Home) return c.home;
      return std::nullopt;
    };
    EXPECT_EQ(save_start_folder(lookup), c.expected) << c.name;
  }
}

TEST_F(ServicesTest, ReadsInvalidUtf8WithReplacementCharacters) {
  // Byte e9 is é in Latin-1, but in UTF-8 it begins a three-byte sequence that is cut off here. It
  // is replaced by U+FFFD, whose bytes are ef bf bd, and the text before it is kept.
  std::ofstream(root_ / "home/latin1.txt", std::ios::binary) << "caf\xe9";
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", path("home/latin1.txt")}})->value(), json("caf\xef\xbf\xbd"));
}

TEST_F(ServicesTest, CarriesEventsToTheShell) {
  // The returned id is passed back below as it came. It is stored as an unsigned number, which the
  // eventId reader insists on; a plain int literal in a test is stored as signed and would be
  // refused.
  const auto id = call("plugin:event|listen", {{"event", "vorq://close-requested"}})->value();
  ASSERT_TRUE(id && id->is_number_unsigned());
  EXPECT_EQ(host_.listeners.at(id->get<std::uint64_t>()), "vorq://close-requested");
  EXPECT_EQ(call("plugin:event|emit", {{"event", "vorq-x"}, {"payload", {{"a", 1}}}})->value(), json(nullptr));
  EXPECT_EQ(call("plugin:event|emit", {{"event", "vorq-y"}})->value(), json(nullptr));
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "vorq://close-requested"}, {"eventId", *id}})->value(),
            json(nullptr));
  EXPECT_TRUE(host_.listeners.empty());
  ASSERT_EQ(host_.emitted.size(), 2u);
  EXPECT_EQ(host_.emitted[0].second, json({{"a", 1}}));
  // The second emit had no payload, and the host still receives an explicit null.
  EXPECT_EQ(host_.emitted[1].second, json(nullptr));

  // The quote, brackets and semicolon are outside the allowed alphabet, so text that could break
  // out of a script string is refused as a name.
  EXPECT_TRUE(call("plugin:event|listen", {{"event", "a');alert(1)//"}})->error().has_value());
  EXPECT_TRUE(call("plugin:event|listen", {{"event", ""}})->error().has_value());
  EXPECT_TRUE(call("plugin:event|unlisten", {{"event", "x"}, {"eventId", -1}})->error().has_value());
  // Still 1 from the first listen, so the rejected names did not reach the host.
  EXPECT_EQ(host_.next_id, 1u);
}

TEST_F(ServicesTest, ExitsRestartsAndClosesThroughTheShell) {
  EXPECT_EQ(call("plugin:process|exit", {{"code", 0}})->value(), json(nullptr));
  EXPECT_EQ(call("plugin:process|exit", {{"code", -2}})->value(), json(nullptr));
  // A fraction, a string, 2 to the power of 32 and null. The large number has 32 zero low bits, so
  // narrowing it without the range check would turn it into exit code 0.
  for (const json& bad : {json(1.5), json("0"), json(4294967296LL), json(nullptr)}) {
    EXPECT_NE(call("plugin:process|exit", {{"code", bad}})->error()->find("invalid args `code`"), std::string::npos);
  }
  // The accepted codes arrive in order, negative included, and the four bad ones added nothing.
  EXPECT_EQ(host_.exit_codes, (std::vector<int>{0, -2}));
  EXPECT_EQ(call("plugin:process|restart")->value(), json(nullptr));
  EXPECT_EQ(host_.restarts, 1);
  EXPECT_EQ(call("plugin:window|close")->value(), json(nullptr));
  EXPECT_EQ(host_.close_requests, 1);
}

// `levels` arrays (or objects {"a": …}) inside each other, parsed from
// text as the bridge parses a call; the parse keeps its own stack.
json nested(std::size_t levels, bool objects) {
  // With 2 levels this gives [[0]] or {"a":{"a":0}}.
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += objects ? "{\"a\":" : "[";
  text += "0";
  for (std::size_t i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return json::parse(text);
}

// Every command and service that reads arguments, with arguments it accepts:
// each argument in turn is replaced by a value nested 100,000 deep, which
// must be refused with the argument error before anything runs, not crash
// the process while the error is being worded.
TEST_F(ServicesTest, EveryCommandRefusesAnArgumentNestedTooDeep) {
  struct Command {
    const char* name;
    json args;
  };
  // A well-formed channel argument, so that commands taking one fail on the replaced argument and
  // not on this one.
  const json channel = {{"__channel", 1}};
  // A command that gains an argument needs it added here, because the loops below replace just the
  // arguments listed.
  const std::vector<Command> commands = {
      {"send_http_request",
       {{"requestId", "r"}, {"method", "GET"}, {"url", "http://127.0.0.1:9/"}, {"headers", json::object()},
        {"body", "b"}, {"multipartParts", json::array()}, {"useSystemProxy", false}, {"logRequest", false}}},
      {"cancel_http_request", {{"requestId", "r"}}},
      {"download_release", {{"url", "http://127.0.0.1:9/"}, {"destPath", path("tmp/x")}, {"onProgress", channel}}},
      {"get_request_logs", {{"limit", 5}}},
      {"set_request_log_user_cmd", {{"userId", "u"}, {"userLabel", "l"}}},
      {"get_response_display_cmd", {{"key", "k"}}},
      {"set_response_display_cmd", {{"key", "k"}, {"entry", {{"cancelled", true}}}}},
      {"touch_response_display_cmd", {{"key", "k"}}},
      {"clear_response_display_cmd", {{"key", "k"}}},
      {"plugin:path|join", {{"paths", {"/a", "b"}}}},
      {"plugin:path|dirname", {{"path", "/a/b"}}},
      {"plugin:path|resolve_directory", {{"directory", "home"}, {"path", "docs"}}},
      {"plugin:dialog|open", {{"options", json::object()}}},
      {"plugin:dialog|save", {{"options", json::object()}}},
      {"plugin:fs|read_text_file", {{"path", path("home/a")}}},
      {"plugin:fs|write_text_file", {{"path", path("home/a")}, {"contents", "x"}}},
      {"plugin:opener|open_url", {{"url", "https://example.com/"}}},
      {"plugin:opener|open_path", {{"path", path("home/a")}}},
      {"plugin:opener|reveal_item_in_dir", {{"path", path("home/a")}}},
      {"plugin:shell|open", {{"path", "https://example.com/"}}},
      {"plugin:process|exit", {{"code", 0}}},
      {"plugin:event|listen", {{"event", "e"}}},
      {"plugin:event|unlisten", {{"event", "e"}, {"eventId", 1}}},
      {"plugin:event|emit", {{"event", "e"}, {"payload", 1}}},
      {"plugin:updater|download_and_install", {{"rid", 1}, {"onEvent", channel}}},
      {"plugin:resources|close", {{"rid", 1}}},
  };
  for (const Command& command : commands) {
    for (const auto& [key, unused] : command.args.items()) {
      // Arrays and objects are both tried, as a depth check could handle one and miss the other.
      for (const bool objects : {false, true}) {
        // Starts from a fresh copy, so one argument at a time is bad and the error must name that
        // one.
        json args = command.args;
        args[key] = nested(100'000, objects);
        std::shared_ptr<FakeCall> answer;
        // Commands without the plugin prefix are not platform services and go to lib's own
        // dispatcher. They run inline, so the answer can be checked on return.
        if (std::string_view(command.name).starts_with("plugin:")) {
          answer = call(command.name, std::move(args));
        } else {
          answer = std::make_shared<FakeCall>(command.name, std::move(args));
          ASSERT_TRUE(lib::dispatch_command(answer, lib::testing::kRunInline)) << command.name;
        }
        EXPECT_EQ(answer->error(), "invalid args `" + key + "` for command `" + command.name +
                                       "`: nested more than 128 levels deep")
            << command.name << " " << key;
      }
    }
  }
  // Nothing took effect on the way to the errors: no file was written or downloaded, no exit was
  // requested and no event was sent.
  EXPECT_FALSE(fs::exists(root_ / "home/a"));
  EXPECT_FALSE(fs::exists(root_ / "tmp/x"));
  EXPECT_TRUE(host_.exit_codes.empty());
  EXPECT_TRUE(host_.emitted.empty());
}

TEST_F(ServicesTest, NestingUpToTheLimitIsCarried) {
  // Tests both sides of the limit: kMaxArgNesting levels reach the host unchanged, and one level
  // more is refused.
  EXPECT_EQ(call("plugin:event|emit", {{"event", "e"}, {"payload", nested(lib::kMaxArgNesting, false)}})->value(),
            json(nullptr));
  ASSERT_EQ(host_.emitted.size(), 1u);
  EXPECT_EQ(host_.emitted[0].second, nested(lib::kMaxArgNesting, false));
  EXPECT_TRUE(call("plugin:event|emit", {{"event", "e"}, {"payload", nested(lib::kMaxArgNesting + 1, true)}})
                  ->error()
                  ->ends_with("nested more than 128 levels deep"));
}

// Error texts describe a bad value without printing it whole.
TEST_F(ServicesTest, BadValuesAreDescribedShortly) {
  // Long enough that printing it whole would be obvious; the expected text keeps the first 64
  // characters and gives the length in bytes.
  const std::string long_text(100'000, 'x');
  struct Case {
    const char* key;
    json args;
    std::string error;
  };
  // The wording separates two faults: -1 is an integer out of range and so an invalid value, while
  // a string, list, map or fraction is an invalid type.
  const std::vector<Case> cases = {
      {"plugin:resources|close", {{"rid", "x"}}, "invalid type: string \"x\", expected u32"},
      {"plugin:resources|close", {{"rid", -1}}, "invalid value: integer `-1`, expected u32"},
      {"plugin:resources|close", {{"rid", json::array({1, 2})}}, "invalid type: sequence, expected u32"},
      {"plugin:resources|close", {{"rid", long_text}},
       "invalid type: string \"" + std::string(64, 'x') + "\"\u2026 (100000 bytes), expected u32"},
      {"plugin:process|exit", {{"code", {{"a", 1}}}}, "invalid type: map, expected i32"},
      {"plugin:process|exit", {{"code", 4294967296LL}}, "invalid value: integer `4294967296`, expected i32"},
      {"plugin:event|unlisten", {{"event", "e"}, {"eventId", 1.5}}, "invalid type: floating point `1.5`, expected u64"},
      {"plugin:updater|download_and_install", {{"rid", 1}, {"onEvent", long_text}},
       "invalid channel: string \"" + std::string(64, 'x') + "\"\u2026 (100000 bytes)"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> error = call(c.key, c.args)->error();
    ASSERT_TRUE(error) << c.key;
    // Compares the end alone, because the message begins with the argument and command names,
    // which differ from case to case.
    EXPECT_TRUE(error->ends_with(": " + c.error)) << *error;
  }
}

}  // namespace
}  // namespace vorq::shell::services
