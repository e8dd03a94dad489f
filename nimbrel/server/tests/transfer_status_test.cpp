/*
 * Checks the reporter through which a connection tells an aggregator about its transfer, and the
 * aggregator that ignores it all. The reporter passes its own address as the key with each call,
 * and removes itself when destroyed. After reporting progress it asks whether the connection is
 * over its limit and pauses while the answer is yes. A mock aggregator scripts those answers, and
 * a replaced pause function records the waits, so no test really sleeps.
 */
#include "server/transfer_status.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Oxlet {
namespace {

using ::testing::_;
using ::testing::Return;
using ::testing::Throw;

class MockAggregator : public TransferStatusAggregator {
 public:
  MOCK_METHOD(void, RemoveConnection, (ConnectionKey), (override));
  MOCK_METHOD(void, SetTotalSize, (ConnectionKey, int, uint64_t), (override));
  MOCK_METHOD(void, SetPosition, (ConnectionKey, int, uint64_t), (override));
  MOCK_METHOD(void, Progress, (ConnectionKey, int, uint32_t), (override));
  MOCK_METHOD(void, SetLoginId, (ConnectionKey, const std::string&), (override));
  MOCK_METHOD(void, SetAddress, (ConnectionKey, const std::string&), (override));
  MOCK_METHOD(void, SetRequest, (ConnectionKey, const std::string&), (override));
  MOCK_METHOD(bool, IsOverLimit, (ConnectionKey, int), (override));
  MOCK_METHOD(int32_t, GetSpeed, (ConnectionKey, int), (override));
};

// Global because the pause function is a plain function pointer and cannot carry state; tests that
// look at it clear it first.
std::vector<DWORD> g_pauses;
void RecordPause(DWORD milliseconds) { g_pauses.push_back(milliseconds); }

TEST(NullTransferStatusAggregator, IgnoresEverythingAndAnswersAFixedSpeed) {
  NullTransferStatusAggregator& null = GetNullTransferStatusAggregator();
  // Repeated calls must hand out the same object.
  EXPECT_EQ(&null, &GetNullTransferStatusAggregator());
  TransferStatusReporter reporter;
  reporter.SetAggregator(&null);
  reporter.SetPauseFunction(&RecordPause);
  g_pauses.clear();
  for (int direction : {0, 1, 2}) {
    reporter.Progress(direction, 4096);
    EXPECT_FALSE(null.IsOverLimit(&reporter, direction));
    EXPECT_EQ(reporter.GetSpeed(direction), 1000);
  }
  EXPECT_TRUE(g_pauses.empty());
}

TEST(TransferStatusReporter, ForwardsWithItselfAsTheKeyAndRemovesAtDestruction) {
  MockAggregator aggregator;
  auto reporter = std::make_unique<TransferStatusReporter>();
  // Taken before the reset, since the removal is expected under this key while the reporter is
  // being destroyed.
  ConnectionKey key = reporter.get();
  reporter->SetAggregator(&aggregator);
  ::testing::InSequence order;
  EXPECT_CALL(aggregator, SetRequest(key, "/docs/a b"));
  EXPECT_CALL(aggregator, SetAddress(key, "127.0.0.1"));
  EXPECT_CALL(aggregator, SetLoginId(key, "kim"));
  // 2 to the power of 40 does not fit in 32 bits, so a narrowed size would fail here.
  EXPECT_CALL(aggregator, SetTotalSize(key, 0, 1ull << 40));
  EXPECT_CALL(aggregator, SetPosition(key, 0, 5));
  EXPECT_CALL(aggregator, GetSpeed(key, 1)).WillOnce(Return(777));
  EXPECT_CALL(aggregator, RemoveConnection(key));
  reporter->SetRequest("/docs/a b");
  reporter->SetAddress("127.0.0.1");
  reporter->SetLoginId("kim");
  reporter->SetTotalSize(0, 1ull << 40);
  reporter->SetPosition(0, 5);
  EXPECT_EQ(reporter->GetSpeed(1), 777);
  // Destroys the reporter while the mock still lives; the removal has to be the last call in the
  // sequence.
  reporter.reset();
}

TEST(TransferStatusReporter, UnboundReporterCallsNothing) {
  TransferStatusReporter reporter;
  reporter.Progress(0, 10);
  // With no aggregator bound there is nobody to ask, and the speed is 0 rather than the 1000 of
  // the null aggregator.
  EXPECT_EQ(reporter.GetSpeed(0), 0);
}

TEST(TransferStatusReporter, HoldsBackWhileOverLimitAtMostTwentyFourPauses) {
  struct Case {
    int overLimitAnswers;  // how many times IsOverLimit answers true first
    size_t pauses;
  };
  // With 3 yes answers there are 4 questions and 3 pauses, the fourth answer ending the wait. With
  // 24 or 1000 the wait ends after 24 pauses of 200 ms, 4.8 seconds in all, whatever the
  // aggregator would say next.
  for (Case c : {Case{0, 0}, Case{3, 3}, Case{24, 24}, Case{1000, 24}}) {
    MockAggregator aggregator;
    TransferStatusReporter reporter;
    reporter.SetAggregator(&aggregator);
    reporter.SetPauseFunction(&RecordPause);
    g_pauses.clear();
    int asked = 0;
    EXPECT_CALL(aggregator, Progress(&reporter, 1, 512u));
    EXPECT_CALL(aggregator, IsOverLimit(&reporter, 1)).WillRepeatedly([&](ConnectionKey, int) {
      return asked++ < c.overLimitAnswers;
    });
    // The reporter is declared after the mock and so destroyed before it, which makes this call at
    // the end of each round.
    EXPECT_CALL(aggregator, RemoveConnection(_));
    reporter.Progress(1, 512);
    EXPECT_EQ(g_pauses.size(), c.pauses) << c.overLimitAnswers;
    // After the last pause the step returns without asking again.
    EXPECT_EQ(asked, std::min(c.overLimitAnswers + 1, 24));
    for (DWORD pause : g_pauses) EXPECT_EQ(pause, 200u);
  }
}

TEST(TransferStatusReporter, KickPassesThroughWithoutHoldingBack) {
  MockAggregator aggregator;
  TransferStatusReporter reporter;
  reporter.SetAggregator(&aggregator);
  // The exception is how an aggregator ends a transfer: it must reach the caller of Progress, and
  // the limit is not asked about on the way.
  EXPECT_CALL(aggregator, Progress(_, 0, 1u)).WillOnce(Throw(std::runtime_error("Connection was kicked.")));
  EXPECT_CALL(aggregator, IsOverLimit(_, _)).Times(0);
  // A kick does not unregister the connection; that still happens when the reporter is destroyed.
  EXPECT_CALL(aggregator, RemoveConnection(&reporter));
  EXPECT_THROW(reporter.Progress(0, 1), std::runtime_error);
}

}  // namespace
}  // namespace Oxlet
