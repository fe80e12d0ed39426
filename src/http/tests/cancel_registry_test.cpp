#include <gtest/gtest.h>

#include <string>

#include "http/cancel_registry.h"

namespace vorq::http {
namespace {

using Clock = CancelRegistry::Clock;

class EarlyCancels : public ::testing::Test {
 protected:
  Clock::time_point now_ = Clock::now();
  CancelRegistry registry_{[this] { return now_; }};
};

TEST_F(EarlyCancels, ACancelBeforeTheSendRegistersStartsItsFlagSetOnce) {
  registry_.cancel("a");
  EXPECT_TRUE(registry_.add("a")->load());
  registry_.remove("a");
  EXPECT_FALSE(registry_.add("a")->load()) << "an early cancel stops one send, not every later one";
  EXPECT_FALSE(registry_.add("b")->load());
}

TEST_F(EarlyCancels, AreForgottenAfterTheirLifetime) {
  registry_.cancel("late");
  now_ += CancelRegistry::kEarlyCancelLifetime - std::chrono::seconds(1);
  registry_.cancel("later");
  now_ += std::chrono::seconds(1);
  EXPECT_FALSE(registry_.add("late")->load());
  EXPECT_TRUE(registry_.add("later")->load());
}

// A page that cancels ids it never sends keeps at most the newest ones.
TEST_F(EarlyCancels, AreBoundedInNumberDroppingTheOldest) {
  const std::size_t sent = CancelRegistry::kMaxEarlyCancels * 10;
  for (std::size_t i = 0; i < sent; ++i) registry_.cancel("id-" + std::to_string(i));
  EXPECT_FALSE(registry_.add("id-0")->load());
  EXPECT_FALSE(registry_.add("id-" + std::to_string(sent - CancelRegistry::kMaxEarlyCancels - 1))->load());
  EXPECT_TRUE(registry_.add("id-" + std::to_string(sent - CancelRegistry::kMaxEarlyCancels))->load());
  EXPECT_TRUE(registry_.add("id-" + std::to_string(sent - 1))->load());
}

TEST_F(EarlyCancels, ACancelOfARegisteredIdSetsItsFlagAndIsNotKept) {
  const CancelFlag flag = registry_.add("running");
  registry_.cancel("running");
  EXPECT_TRUE(flag->load());
  registry_.remove("running");
  EXPECT_FALSE(registry_.add("running")->load());
}

// The page may press cancel just as its send answers: that cancel has
// nothing left to stop, and the id may be sent again.
TEST_F(EarlyCancels, ACancelAfterItsSendEndedChangesNothing) {
  const CancelFlag first = registry_.add("done");
  registry_.remove("done");
  registry_.cancel("done");
  EXPECT_FALSE(first->load());
  EXPECT_FALSE(registry_.add("done")->load());
  // Running again, the id takes cancels as before.
  const CancelFlag second = registry_.add("done");
  registry_.cancel("done");
  EXPECT_TRUE(second->load());
}

// The page sends an ended id again and cancels at once: the event loop
// announced the new send, so the cancel is its early one.
TEST_F(EarlyCancels, ACancelAfterANewSendOfAnEndedIdWasAnnouncedStopsThatSend) {
  (void)registry_.add("again");
  registry_.remove("again");
  registry_.announce("again");
  registry_.cancel("again");
  EXPECT_TRUE(registry_.add("again")->load());
}

TEST_F(EarlyCancels, EndedSendsAreRememberedForALimitedTimeAndNumber) {
  (void)registry_.add("old");
  registry_.remove("old");
  now_ += CancelRegistry::kEndedSendLifetime;
  registry_.cancel("old");  // no longer known as ended: kept as early
  EXPECT_TRUE(registry_.add("old")->load());

  for (std::size_t i = 0; i <= CancelRegistry::kMaxEndedSends; ++i) {
    const std::string id = "sent-" + std::to_string(i);
    (void)registry_.add(id);
    registry_.remove(id);
  }
  registry_.cancel("sent-0");  // the oldest, forgotten
  registry_.cancel("sent-1");
  EXPECT_TRUE(registry_.add("sent-0")->load());
  EXPECT_FALSE(registry_.add("sent-1")->load());
}

TEST(RequestIds, LongerThanTheBoundAreRefusedAndNeverKept) {
  EXPECT_EQ(request_id_refusal(""), std::nullopt);
  EXPECT_EQ(request_id_refusal("3f2b8c4e-5d6a-4b7c-8d9e-0f1a2b3c4d5e"), std::nullopt);
  EXPECT_EQ(request_id_refusal(std::string(kMaxRequestIdBytes, 'x')), std::nullopt);
  EXPECT_EQ(request_id_refusal(std::string(kMaxRequestIdBytes + 1, 'x')),
            "Invalid request id: longer than 128 bytes");
  CancelRegistry registry;
  const std::string long_id(1024 * 1024, 'x');
  registry.cancel(long_id);
  EXPECT_FALSE(registry.add(long_id)->load());
}

}  // namespace
}  // namespace vorq::http
