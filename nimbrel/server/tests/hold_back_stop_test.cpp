// A connection held back by the bandwidth limit ends its hold-back as soon
// as its thread is asked to stop.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "server/transfer_status.h"

namespace Oxlet {
namespace {

// Always over the limit; counts the questions.
class OverLimitAggregator : public NullTransferStatusAggregator {
 public:
  bool IsOverLimit(ConnectionKey, int) override {
    ++asked;
    return true;
  }
  int asked = 0;
};

TEST(HoldBackStopTest, SetStopEventEndsTheHoldBackAfterOneQuestion) {
  OverLimitAggregator aggregator;
  HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  {
    TransferStatusReporter reporter;
    reporter.SetAggregator(&aggregator);
    reporter.SetStopEvent(stop);
    reporter.Progress(TransferDownload, 1024);
  }
  EXPECT_EQ(aggregator.asked, 1);
  CloseHandle(stop);
}

TEST(HoldBackStopTest, StopDuringTheHoldBackEndsIt) {
  OverLimitAggregator aggregator;
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  TransferStatusReporter reporter;
  reporter.SetAggregator(&aggregator);
  reporter.SetStopEvent(stop);
  // Set from another thread while the hold-back waits.
  std::thread setter([stop] {
    Sleep(300);
    SetEvent(stop);
  });
  reporter.Progress(TransferDownload, 1024);
  setter.join();
  EXPECT_GE(aggregator.asked, 2);
  EXPECT_LT(aggregator.asked, TransferStatusReporter::kHoldBackPauses);
  CloseHandle(stop);
}

}  // namespace
}  // namespace Oxlet
