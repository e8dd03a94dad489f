#include "server/transfer_table.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Oxlet {
namespace {

ConnectionKey Key(uintptr_t n) { return reinterpret_cast<ConnectionKey>(n * 16); }

// Records the events of one drain in order: positive ids were added,
// negated ids removed.
class EventRecorder : public TransferStatusEventHandler {
 public:
  void OnConnectionAdded(int displayId) override { events.push_back(displayId); }
  void OnConnectionRemoved(int displayId) override { events.push_back(-displayId); }
  std::vector<int> events;
};

// A message-only window that counts the notices posted to it.
class NoticeCounter {
 public:
  NoticeCounter() { window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
  ~NoticeCounter() { DestroyWindow(window_); }
  HWND Window() const { return window_; }
  // Notices posted since the last call.
  int Take() {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, window_, WM_TRANSFER_STATUS_CHANGED, WM_TRANSFER_STATUS_CHANGED, PM_REMOVE)) {
      EXPECT_EQ(msg.wParam, 0u);
      EXPECT_EQ(msg.lParam, 0);
      ++count;
    }
    return count;
  }

 private:
  HWND window_ = nullptr;
};

class TransferTableTest : public ::testing::Test {
 protected:
  TransferTableTest() : table_([this] { return now_; }) {}

  std::vector<int> Drain() {
    EventRecorder recorder;
    table_.DispatchEvents(recorder);
    return recorder.events;
  }

  int64_t now_ = 1000;
  GuiTransferStatusAggregator table_;
};

TEST_F(TransferTableTest, DisplayIdsStartAtOneAndSkipZeroWhenTheCounterWraps) {
  table_.SetAddress(Key(1), "a");
  table_.SetTotalSize(Key(2), 0, 10);
  table_.GetSpeed(Key(3), 0);
  EXPECT_EQ(table_.FindKeyById(1), Key(1));
  EXPECT_EQ(table_.FindKeyById(2), Key(2));
  EXPECT_EQ(table_.FindKeyById(3), Key(3));
  table_.SetIdCounter(std::numeric_limits<int>::max());
  table_.SetRequest(Key(4), "r");
  EXPECT_EQ(table_.FindKeyById(std::numeric_limits<int>::min()), Key(4));
  table_.SetIdCounter(-1);
  table_.SetRequest(Key(5), "r");
  EXPECT_EQ(table_.FindKeyById(1), Key(1));  // the first record with id 1
  EXPECT_EQ(table_.FindKeyById(0), nullptr);
  EXPECT_EQ(Drain(), (std::vector<int>{1, std::numeric_limits<int>::min(), 3, 2, 1}));
}

TEST_F(TransferTableTest, RemovingFromTheMiddleKeepsEveryOtherRecord) {
  for (uintptr_t k = 1; k <= 4; ++k) table_.SetAddress(Key(k), "addr" + std::to_string(k));
  table_.RemoveConnection(Key(2));
  table_.RemoveConnection(Key(99));  // unknown: nothing
  EXPECT_EQ(table_.GetConnectionCount(), 3u);
  // The last record moved into the hole and is still found by its key.
  table_.SetTotalSize(Key(4), 0, 777);
  EXPECT_EQ(table_.GetConnectionCount(), 3u);
  const std::vector<ConnectionStatus>& records = table_.Snapshot();
  ASSERT_EQ(records.size(), 3u);
  for (const ConnectionStatus& record : records) {
    const uintptr_t k = reinterpret_cast<uintptr_t>(record.key) / 16;
    EXPECT_EQ(record.displayId, static_cast<int>(k));
    EXPECT_EQ(record.address, "addr" + std::to_string(k));
    if (k == 4) EXPECT_EQ(record.download.totalSize, 777u);
  }
  EXPECT_EQ(table_.FindKeyById(2), nullptr);
}

TEST_F(TransferTableTest, EventsComeNewestFirstAddedBeforeRemoved) {
  table_.SetAddress(Key(1), "a");
  table_.SetAddress(Key(2), "b");
  table_.SetAddress(Key(3), "c");
  table_.RemoveConnection(Key(1));
  table_.RemoveConnection(Key(3));
  EXPECT_EQ(Drain(), (std::vector<int>{3, 2, 1, -3, -1}));
  EXPECT_TRUE(Drain().empty());
}

TEST_F(TransferTableTest, NoticeRules) {
  NoticeCounter counter;
  table_.SetTarget(counter.Window(), WM_TRANSFER_STATUS_CHANGED, 0, 0);
  // Texts always post.
  table_.SetAddress(Key(1), "a");
  table_.SetLoginId(Key(1), "u");
  table_.SetRequest(Key(1), "GET /");
  EXPECT_EQ(counter.Take(), 3);
  // A changed record posts on every event until the next snapshot.
  table_.Progress(Key(1), 0, 10);
  table_.SetTotalSize(Key(1), 0, 100);
  EXPECT_EQ(counter.Take(), 2);
  table_.Snapshot();
  table_.Progress(Key(1), 0, 10);
  EXPECT_EQ(counter.Take(), 0);
  now_ += 500;
  table_.Progress(Key(1), 0, 10);
  EXPECT_EQ(counter.Take(), 0);  // not more than 500 ms yet
  now_ += 1;
  table_.Progress(Key(1), 0, 10);
  table_.Progress(Key(1), 0, 10);
  EXPECT_EQ(counter.Take(), 1);
  // A new direction marks the record changed again.
  table_.SetPosition(Key(1), 1, 0);
  EXPECT_EQ(counter.Take(), 1);
  // Removal posts; speed queries never do.
  table_.GetSpeed(Key(1), 0);
  table_.IsOverLimit(Key(1), 0);
  table_.RemoveConnection(Key(1));
  table_.RemoveConnection(Key(1));
  EXPECT_EQ(counter.Take(), 1);
}

TEST_F(TransferTableTest, SnapshotCopiesAndClearsTheChangedFlags) {
  table_.SetAddress(Key(1), "127.0.0.1");
  table_.SetPosition(Key(1), 0, 100);
  table_.Progress(Key(1), 0, 50);
  const std::vector<ConnectionStatus> first = table_.Snapshot();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].changed);
  EXPECT_EQ(first[0].currentDirection, 0);
  EXPECT_EQ(first[0].download.position, 150u);
  EXPECT_EQ(first[0].download.created, 1000);
  const std::vector<ConnectionStatus> second = table_.Snapshot();
  EXPECT_FALSE(second[0].changed);
}

TEST_F(TransferTableTest, DirectionsOtherThanUploadCountAsDownload) {
  table_.SetPosition(Key(1), 2, 5);
  table_.Progress(Key(1), -7, 10);
  table_.SetTotalSize(Key(1), 1, 99);
  const std::vector<ConnectionStatus>& records = table_.Snapshot();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].currentDirection, 0);
  EXPECT_EQ(records[0].download.position, 15u);
  EXPECT_EQ(records[0].upload.position, 0u);
  EXPECT_EQ(records[0].upload.totalSize, 99u);
}

TEST_F(TransferTableTest, KickedConnectionFailsItsNextProgressBeforeCounting) {
  table_.SetAddress(Key(1), "a");
  table_.KickConnection(42);  // not in the table
  table_.Progress(Key(1), 0, 10);
  table_.KickConnection(1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      table_.Progress(Key(1), 0, 10);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Connection was kicked.");
    }
  }
  EXPECT_EQ(table_.Snapshot()[0].download.position, 10u);
  // The lock was released on the way out.
  std::thread other([this] { table_.SetAddress(Key(2), "b"); });
  other.join();
  EXPECT_EQ(table_.GetConnectionCount(), 2u);
}

TEST_F(TransferTableTest, RemoveAllConnectionsQueuesOneRemovalEach) {
  for (uintptr_t k = 1; k <= 5; ++k) table_.SetAddress(Key(k), "a");
  Drain();
  table_.RemoveAllConnections();
  EXPECT_EQ(table_.GetConnectionCount(), 0u);
  std::vector<int> events = Drain();
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<int>{-5, -4, -3, -2, -1}));
}

TEST_F(TransferTableTest, SpeedIsMeasuredAndSaturates) {
  table_.Progress(Key(1), 0, 1000);
  EXPECT_EQ(table_.GetSpeed(Key(1), 0), 0);  // no millisecond has passed
  now_ += 500;
  EXPECT_EQ(table_.GetSpeed(Key(1), 0), 2000);
  EXPECT_EQ(table_.GetSpeed(Key(1), 1), 0);
  now_ += 5000;
  EXPECT_EQ(table_.GetSpeed(Key(1), 0), 0);
  // Four billion bytes in a millisecond: far beyond 32 bits per second,
  // and still positive.
  table_.Progress(Key(2), 0, 4000000000u);
  now_ += 1;
  EXPECT_EQ(table_.GetSpeed(Key(2), 0), std::numeric_limits<int32_t>::max());
}

TEST_F(TransferTableTest, PerConnectionShareByDisplayId) {
  table_.SetAddress(Key(1), "a");
  EXPECT_EQ(table_.GetConnectionSpeedLimit(1, 0), -1);
  table_.SetConnectionSpeedLimit(1, 1, 500);
  table_.SetConnectionSpeedLimit(9, 1, 500);
  EXPECT_EQ(table_.GetConnectionSpeedLimit(1, 1), 500);
  EXPECT_EQ(table_.GetConnectionSpeedLimit(1, 0), -1);
  EXPECT_EQ(table_.GetConnectionSpeedLimit(9, 1), -1);
  // Held back once it moves faster than its share.
  table_.Progress(Key(1), 1, 400);
  now_ += 1000;
  EXPECT_FALSE(table_.IsOverLimit(Key(1), 1));
  table_.Progress(Key(1), 1, 200);
  EXPECT_TRUE(table_.IsOverLimit(Key(1), 1));
  EXPECT_FALSE(table_.IsOverLimit(Key(1), 0));
}

class ScheduleTest : public TransferTableTest {
 protected:
  // A connection from the address that moved speed bytes per second over
  // the last second, measured at now_ + 1000.
  void AddConnection(uintptr_t k, const std::string& address, uint32_t speed) {
    table_.SetAddress(Key(k), address);
    table_.Progress(Key(k), 0, speed);
  }
  int Share(int id) { return table_.GetConnectionSpeedLimit(id, 0); }
};

TEST_F(ScheduleTest, SharesFollowTheSplitAmongAddressesThenConnections) {
  table_.SetTotalSpeedLimit(0, 100000);
  AddConnection(1, "127.0.0.1", 10000);
  AddConnection(2, "127.0.0.2", 80000);
  EXPECT_GE(Share(1), 0);  // each got a share at its first report
  EXPECT_GE(Share(2), 0);
  now_ += 1000;
  table_.ScheduleBandwidth();
  EXPECT_EQ(Share(1), 12000);
  EXPECT_EQ(Share(2), 88000);
  EXPECT_FALSE(table_.IsOverLimit(Key(1), 0));
  EXPECT_FALSE(table_.IsOverLimit(Key(2), 0));
  EXPECT_EQ(table_.GetConnectionSpeedLimit(1, 1), -1);  // the upload has no limit

  // A second connection from 127.0.0.1 joins its address's group.
  table_.SetAddress(Key(3), "127.0.0.1");
  table_.Progress(Key(3), 0, 40000);
  now_ += 1000;  // 127.0.0.1: 5000 + 40000 = 45000; 127.0.0.2: 40000
  table_.ScheduleBandwidth();
  // Addresses: 127.0.0.2 asks 48000 and gets it, 127.0.0.1 the other
  // 52000, split between 5000 (6000) and 40000 (the rest, 46000).
  EXPECT_EQ(Share(2), 48000);
  EXPECT_EQ(Share(1), 6000);
  EXPECT_EQ(Share(3), 46000);
}

TEST_F(ScheduleTest, RunsAtMostEvery200Milliseconds) {
  table_.SetTotalSpeedLimit(0, 1000);
  AddConnection(1, "a", 100);  // its first report runs the schedule at 1000
  EXPECT_EQ(Share(1), 1000);
  table_.SetConnectionSpeedLimit(1, 0, 5);
  now_ += 199;
  table_.ScheduleBandwidth();
  table_.Progress(Key(1), 0, 0);
  EXPECT_EQ(Share(1), 5);
  now_ += 1;
  table_.Progress(Key(1), 0, 0);  // progress runs the scheduler
  EXPECT_EQ(Share(1), 1000);
  table_.SetConnectionSpeedLimit(1, 0, 5);
  now_ += 100;
  table_.ScheduleBandwidth();
  EXPECT_EQ(Share(1), 5);
  now_ += 100;
  table_.ScheduleBandwidth();
  EXPECT_EQ(Share(1), 1000);
}

TEST_F(ScheduleTest, NewConnectionGetsItsShareAtItsFirstReport) {
  table_.SetTotalSpeedLimit(0, 1000);
  AddConnection(1, "a", 100);
  now_ += 200;
  table_.ScheduleBandwidth();  // a regular run: the gate is shut for 200 ms
  EXPECT_EQ(Share(1), 1000);
  now_ += 50;
  AddConnection(2, "b", 100000);
  EXPECT_GE(Share(2), 0);
  EXPECT_EQ(Share(1) + Share(2), 1000);
  // Without a limit nothing is forced.
  table_.SetTotalSpeedLimit(0, -1);
  now_ += 10;
  AddConnection(3, "c", 100);
  EXPECT_EQ(Share(3), -1);
}

TEST_F(ScheduleTest, LimitZeroHoldsBackEveryoneWhoMovedBytes) {
  table_.SetTotalSpeedLimit(0, 0);
  AddConnection(1, "a", 100);
  table_.SetAddress(Key(2), "b");
  now_ += 1000;
  table_.ScheduleBandwidth();
  EXPECT_EQ(Share(1), 0);
  EXPECT_EQ(Share(2), 0);
  EXPECT_TRUE(table_.IsOverLimit(Key(1), 0));
  // No sample younger than five seconds: never over its share.
  EXPECT_FALSE(table_.IsOverLimit(Key(2), 0));
  now_ += 5000;
  EXPECT_FALSE(table_.IsOverLimit(Key(1), 0));
}

TEST_F(ScheduleTest, SwitchingTheLimitOffReleasesAtOnce) {
  table_.SetTotalSpeedLimit(0, 10);
  AddConnection(1, "a", 1000);
  now_ += 1000;
  table_.ScheduleBandwidth();
  EXPECT_TRUE(table_.IsOverLimit(Key(1), 0));
  table_.SetTotalSpeedLimit(0, -1);
  EXPECT_EQ(Share(1), -1);
  EXPECT_FALSE(table_.IsOverLimit(Key(1), 0));
  EXPECT_EQ(table_.GetTotalSpeedLimit(0), -1);
  // Without a limit the scheduler leaves a set share alone.
  table_.SetConnectionSpeedLimit(1, 0, 7);
  now_ += 1000;
  table_.ScheduleBandwidth();
  EXPECT_EQ(Share(1), 7);
  // Changing one limited value to another does not touch shares at once.
  table_.SetTotalSpeedLimit(0, 50);
  table_.SetTotalSpeedLimit(0, 60);
  EXPECT_EQ(Share(1), 7);
}

TEST_F(TransferTableTest, ManyThreadsReportWhileTheWindowReads) {
  GuiTransferStatusAggregator table;  // the real clock
  table.SetTotalSpeedLimit(0, 1000000000);
  std::vector<std::thread> threads;
  for (uintptr_t t = 1; t <= 8; ++t) {
    threads.emplace_back([&table, t] {
      for (int i = 0; i < 2000; ++i) {
        table.Progress(Key(t), 0, 100);
        table.IsOverLimit(Key(t), 0);
      }
      table.RemoveConnection(Key(t));
    });
  }
  EventRecorder recorder;
  for (int i = 0; i < 50; ++i) {
    table.DispatchEvents(recorder);
    for (const ConnectionStatus& record : table.Snapshot()) EXPECT_LE(record.download.position, 200000u);
  }
  for (std::thread& thread : threads) thread.join();
  table.DispatchEvents(recorder);
  EXPECT_EQ(table.GetConnectionCount(), 0u);
  EXPECT_EQ(recorder.events.size(), 16u);
}

TEST(DirectionStatusTest, PercentTable) {
  struct {
    uint64_t position, total;
    int percent;
  } cases[] = {
      {0, 0, 0},       {5, 0, 10000},     {0, 1000, 0},     {1, 3, 3333},
      {999, 1000, 9990}, {1000, 1000, 10000}, {1001, 1000, 10000},
      {18446744073709551614ull, 18446744073709551615ull, 9999},
  };
  for (const auto& c : cases) {
    DirectionStatus status;
    status.position = c.position;
    status.totalSize = c.total;
    EXPECT_EQ(status.GetPercent(), c.percent) << c.position << "/" << c.total;
  }
}

}  // namespace
}  // namespace Oxlet
