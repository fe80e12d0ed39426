/*
 * Runs the request-log and response-display commands against real files in a temporary directory.
 * A global test environment sets both paths before the first test and removes the directory after
 * the last. Most tests use run(), which carries out each command on the calling thread, so its
 * outcome can be read straight away. The last test gives the store commands a single worker
 * instead and checks that they keep their order. All tests share the same files, so each one
 * clears the log or uses keys of its own.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "lib/command_table.h"
#include "lib/testing/fake_call.h"
#include "lib/testing/runners.h"
#include "request_log/log_path.h"
#include "request_log/request_log.h"
#include "response_display/store_path.h"
#include "util/task_pool.h"

// The store commands once the start-up hook has set the two file paths;
// the paths are process-wide and set once, so this program sets them for
// all its tests to files in one temporary directory.
namespace vorq::lib {
namespace {

namespace fs = std::filesystem;
using testing::FakeCall;

class StorePaths : public ::testing::Environment {
 public:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real directory name only after the call.
    std::string pattern = (fs::temp_directory_path() / "vorq-commands-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The data folder is not created here, so the first write starts without it.
    request_log::LOG_PATH.set(dir / "data" / "request_logs.jsonl");
    response_display::STORE_PATH.set(dir / "data" / "response_display.json");
  }
  void TearDown() override { fs::remove_all(dir); }

  static inline fs::path dir;
};

// Initialising this variable registers the environment before the tests run. GoogleTest takes
// ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new StorePaths);

std::shared_ptr<FakeCall> run(const std::string& name, nlohmann::json args) {
  auto call = std::make_shared<FakeCall>(name, std::move(args));
  EXPECT_TRUE(dispatch_command(call, testing::kRunInline)) << name;
  // The inline runner has finished the command by now, so a missing or a second answer shows here.
  EXPECT_EQ(call->outcomes(), 1) << name;
  return call;
}

// The size serves as the entry's number, which lets a test tell by sizeBytes which entry it got
// back.
void log_send(std::uint64_t size) {
  request_log::append_request_log(
      request_log::build_log_entry("get", "http://a.test/", 200, 1.5, "OK", size, false, std::nullopt, std::nullopt));
}

TEST(RequestLogCommands, ListNewestFirstWithinTheLimitAndClear) {
  (void)run("clear_request_logs_cmd", nlohmann::json::object());
  run("set_request_log_user_cmd", {{"userId", "u-1"}, {"userLabel", "Ann"}});
  // Together with number 121 below this passes the default limit of 100, so a list without a limit
  // has to leave out the oldest 21.
  for (std::uint64_t n = 1; n <= 120; ++n) log_send(n);
  run("set_request_log_user_cmd", {{"userId", nullptr}});
  log_send(121);

  auto all = run("get_request_logs", nlohmann::json::object())->value().value();
  ASSERT_EQ(all.size(), 100U);
  // Newest first: the list starts at 121 and its hundredth entry is number 22.
  EXPECT_EQ(all[0]["sizeBytes"], 121);
  EXPECT_EQ(all[0]["userId"], nullptr) << "cleared user";
  EXPECT_EQ(all[0]["userLabel"], nullptr) << "an absent argument clears its field too";
  EXPECT_EQ(all[1]["userId"], "u-1") << "entries already written keep their user";
  EXPECT_EQ(all[1]["method"], "GET");
  // A null limit, an absent one and 100 must give the same list, as the default stands in for both
  // null and absent.
  EXPECT_EQ(run("get_request_logs", {{"limit", nullptr}})->value(), all);
  EXPECT_EQ(run("get_request_logs", {{"limit", 100}})->value(), all);
  // Zero is a limit like any other and gives an empty list; it does not fall back to the default.
  EXPECT_EQ(run("get_request_logs", {{"limit", 0}})->value(), nlohmann::json::array());
  EXPECT_EQ(run("get_request_logs", {{"limit", 5000}})->value()->size(), 121U);

  EXPECT_EQ(run("clear_request_logs_cmd", nlohmann::json::object())->value(), nlohmann::json(nullptr));
  EXPECT_EQ(run("get_request_logs", nlohmann::json::object())->value(), nlohmann::json::array());
  EXPECT_EQ(run("clear_request_logs_cmd", nlohmann::json::object())->value(), nlohmann::json(nullptr)) << "no file";
}

TEST(ResponseDisplayCommands, SetLoadGetTouchAndClear) {
  const nlohmann::json response = {{"status", 200}, {"statusText", "OK"}, {"ok", true}, {"timeMs", 12},
                                   {"sizeBytes", 5}, {"headers", {{"a", "1"}}}, {"body", "hello"},
                                   {"contentType", "text/plain"}};
  // The unknown member "note" is accepted but must be missing from what comes back.
  const nlohmann::json entry = {{"response", response}, {"cancelled", false}, {"note", "not stored"}};
  EXPECT_EQ(run("set_response_display_cmd", {{"key", "request:1"}, {"entry", entry}})->value(), nlohmann::json(nullptr));
  EXPECT_EQ(run("set_response_display_cmd", {{"key", "tab:2"}, {"entry", {{"cancelled", true}}}})->value(),
            nlohmann::json(nullptr));
  // request:1 was set first, so without this touch it would come before tab:2 in the order checked
  // below.
  EXPECT_EQ(run("touch_response_display_cmd", {{"key", "request:1"}})->value(), nlohmann::json(nullptr));

  // The two members that were not sent come back as null instead of being left out.
  const nlohmann::json stored = {{"response", response}, {"errorMessage", nullptr}, {"failedRequest", nullptr},
                                 {"cancelled", false}};
  const nlohmann::json snapshot = run("load_response_display_store_cmd", nlohmann::json::object())->value().value();
  EXPECT_EQ(snapshot["order"], (nlohmann::json{"tab:2", "request:1"}));
  EXPECT_EQ(snapshot["entries"]["request:1"], stored);
  EXPECT_EQ(run("get_response_display_cmd", {{"key", "request:1"}})->value(), stored);

  // tab:2 already holds a cancelled entry. The bad record is rejected while the arguments are
  // read, so that entry must survive.
  const auto rejected = run("set_response_display_cmd",
                            {{"key", "tab:2"}, {"entry", {{"response", {{"status", 70000}}}, {"cancelled", false}}}});
  EXPECT_TRUE(rejected->error());
  EXPECT_EQ(run("get_response_display_cmd", {{"key", "tab:2"}})->value()->at("cancelled"), true) << "unchanged";

  EXPECT_EQ(run("clear_response_display_cmd", {{"key", "tab:2"}})->value(), nlohmann::json(nullptr));
  // After the clear the key is unknown, which is answered with null and not with an error.
  EXPECT_EQ(run("get_response_display_cmd", {{"key", "tab:2"}})->value(), nlohmann::json(nullptr));
}

// Takes an ordered_json because a plain nlohmann::json would list its members sorted by key,
// whatever order the text had.
std::vector<std::string> member_names(const nlohmann::ordered_json& object) {
  std::vector<std::string> names;
  for (const auto& item : object.items()) names.push_back(item.key());
  return names;
}

TEST(ResponseDisplayCommands, AnswerMembersInTheOrderTheFileHasThem) {
  // As a plain nlohmann::json this entry is sorted by key, with "body" first in the response. The
  // order expected below can therefore only come from the writer.
  const nlohmann::json entry = {{"response",
                                 {{"status", 404}, {"statusText", "Not Found"}, {"ok", false}, {"timeMs", 3},
                                  {"sizeBytes", 0}, {"headers", {{"b", "2"}, {"a", "1"}}}, {"body", ""},
                                  {"contentType", "text/plain"}}},
                                {"cancelled", false}};
  ASSERT_FALSE(run("set_response_display_cmd", {{"key", "order:1"}, {"entry", entry}})->error());
  const std::vector<std::string> entry_members = {"response", "errorMessage", "failedRequest", "cancelled"};
  const std::vector<std::string> response_members = {"status",    "statusText", "ok",   "timeMs",
                                                     "sizeBytes", "headers",    "body", "contentType"};

  // ordered_value() keeps the order of the answer's text, which is what this test is about.
  const auto got = run("get_response_display_cmd", {{"key", "order:1"}})->ordered_value().value();
  EXPECT_EQ(member_names(got), entry_members);
  EXPECT_EQ(member_names(got["response"]), response_members);

  const auto snapshot = run("load_response_display_store_cmd", nlohmann::json::object())->ordered_value().value();
  EXPECT_EQ(member_names(snapshot), (std::vector<std::string>{"order", "entries"}));
  EXPECT_EQ(member_names(snapshot["entries"]["order:1"]), entry_members);
  EXPECT_EQ(member_names(snapshot["entries"]["order:1"]["response"]), response_members);
}

// As in the shell: the store commands on one worker, the rest on the
// calling thread. Calls are dispatched back to back, as the page sends them.
TEST(StoreWorker, RunsTheStoreCommandsInArrivalOrderOffTheCallingThread) {
  // One thread is what keeps the order: with two, a get could overtake the set dispatched before
  // it.
  util::TaskPool store_worker(1);
  // Store tasks gather here while holding is true, which stands for a worker that is busy.
  std::vector<std::function<void()>> held;
  bool holding = true;
  const CommandRunners runners{[](std::function<void()> task) { task(); },
                               [&](std::function<void()> task) {
                                 if (holding) held.push_back(std::move(task));
                                 else store_worker.post(std::move(task));
                               }};
  auto dispatch = [&](const char* name, nlohmann::json args) {
    auto call = std::make_shared<FakeCall>(name, std::move(args));
    EXPECT_TRUE(dispatch_command(call, runners)) << name;
    return call;
  };

  // While the worker is held, no store command answers; setting the log's
  // user still does, so a send right after it is logged under that user.
  const auto user = dispatch("set_request_log_user_cmd", {{"userId", "u-2"}});
  const auto logs = dispatch("get_request_logs", nlohmann::json::object());
  EXPECT_EQ(user->outcomes(), 1);
  EXPECT_EQ(logs->outcomes(), 0);
  // The held tasks are posted before holding is cleared, so get_request_logs enters the worker's
  // queue ahead of all calls that follow.
  for (auto& task : held) store_worker.post(std::move(task));
  holding = false;

  const nlohmann::json first = {{"cancelled", true}};
  const nlohmann::json second = {{"errorMessage", "boom"}, {"cancelled", false}};
  // The elements of a braced list are evaluated from left to right, so the calls are dispatched in
  // the order written here.
  const std::vector<std::shared_ptr<FakeCall>> calls = {
      dispatch("set_response_display_cmd", {{"key", "seq"}, {"entry", first}}),
      dispatch("get_response_display_cmd", {{"key", "seq"}}),
      dispatch("set_response_display_cmd", {{"key", "seq"}, {"entry", second}}),
      dispatch("get_response_display_cmd", {{"key", "seq"}}),
      dispatch("clear_response_display_cmd", {{"key", "seq"}}),
      dispatch("get_response_display_cmd", {{"key", "seq"}}),
  };
  // The commands now finish on the worker's thread, so every call has to be waited for before its
  // value is read.
  logs->wait();
  for (const auto& call : calls) call->wait();
  // Each get sees exactly the change before it: index 1 the first entry, index 3 the second one
  // that replaced it, and index 5 nothing, because the clear at index 4 came first.
  EXPECT_EQ(calls[1]->value()->at("cancelled"), true);
  EXPECT_EQ(calls[3]->value()->at("errorMessage"), "boom");
  EXPECT_EQ(calls[5]->value(), nlohmann::json(nullptr));
}

}  // namespace
}  // namespace vorq::lib
