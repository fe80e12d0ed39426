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

}  // namespace
}  // namespace vorq::http
