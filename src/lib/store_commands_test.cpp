/*
 * Drives the store commands by name through dispatch_command with JSON arguments and compares the
 * outcome that each FakeCall records. Commands run inline on the calling thread, so the outcome
 * can be read as soon as run returns. With no paths set, reads and log commands resolve with empty
 * values while display store changes are rejected. Badly typed arguments are refused with their
 * own message, whichever of these groups the command belongs to.
 */
#include <gtest/gtest.h>

#include "lib/command_table.h"
#include "lib/testing/fake_call.h"
#include "lib/testing/runners.h"

// The store commands before the start-up hook has set the two file paths
// (this program never sets them).
namespace vorq::lib {
namespace {

using testing::FakeCall;

// Expecting exactly one outcome catches a command that answers twice or not at all. The shared
// pointer lets the caller inspect the call after the dispatch is over.
std::shared_ptr<FakeCall> run(const std::string& name, nlohmann::json args) {
  auto call = std::make_shared<FakeCall>(name, std::move(args));
  EXPECT_TRUE(dispatch_command(call, testing::kRunInline)) << name;
  EXPECT_EQ(call->outcomes(), 1) << name;
  return call;
}

TEST(StoreCommandsWithoutPaths, AnswerAsIfTheStoresWereEmpty) {
  EXPECT_EQ(run("load_response_display_store_cmd", nlohmann::json::object())->value(),
            (nlohmann::json{{"order", nlohmann::json::array()}, {"entries", nlohmann::json::object()}}));
  // JSON null here means the call resolved with null. A rejected call has no value at all, so it
  // would not compare equal.
  EXPECT_EQ(run("get_response_display_cmd", {{"key", "tab:1"}})->value(), nlohmann::json(nullptr));
  EXPECT_EQ(run("get_request_logs", nlohmann::json::object())->value(), nlohmann::json::array());
  EXPECT_EQ(run("clear_request_logs_cmd", nlohmann::json::object())->value(), nlohmann::json(nullptr));
  EXPECT_EQ(run("set_request_log_user_cmd", nlohmann::json::object())->value(), nlohmann::json(nullptr));
}

TEST(StoreCommandsWithoutPaths, ChangesAreRejected) {
  const nlohmann::json entry = {{"cancelled", true}};
  for (auto [name, args] : {std::pair{"set_response_display_cmd", nlohmann::json{{"key", "k"}, {"entry", entry}}},
                            {"touch_response_display_cmd", nlohmann::json{{"key", "k"}}},
                            {"clear_response_display_cmd", nlohmann::json{{"key", "k"}}}}) {
    EXPECT_EQ(run(name, args)->error(), "Response display store path not initialized") << name;
  }
}

TEST(StoreCommandsWithoutPaths, ArgumentsAreCheckedFirst) {
  // The calls run while this array is built. With good arguments these commands would give the
  // path error or an empty answer, so seeing the argument error proves that the check comes first.
  const std::pair<std::shared_ptr<FakeCall>, const char*> cases[] = {
      {run("set_response_display_cmd", {{"key", "k"}, {"entry", {{"cancelled", "yes"}}}}),
       "invalid args `entry` for command `set_response_display_cmd`: invalid type: string \"yes\", expected a boolean"},
      {run("set_response_display_cmd", {{"entry", {{"cancelled", true}}}}),
       "invalid args `key` for command `set_response_display_cmd`: command set_response_display_cmd missing required key key"},
      {run("get_response_display_cmd", {{"key", 5}}), "invalid args `key` for command `get_response_display_cmd`"},
      {run("get_request_logs", {{"limit", -1}}), "invalid args `limit` for command `get_request_logs`"},
      {run("get_request_logs", {{"limit", 1.5}}), "invalid args `limit` for command `get_request_logs`"},
      {run("set_request_log_user_cmd", {{"userId", 7}}), "invalid args `userId` for command `set_request_log_user_cmd`"},
  };
  for (const auto& [call, prefix] : cases) {
    ASSERT_TRUE(call->error()) << prefix;
    // Searching backwards from position 0 can match only at the start, so a case may list just the
    // beginning of its message.
    EXPECT_EQ(call->error()->rfind(prefix, 0), 0U) << *call->error();
  }
}

}  // namespace
}  // namespace vorq::lib
