/*
 * Checks how LoginThrottle turns failed logins into a delay per address. RecordFailure raises an
 * address's count, GetDelay derives the delay from it, and a success or a long quiet time clears
 * it. The clock is passed in as an argument, so the tests cover long spans without sleeping.
 */
#include "server/login_throttle.h"

#include <gtest/gtest.h>

#include <string>

namespace Oxlet {
namespace {

// The fifth failure costs 1000 and each further one doubles that, so the ninth reaches the cap of
// 16000. The row with a million failures shows that the doubling does not overflow.
TEST(LoginThrottleTest, DelayGrowsAfterFiveFailuresUpToItsCap) {
  struct {
    int failures;
    uint32_t delay;
  } cases[] = {{0, 0}, {4, 0}, {5, 1000}, {6, 2000}, {7, 4000}, {9, 16000}, {10, 16000}, {1000000, 16000}};
  for (const auto& c : cases) EXPECT_EQ(LoginThrottle::DelayAfter(c.failures), c.delay) << c.failures;
}

TEST(LoginThrottleTest, CountsPerAddressAndForgetsOnSuccessOrQuiet) {
  LoginThrottle throttle;
  for (int i = 0; i < 5; ++i) {
    // The delay is read before each failure is recorded, so the loop sees counts 0 to 4, which are
    // all free.
    EXPECT_EQ(throttle.GetDelay("127.0.0.2", 100), 0u);
    throttle.RecordFailure("127.0.0.2", 100);
  }
  EXPECT_EQ(throttle.GetDelay("127.0.0.2", 200), 1000u);
  EXPECT_EQ(throttle.GetDelay("127.0.0.1", 200), 0u);
  throttle.RecordFailure("127.0.0.2", 300);
  EXPECT_EQ(throttle.GetDelay("127.0.0.2", 400), 2000u);

  // Quiet for longer than the forget time: a fresh start.
  const uint64_t later = 300 + LoginThrottle::kForgetAfterMs + 1;
  EXPECT_EQ(throttle.GetDelay("127.0.0.2", later), 0u);
  throttle.RecordFailure("127.0.0.2", later);
  // This failure counts as the first again; as the seventh it would cost 4000.
  EXPECT_EQ(throttle.GetDelay("127.0.0.2", later), 0u);

  for (int i = 0; i < 7; ++i) throttle.RecordFailure("127.0.0.1", 500);
  EXPECT_EQ(throttle.GetDelay("127.0.0.1", 500), 4000u);
  throttle.RecordSuccess("127.0.0.1");
  EXPECT_EQ(throttle.GetDelay("127.0.0.1", 500), 0u);
}

TEST(LoginThrottleTest, TableStaysBoundedDroppingTheOldestFailure) {
  LoginThrottle throttle;
  for (int i = 0; i < 6; ++i) throttle.RecordFailure("first", 1);
  // These newer addresses fill the table, and "first", whose last failure at time 1 is the oldest,
  // has to make room.
  for (size_t i = 0; i < LoginThrottle::kMaxAddresses; ++i) throttle.RecordFailure("a" + std::to_string(i), 10 + i);
  EXPECT_EQ(throttle.GetDelay("first", 20000), 0u);
  for (int i = 0; i < 5; ++i) throttle.RecordFailure("a1", 20000);
  // a1 still has its failure from time 11, so five more make six, which is 2000. Had it been
  // dropped, the delay would be 1000.
  EXPECT_EQ(throttle.GetDelay("a1", 20000), 2000u);
}

}  // namespace
}  // namespace Oxlet
