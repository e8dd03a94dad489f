/*
 * Exercises a thread base class through two small subclasses: one whose body waits for the stop
 * event, and one that is deleted once its body has ended. The first is started, stopped and
 * started again, with its event, id and stop flag read between the calls. The second lives on the
 * heap and reports its destruction through an event, which the tests wait for before they close
 * the handles it uses.
 */
#include "foundation/mirv_thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Oxlet {
namespace {

// Runs until its stop event is set, counting its runs.
class WaitingThread : public MirvThread {
 public:
  // Stopping here ends the body while runs and the Run override still exist; left to the base
  // destructor, the body could use a part already destroyed.
  ~WaitingThread() override { Stop(); }
  std::atomic<int> runs{0};
  HANDLE StopEvent() const { return GetStopEvent(); }
  bool StopRaised() const { return GetStopFlag().load(); }

 protected:
  DWORD Run() override {
    ++runs;
    WaitForSingleObject(GetStopEvent(), INFINITE);
    return 7;
  }
};

// Deletes itself after Run and tells the test through an event.
class SelfDeletingThread : public MirvThread {
 public:
  SelfDeletingThread(HANDLE released, HANDLE proceed) : released_(released), proceed_(proceed) {
    SetSelfDeletion(true);
  }
  // Signalled from the destructor, not from Run, so that the waiting test learns of the deletion
  // without touching the object.
  ~SelfDeletingThread() override { SetEvent(released_); }

 protected:
  DWORD Run() override {
    WaitForSingleObject(proceed_, INFINITE);
    return 0;
  }

 private:
  HANDLE released_;
  HANDLE proceed_;
};

TEST(MirvThread, StartRunsTheBodyAndStopSignalsAndWaits) {
  WaitingThread thread;
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.StopEvent(), nullptr);
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_NE(thread.GetThreadId(), 0u);
  EXPECT_FALSE(thread.Start());
  EXPECT_FALSE(thread.StopRaised());
  EXPECT_TRUE(thread.Stop());
  // The flag stays raised after Stop; the next Start lowers it again.
  EXPECT_TRUE(thread.StopRaised());
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.GetThreadId(), 0u);
  EXPECT_EQ(thread.StopEvent(), nullptr);
  EXPECT_EQ(thread.runs.load(), 1);

  // The object returns to its created state and may run again.
  ASSERT_TRUE(thread.Start());
  EXPECT_FALSE(thread.StopRaised());
  thread.SignalStop();
  EXPECT_TRUE(thread.StopRaised());
  // Here only the signal was given, so the end is polled for at most 500 * 10 ms = 5 seconds.
  for (int i = 0; i < 500 && thread.IsRunning(); ++i) Sleep(10);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.runs.load(), 2);
}

TEST(MirvThread, StopOfANeverStartedThreadAnswersTrue) {
  WaitingThread thread;
  EXPECT_TRUE(thread.Stop());
  thread.SignalStop();
  EXPECT_FALSE(thread.IsRunning());
}

TEST(MirvThread, SelfDeletingThreadIsDeletedAfterRunWithoutDeadlock) {
  HANDLE released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE proceed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto* thread = new SelfDeletingThread(released, proceed);
  ASSERT_TRUE(thread->Start());
  EXPECT_EQ(WaitForSingleObject(released, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(proceed);
  EXPECT_EQ(WaitForSingleObject(released, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(released);
  CloseHandle(proceed);
}

TEST(MirvThread, ImmediatelyFinishingSelfDeletingThreadsAreSafe) {
  // Run returns at once: the object may be gone before Start returns.
  HANDLE released = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // Manual reset and set from the start, so it lets all 50 bodies through; released resets itself,
  // so each wait answers for one deletion.
  HANDLE proceed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  for (int i = 0; i < 50; ++i) {
    auto* thread = new SelfDeletingThread(released, proceed);
    ASSERT_TRUE(thread->Start());
    ASSERT_EQ(WaitForSingleObject(released, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  }
  CloseHandle(released);
  CloseHandle(proceed);
}

}  // namespace
}  // namespace Oxlet
