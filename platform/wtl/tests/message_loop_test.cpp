/*
 * Runs message loops on the test thread with messages posted to that same thread beforehand or
 * from an idle handler. Filters write their names to a shared log, which shows who was offered a
 * probe message and in what order. Each run ends with a quit message whose code comes back from
 * Run. The module test checks that loops are registered per thread, using a second thread that has
 * none.
 */
#include "wtl/app_module.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace wtl {
namespace {

constexpr UINT kProbe = WM_APP + 1;

struct RecordingFilter : CMessageFilter {
  RecordingFilter(std::vector<std::string>& log, std::string name, bool consume)
      : log(log), name(std::move(name)), consume(consume) {}
  BOOL PreTranslateMessage(MSG* message) override {
    // Other messages are passed over, so the log holds nothing but offers of the probe.
    if (message->message != kProbe) return FALSE;
    log.push_back(name);
    // This happens while the loop is offering a message, so the loop has to cope with its filter
    // list changing under it.
    if (removeFrom != nullptr) removeFrom->RemoveMessageFilter(this);
    return consume;
  }
  std::vector<std::string>& log;
  std::string name;
  bool consume;
  CMessageLoop* removeFrom = nullptr;
};

// Turn 1 posts a probe, which gives the loop work and then a new idle time; turn 2 posts quit with
// code 5. Returning FALSE asks for no further idle call until another message has come.
struct QuitWhenIdle : CIdleHandler {
  BOOL OnIdle() override {
    ++turns;
    if (turns == 1) ::PostThreadMessageW(::GetCurrentThreadId(), kProbe, 0, 0);
    if (turns == 2) ::PostQuitMessage(5);
    return FALSE;
  }
  int turns = 0;
};

// The probe is posted to the thread (no window), so dispatching it does
// nothing; the filters see it first.
int RunWithProbe(CMessageLoop& loop) {
  ::PostThreadMessageW(::GetCurrentThreadId(), kProbe, 0, 0);
  ::PostQuitMessage(7);
  // The quit message is delivered only once the posted messages are used up, so the probe is seen
  // first and Run then returns 7.
  return loop.Run();
}

TEST(MessageLoopTest, OffersEachMessageToTheNewestFilterFirstUntilOneConsumesIt) {
  struct Case {
    bool newestConsumes;
    std::vector<std::string> seen;
  } cases[] = {{false, {"newest", "oldest"}}, {true, {"newest"}}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    RecordingFilter oldest(log, "oldest", false);
    RecordingFilter newest(log, "newest", c.newestConsumes);
    CMessageLoop loop;
    loop.AddMessageFilter(&oldest);
    loop.AddMessageFilter(&newest);
    loop.AddMessageFilter(&newest);  // once only
    EXPECT_EQ(RunWithProbe(loop), 7);
    // Had the second registration counted, the first case would log "newest" twice.
    EXPECT_EQ(log, c.seen);
  }
}

TEST(MessageLoopTest, AFilterThatRemovesItselfIsNotOfferedTheNextMessage) {
  std::vector<std::string> log;
  RecordingFilter leaving(log, "leaving", false);
  CMessageLoop loop;
  leaving.removeFrom = &loop;
  loop.AddMessageFilter(&leaving);
  ::PostThreadMessageW(::GetCurrentThreadId(), kProbe, 0, 0);
  // Two probes are queued by now, one posted above and one by RunWithProbe, yet the name is logged
  // once.
  EXPECT_EQ(RunWithProbe(loop), 7);
  EXPECT_EQ(log, std::vector<std::string>{"leaving"});
  EXPECT_FALSE(loop.RemoveMessageFilter(&leaving));
}

TEST(MessageLoopTest, RunsTheIdleHandlersWheneverTheQueueIsEmpty) {
  QuitWhenIdle idle;
  CMessageLoop loop;
  loop.AddIdleHandler(&idle);
  EXPECT_EQ(loop.Run(), 5);
  // Once before the probe, once after it: the probe started a new idle time.
  EXPECT_EQ(idle.turns, 2);
  EXPECT_TRUE(loop.RemoveIdleHandler(&idle));
}

TEST(AppModuleTest, KeepsOneMessageLoopPerThread) {
  CAppModule module;
  module.Init(nullptr);
  EXPECT_EQ(CAppModule::GetInstance(), &module);
  EXPECT_EQ(module.GetResourceInstance(), ::GetModuleHandleW(nullptr));
  CMessageLoop loop;
  EXPECT_TRUE(module.AddMessageLoop(&loop));
  EXPECT_FALSE(module.AddMessageLoop(&loop));
  EXPECT_EQ(module.GetMessageLoop(), &loop);
  const DWORD testThread = ::GetCurrentThreadId();
  // Starts as the loop's address, so the null expected below has to come from the other thread's
  // lookup.
  CMessageLoop* seenElsewhere = &loop;
  CMessageLoop* seenForTestThread = nullptr;
  std::thread([&] {
    seenElsewhere = module.GetMessageLoop();
    seenForTestThread = module.GetMessageLoop(testThread);
  }).join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_EQ(seenForTestThread, &loop);
  // Takes no argument: it removes the loop of the calling thread.
  EXPECT_TRUE(module.RemoveMessageLoop());
  EXPECT_EQ(module.GetMessageLoop(), nullptr);
  module.Term();
  EXPECT_EQ(CAppModule::GetInstance(), nullptr);
}

}  // namespace
}  // namespace wtl
