#include "orbisk/app/start_list_alarms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/tests/test_times.h"
#include "orbisk/app/time_utils.h"

namespace {

template <class T>
T* AddTo(TStartFolder* folder, const std::wstring& caption) {
  T* item = T::Create(folder, caption);
  folder->Add(item);
  return item;
}

template <class T>
T* AddWithAlarm(TStartFolder* folder, const std::wstring& caption, int32_t mode, TDateTime time) {
  T* leaf = AddTo<T>(folder, caption);
  leaf->SetAlarmTime(time);
  leaf->SetAlarmMode(mode);
  return leaf;
}

constexpr int32_t kOnce = 1;
constexpr int32_t kDaily = 5;

// The items and notes trees of a settings root, with a schedule that runs
// on a clock of the test's and the start list's alarms bound to it. The
// tree (left to right):
//   items: file "run" (once 12:00), group "tools" [file "sync" (daily 08:30)]
//   notes: note "call" (once 10:00), group "work" [note "report" (once 13:00),
//          group "deep" [note "review" (daily 14:00)]], note "plain" (no alarm)
// The last check was at 09:00.
struct TAlarmWorld {
  TAlarmWorld() {
    PumpMessages();
    run = AddWithAlarm<TStartFile>(items.get(), L"run", kOnce, At(2024, 5, 10, 12));
    run->SetPath(L"run.exe");
    tools = AddTo<TStartFileFolder>(items.get(), L"tools");
    sync = AddWithAlarm<TStartFile>(tools, L"sync", kDaily, At(2024, 1, 1, 8, 30));
    sync->SetPath(L"sync.exe");
    call = AddWithAlarm<TStartNote>(notes.get(), L"call", kOnce, At(2024, 5, 10, 10));
    work = AddTo<TStartNoteFolder>(notes.get(), L"work");
    report = AddWithAlarm<TStartNote>(work, L"report", kOnce, At(2024, 5, 10, 13));
    deep = AddTo<TStartNoteFolder>(work, L"deep");
    review = AddWithAlarm<TStartNote>(deep, L"review", kDaily, At(2024, 1, 1, 14));
    AddTo<TStartNote>(notes.get(), L"plain");

    previousShell = SetShellExecuteProc([this](const std::wstring& file, const std::wstring&, const std::wstring&,
                                               int) -> INT_PTR {
      started.push_back(file);
      return 42;
    });
    schedule->SetClock([this] { return now; });
    alarms.reset(TStartListAlarms::Create(schedule.get(), items.get(), notes.get(), &recentTime,
                                          std::wstring(L"C:\\base\\"),
                                          [this](TStartNote* note, TDateTime fire, TDateTime) {
                                            reminded.push_back(note->Caption());
                                            fireTimes.push_back(fire);
                                          }));
    alarms->ScheduleAll();
  }
  ~TAlarmWorld() {
    alarms.reset();
    SetShellExecuteProc(previousShell);
  }

  // Runs the schedule at the given time.
  void RunAt(TDateTime time) {
    now = time;
    schedule->RequestCheck();
    PumpMessages();
  }

  TDateTime recentTime = At(2024, 5, 10, 9);
  TDateTime now = At(2024, 5, 10, 9);
  TObjectPtr<TStartFileFolder> items{TStartFileFolder::Create(nullptr, L"")};
  TObjectPtr<TStartNoteFolder> notes{TStartNoteFolder::Create(nullptr, L"")};
  TObjectPtr<TVelmarAlarmSchedule> schedule{TVelmarAlarmSchedule::Create(nullptr)};
  TObjectPtr<TStartListAlarms> alarms;
  TShellExecuteProc previousShell;
  std::vector<std::wstring> started;
  std::vector<std::wstring> reminded;
  std::vector<TDateTime> fireTimes;
  TStartFile* run;
  TStartFileFolder* tools;
  TStartFile* sync;
  TStartNote* call;
  TStartNoteFolder* work;
  TStartNote* report;
  TStartNoteFolder* deep;
  TStartNote* review;
};

TEST(StartListAlarms, DueLeavesStartOrRemindAndEveryCheckIsRemembered) {
  TAlarmWorld w;
  EXPECT_EQ(w.schedule->AlarmCount(), 5);
  w.RunAt(At(2024, 5, 10, 13, 30));
  // sync 08:30 was before the last check: its next time is tomorrow.
  EXPECT_EQ(w.reminded, (std::vector<std::wstring>{L"call", L"report"}));
  EXPECT_EQ(w.started, (std::vector<std::wstring>{L"C:\\base\\run.exe"}));
  EXPECT_EQ(w.run->RunCount, 1);
  EXPECT_EQ(DateTimeToMSecs(w.fireTimes[0]), DateTimeToMSecs(At(2024, 5, 10, 10)));
  EXPECT_EQ(w.recentTime.Value, w.now.Value);
  EXPECT_EQ(w.schedule->AlarmCount(), 2);  // the two daily ones
}

TEST(StartListAlarms, RemovingAnyItemTakesTheAlarmsBelowItAlong) {
  struct Case {
    const char* what;
    std::function<void(TAlarmWorld&)> remove;
    int alarmsLeft;
  } cases[] = {
      {"a file with an alarm", [](TAlarmWorld& w) { w.run->Detach(); w.run->Free(); }, 4},
      {"a file inside a group", [](TAlarmWorld& w) { w.sync->Detach(); w.sync->Free(); }, 4},
      {"a note inside a group", [](TAlarmWorld& w) { w.report->Detach(); w.report->Free(); }, 4},
      {"a note two groups down", [](TAlarmWorld& w) { w.review->Detach(); w.review->Free(); }, 4},
      {"a whole group", [](TAlarmWorld& w) { w.work->Detach(); w.work->Free(); }, 3},
      {"a group's children", [](TAlarmWorld& w) { w.work->Clear(); }, 3},
      {"a cleared root", [](TAlarmWorld& w) { w.notes->Clear(); }, 2},
      {"both roots cleared", [](TAlarmWorld& w) { w.notes->Clear(); w.items->Clear(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAlarmWorld w;
    ASSERT_EQ(w.schedule->AlarmCount(), 5);
    c.remove(w);
    EXPECT_EQ(w.schedule->AlarmCount(), c.alarmsLeft);
    // Every alarm left is due; none may reach a freed item.
    w.RunAt(At(2024, 5, 12));
    EXPECT_EQ(w.started.size() + w.reminded.size(), static_cast<size_t>(c.alarmsLeft));
  }
}

TEST(StartListAlarms, MovedAddedAndChangedLeavesAreScheduledAgain) {
  TAlarmWorld w;
  // A group moved to another place keeps the alarms below it.
  EXPECT_EQ(w.deep->Detach(), 1);
  EXPECT_EQ(w.schedule->AlarmCount(), 4);
  w.notes->Insert(0, w.deep);
  EXPECT_EQ(w.schedule->AlarmCount(), 5);

  // A note added to a group below the root is scheduled.
  AddWithAlarm<TStartNote>(w.deep, L"late", kOnce, At(2024, 5, 10, 9, 30));
  EXPECT_EQ(w.schedule->AlarmCount(), 6);

  // A changed alarm replaces the old one; mode 0 leaves none.
  w.report->SetAlarmTime(At(2024, 5, 10, 9, 15));
  EXPECT_EQ(w.schedule->AlarmCount(), 6);
  w.sync->SetAlarmMode(0);
  EXPECT_EQ(w.schedule->AlarmCount(), 5);

  w.RunAt(At(2024, 5, 10, 9, 40));
  EXPECT_EQ(w.reminded, (std::vector<std::wstring>{L"report", L"late"}));
  EXPECT_TRUE(w.started.empty());
}

}  // namespace
