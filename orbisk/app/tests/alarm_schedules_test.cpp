/*
 * Tests the calculation of alarm times, the choice of the timer interval and the schedule that
 * queues and fires alarms. The schedule tests share a fixture whose clock stands still at now_ and
 * whose recorder logs the events. Adding an alarm does not fire it: a check request is posted to
 * the schedule's window, so a test adds alarms, pumps messages and then compares what was
 * recorded. An alarm's data points to a name in the recorder, by which it is recognised.
 */
#include "orbisk/app/alarm_schedules.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "orbisk/app/tests/test_times.h"
#include "orbisk/app/time_utils.h"
#include "vcl/message_box.h"

namespace {

// A short month or year cuts the day only for that one result, since the day is taken from the
// base again: monthly from 31 January gives 30 April and then 31 May, yearly from 29 February
// gives the 28th in 2023 and the 29th in 2024. A once alarm answers its base even when that is
// past. Hourly uses only the minutes and seconds of the base, so 07:25 seen from 13:40 gives
// 14:25.
TEST(AlarmNextTime, EveryKindFromItsBaseTime) {
  struct Case {
    TVelmarAlarmKind kind;
    TDateTime base;
    TDateTime from;
    const char* next;
  } cases[] = {
      {vakOnce, At(2024, 5, 10, 10), At(2030, 1, 1), "2024-05-10 10:00:00"},
      {vakYearly, At(2020, 2, 29, 9), At(2023, 1, 1), "2023-02-28 09:00:00"},
      {vakYearly, At(2020, 2, 29, 9), At(2024, 1, 1), "2024-02-29 09:00:00"},
      {vakYearly, At(2020, 2, 29, 9), At(2024, 2, 29, 9), "2024-02-29 09:00:00"},  // at its time: now
      {vakYearly, At(2020, 12, 31, 23), At(2023, 12, 31, 23, 30), "2024-12-31 23:00:00"},
      {vakMonthly, At(2024, 1, 31, 8), At(2024, 4, 10), "2024-04-30 08:00:00"},
      {vakMonthly, At(2024, 1, 31, 8), At(2024, 4, 30, 9), "2024-05-31 08:00:00"},
      {vakMonthly, At(2024, 1, 31, 8), At(2024, 12, 31, 9), "2025-01-31 08:00:00"},
      {vakMonthly, At(2024, 1, 15, 8), At(2024, 3, 15, 8), "2024-03-15 08:00:00"},
      {vakWeekly, At(2024, 5, 6, 7, 30), At(2024, 5, 10, 12), "2024-05-13 07:30:00"},  // Monday, from Friday
      {vakWeekly, At(2024, 5, 6, 7, 30), At(2024, 5, 13, 7, 30), "2024-05-13 07:30:00"},
      {vakDaily, At(2020, 1, 1, 8), At(2024, 5, 10, 7, 59), "2024-05-10 08:00:00"},
      {vakDaily, At(2020, 1, 1, 8), At(2024, 5, 10, 8), "2024-05-11 08:00:00"},  // strictly before only
      {vakDaily, At(2020, 1, 1, 8), At(2024, 12, 31, 9), "2025-01-01 08:00:00"},
      {vakHourly, At(2020, 1, 1, 7, 25), At(2024, 5, 10, 13, 40), "2024-05-10 14:25:00"},
      {vakHourly, At(2020, 1, 1, 7, 25), At(2024, 5, 10, 13, 10), "2024-05-10 13:25:00"},
      {vakHourly, At(2020, 1, 1, 7, 25), At(2024, 5, 10, 23, 25), "2024-05-11 00:25:00"},
  };
  // A start exactly at the alarm's time is treated in two ways: yearly, monthly and weekly answer
  // that same time, daily and hourly the next one. Schedule code that moves a repeating alarm on
  // has to allow for both.
  for (const Case& c : cases) {
    TObjectPtr<TVelmarAlarm> alarm(TVelmarAlarm::Create(c.kind, nullptr, c.from, c.base));
    EXPECT_EQ(DateText(alarm->NextTime()), c.next) << int(c.kind) << " from " << DateText(c.from);
  }
}

// Times are in milliseconds. From 360000 on the wait is 300000, which still leaves a minute at the
// next tick; from 60000 on it is 60000. Below that it is the remaining time itself, but at least
// 100, so 50 gives 100.
TEST(AlarmTimer, IntervalShrinksAsTheAlarmComesCloser) {
  struct Case {
    int64_t ahead;
    UINT interval;
  } cases[] = {
      {600000, 300000}, {360000, 300000}, {359999, 60000}, {180000, 60000}, {60000, 60000},
      {59999, 59999},   {30000, 30000},   {100, 100},      {99, 100},       {50, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(AlarmTimerInterval(c.ahead), c.interval) << c.ahead;
}

// Records what the schedule tells; alarms' data are indexes into Names.
struct TScheduleRecorder : TObject {
  struct TFired {
    std::string Name;
    std::string FireTime;
    std::string NowTime;
  };
  // Data hands out addresses of these elements, so the vector must not grow or shrink while alarms
  // are queued.
  std::vector<std::string> Names{"a", "b", "c", "d", "e"};
  std::vector<TFired> Fired;
  std::vector<std::string> Removed;
  std::vector<std::string> Checks;
  std::function<void(TVelmarAlarm*)> DuringAlarm;

  void* Data(int index) { return &Names[index]; }
  static std::string NameOf(TVelmarAlarm* alarm) { return *static_cast<std::string*>(alarm->Data()); }

  void Check(TObject*, TDateTime time) { Checks.push_back(DateText(time)); }
  void Alarm(TObject*, TVelmarAlarm* alarm, TDateTime fireTime, TDateTime nowTime, bool&) {
    // The firing is recorded before DuringAlarm runs, because that function may free the alarm or
    // throw.
    Fired.push_back({NameOf(alarm), DateText(fireTime), DateText(nowTime)});
    if (DuringAlarm) DuringAlarm(alarm);
  }
  void Remove(TObject*, TVelmarAlarm* alarm) { Removed.push_back(NameOf(alarm)); }
  std::vector<std::string> FiredNames() const {
    std::vector<std::string> names;
    for (const TFired& f : Fired) names.push_back(f.Name);
    return names;
  }
};

class AlarmScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages left in the thread's queue by an earlier test are handled before this one starts to
    // record.
    PumpMessages();
    // The lambda reads now_ at every call, so a test can move the time by assigning to it.
    schedule_->SetClock([this] { return now_; });
    schedule_->OnCheck = MakeMethod<&TScheduleRecorder::Check>(&recorder_);
    schedule_->OnAlarm = MakeMethod<&TScheduleRecorder::Alarm>(&recorder_);
    schedule_->OnRemove = MakeMethod<&TScheduleRecorder::Remove>(&recorder_);
  }
  // Declared before the schedule and so destroyed after it: the schedule still reports its queued
  // alarms to OnRemove while it is freed, and their names live here.
  TScheduleRecorder recorder_;
  TDateTime now_ = At(2024, 5, 10, 11);
  TObjectPtr<TVelmarAlarmSchedule> schedule_{TVelmarAlarmSchedule::Create(nullptr)};
};

TEST_F(AlarmScheduleTest, MissedAlarmsFireAtStartInTheirOrder) {
  // The last check was at 9:00 and the clock stands at 11:00, so alarms between the two count as
  // missed. They are added out of order but must fire by time: d at 9:30, b at 10:00, a at 10:30.
  // The one at 12:00 stays queued.
  TDateTime lastCheck = At(2024, 5, 10, 9);
  EXPECT_NE(schedule_->AddAlarm(vakOnce, recorder_.Data(0), At(2024, 5, 10, 10, 30), lastCheck), nullptr);
  EXPECT_NE(schedule_->AddAlarm(vakOnce, recorder_.Data(1), At(2024, 5, 10, 10), lastCheck), nullptr);
  EXPECT_NE(schedule_->AddAlarm(vakOnce, recorder_.Data(2), At(2024, 5, 10, 12), lastCheck), nullptr);
  EXPECT_NE(schedule_->AddAlarm(vakDaily, recorder_.Data(3), At(2024, 1, 1, 9, 30), lastCheck), nullptr);
  // A once alarm that lies before the last check is not queued at all.
  EXPECT_EQ(schedule_->AddAlarm(vakOnce, recorder_.Data(4), At(2024, 5, 10, 8), lastCheck), nullptr);
  // A once alarm exactly at the last check counts as already handled.
  EXPECT_EQ(schedule_->AddAlarm(vakOnce, recorder_.Data(4), lastCheck, lastCheck), nullptr);
  // An unknown kind is refused although its time lies ahead.
  EXPECT_EQ(schedule_->AddAlarm(6, recorder_.Data(4), At(2024, 5, 10, 12), lastCheck), nullptr);
  EXPECT_EQ(schedule_->AlarmCount(), 4);

  PumpMessages();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"d", "b", "a"}));
  EXPECT_EQ(recorder_.Fired[0].FireTime, "2024-05-10 09:30:00");
  EXPECT_EQ(recorder_.Fired[1].FireTime, "2024-05-10 10:00:00");
  // The alarm was due at 10:30, but the event also gets the clock's time at the firing, 11:00.
  EXPECT_EQ(recorder_.Fired[2].NowTime, "2024-05-10 11:00:00");
  // The once alarms are gone; the daily one waits for tomorrow.
  EXPECT_EQ(recorder_.Removed, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(schedule_->AlarmCount(), 2);
  EXPECT_EQ(recorder_.Checks.back(), "2024-05-10 11:00:00");
  EXPECT_EQ(TScheduleRecorder::NameOf(schedule_->NextAlarm()), "c");
  // The next alarm is an hour away, and the interval is capped at five minutes.
  EXPECT_EQ(schedule_->TimerInterval(), 300000u);
}

TEST_F(AlarmScheduleTest, RepetitionsMissedOnSeveralDaysFireOnce) {
  // Due at 8:00 on 7, 8, 9 and 10 May, all before the clock's 11:00. One event stands for the four
  // and carries the first missed time; the next time is then reckoned from now, which gives 11
  // May.
  schedule_->AddAlarm(vakDaily, recorder_.Data(0), At(2024, 1, 1, 8), At(2024, 5, 7, 7));
  PumpMessages();
  ASSERT_EQ(recorder_.Fired.size(), 1u);
  EXPECT_EQ(recorder_.Fired[0].FireTime, "2024-05-07 08:00:00");
  EXPECT_EQ(DateText(schedule_->NextAlarm()->NextTime()), "2024-05-11 08:00:00");
  EXPECT_TRUE(recorder_.Removed.empty());
}

TEST_F(AlarmScheduleTest, RepetitionsBeforeNowFireEachWhenAllowed) {
  schedule_->AllowRepetitionBeforeNow = true;
  schedule_->AddAlarm(vakDaily, recorder_.Data(0), At(2024, 1, 1, 8), At(2024, 5, 7, 7));
  // A weekly alarm computed from its own fire time must still move on.
  schedule_->AddAlarm(vakWeekly, recorder_.Data(1), At(2024, 4, 1, 7, 30), At(2024, 4, 20));
  PumpMessages();
  std::vector<std::string> daily, weekly;
  // Both alarms fire in one run, so the times are sorted by name before each series is compared.
  for (const auto& fired : recorder_.Fired) (fired.Name == "a" ? daily : weekly).push_back(fired.FireTime);
  EXPECT_EQ(daily, (std::vector<std::string>{"2024-05-07 08:00:00", "2024-05-08 08:00:00", "2024-05-09 08:00:00",
                                             "2024-05-10 08:00:00"}));
  EXPECT_EQ(weekly, (std::vector<std::string>{"2024-04-22 07:30:00", "2024-04-29 07:30:00", "2024-05-06 07:30:00"}));
}

TEST_F(AlarmScheduleTest, AnAlarmAtItsVeryTimeFiresOnce) {
  now_ = At(2024, 5, 6, 7, 30);  // a Monday
  // The start is the alarm's own time for both. Weekly answers that moment and is due at once,
  // while daily answers the next day. After firing, the weekly alarm must move on a week, or it
  // would be due again without end.
  schedule_->AddAlarm(vakWeekly, recorder_.Data(0), At(2024, 4, 1, 7, 30), now_);
  schedule_->AddAlarm(vakDaily, recorder_.Data(1), At(2024, 4, 1, 7, 30), now_);
  PumpMessages();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a"}));  // the daily one waits for tomorrow
  EXPECT_EQ(DateText(schedule_->NextAlarm()->NextTime()), "2024-05-07 07:30:00");
  EXPECT_EQ(schedule_->AlarmCount(), 2);
}

TEST_F(AlarmScheduleTest, AlarmsOfTheSameTimeFireOneCheckAfterTheOther) {
  schedule_->AddAlarm(vakOnce, recorder_.Data(0), At(2024, 5, 10, 10), At(2024, 5, 10, 9));
  schedule_->AddAlarm(vakOnce, recorder_.Data(1), At(2024, 5, 10, 10), At(2024, 5, 10, 9));
  // A direct check fires one due alarm at most. The second waits for a check request, which the
  // pumping below delivers.
  schedule_->Check();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a"}));
  PumpMessages();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(schedule_->AlarmCount(), 0);
  EXPECT_EQ(schedule_->TimerInterval(), 0u);  // nothing left to wait for
}

TEST_F(AlarmScheduleTest, TimerFollowsTheNextAlarm) {
  struct Case {
    int secondsAhead;
    UINT interval;
  } cases[] = {{600, 300000}, {180, 60000}, {30, 30000}};
  for (const Case& c : cases) {
    // A TDateTime counts days, so seconds are divided by 86400. The clock stands still, so the
    // alarm never becomes due and only the interval is tested.
    schedule_->AddAlarm(vakOnce, recorder_.Data(0), now_.Value + c.secondsAhead / 86400.0, now_);
    PumpMessages();
    EXPECT_EQ(schedule_->TimerInterval(), c.interval) << c.secondsAhead;
    // Without this the alarms of earlier rows would stay queued beside the next one.
    schedule_->RemoveAlarms(recorder_.Data(0));
  }
  EXPECT_TRUE(recorder_.Fired.empty());
}

TEST_F(AlarmScheduleTest, TheWindowTimerFiresTheAlarm) {
  schedule_->SetClock(nullptr);  // the real clock
  // 0.3 seconds ahead, so the check requested by adding comes too early and the alarm has to wait
  // for the window's timer.
  schedule_->AddAlarm(vakOnce, recorder_.Data(0), Now().Value + 0.3 / 86400, Now());
  DWORD start = GetTickCount();
  MSG msg;
  while (recorder_.Fired.empty() && GetTickCount() - start < 5000) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&msg);
    } else {
      // Waits for a message without spinning, but for 50 ms at most, so that the limit of 5000 ms
      // is still noticed when nothing arrives.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
  }
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a"}));
}

TEST_F(AlarmScheduleTest, RemovingKeepsTheEarliestOnTop) {
  // Added in mixed order, the names a to e get the hours 10 to 14. The daily alarm below is the
  // earliest at 9:00 and shares its data with the one at 12:00, so one call has to take out the
  // top and an inner entry and still leave a at the top.
  for (int i : {3, 1, 4, 0, 2}) schedule_->AddAlarm(vakOnce, recorder_.Data(i), At(2024, 5, 11, 10 + i), now_);
  schedule_->AddAlarm(vakDaily, recorder_.Data(2), At(2024, 5, 11, 9), now_);
  schedule_->RemoveAlarms(recorder_.Data(2));  // both of "c", one of them in the middle
  EXPECT_EQ(recorder_.Removed, (std::vector<std::string>{"c", "c"}));
  EXPECT_EQ(schedule_->AlarmCount(), 4);
  EXPECT_EQ(TScheduleRecorder::NameOf(schedule_->NextAlarm()), "a");
  schedule_->RemoveAlarms(recorder_.Data(0));
  EXPECT_EQ(TScheduleRecorder::NameOf(schedule_->NextAlarm()), "b");
}

TEST_F(AlarmScheduleTest, AFailingAlarmDoesNotStopTheOthers) {
  // Collects the message box in which the schedule reports the exception, so its text can be
  // compared.
  TMessageBoxRecorder boxes;
  recorder_.DuringAlarm = [](TVelmarAlarm* alarm) {
    if (TScheduleRecorder::NameOf(alarm) == "a") throw std::runtime_error("the alarm failed");
  };
  schedule_->AddAlarm(vakOnce, recorder_.Data(0), At(2024, 5, 10, 10), At(2024, 5, 10, 9));
  schedule_->AddAlarm(vakOnce, recorder_.Data(1), At(2024, 5, 10, 10, 30), At(2024, 5, 10, 9));
  PumpMessages();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a", "b"}));
  // The once alarm is removed even though its event threw; it is not kept for another try.
  EXPECT_EQ(recorder_.Removed, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Text, L"the alarm failed");
}

TEST_F(AlarmScheduleTest, AnAlarmEventMayRemoveOrReplaceItsOwnAlarm) {
  recorder_.DuringAlarm = [this](TVelmarAlarm* alarm) {
    // Read first, because the alarm no longer exists after RemoveAlarms.
    void* data = alarm->Data();
    schedule_->RemoveAlarms(data);  // frees the firing alarm
    if (data == recorder_.Data(1)) schedule_->AddAlarm(vakDaily, data, At(2024, 1, 1, 8), now_);
  };
  schedule_->AddAlarm(vakDaily, recorder_.Data(0), At(2024, 1, 1, 10), At(2024, 5, 10, 9));
  schedule_->AddAlarm(vakOnce, recorder_.Data(1), At(2024, 5, 10, 10, 30), At(2024, 5, 10, 9));
  PumpMessages();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a", "b"}));
  // Each name appears once, so the schedule must not remove an alarm again after its event already
  // did.
  EXPECT_EQ(recorder_.Removed, (std::vector<std::string>{"a", "b"}));
  // Only the daily replacement for b is left: a was a repeating alarm, but once removed by its
  // event it must not be queued again.
  ASSERT_EQ(schedule_->AlarmCount(), 1);
  EXPECT_EQ(DateText(schedule_->NextAlarm()->NextTime()), "2024-05-11 08:00:00");
}

TEST_F(AlarmScheduleTest, ACheckDuringTheAlarmEventDoesNotFireItAgain) {
  // The event's own message loop handles a check request meanwhile.
  recorder_.DuringAlarm = [this](TVelmarAlarm*) { SendMessageW(schedule_->Window(), WM_ALARMCHECK, 0, 0); };
  schedule_->AddAlarm(vakOnce, recorder_.Data(0), At(2024, 5, 10, 10), At(2024, 5, 10, 9));
  PumpMessages();
  EXPECT_EQ(recorder_.FiredNames(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(schedule_->AlarmCount(), 0);
}

TEST_F(AlarmScheduleTest, EnabledGatesTheTimerButNotTheCheckRequest) {
  schedule_->AddAlarm(vakOnce, recorder_.Data(0), At(2024, 5, 10, 12), now_);
  PumpMessages();
  EXPECT_EQ(schedule_->TimerInterval(), 300000u);
  schedule_->SetEnabled(false);
  EXPECT_EQ(schedule_->TimerInterval(), 0u);
  // Earlier pumping has already caused checks, so the steps below compare with this count instead
  // of fixed numbers.
  size_t checks = recorder_.Checks.size();
  // A timer message that arrives after disabling must do nothing, whereas a check request is still
  // carried out.
  SendMessageW(schedule_->Window(), WM_TIMER, 0, 0);
  EXPECT_EQ(recorder_.Checks.size(), checks);
  SendMessageW(schedule_->Window(), WM_ALARMCHECK, 0, 0);
  EXPECT_EQ(recorder_.Checks.size(), checks + 1);
  EXPECT_EQ(schedule_->TimerInterval(), 0u);  // the check leaves the timer off
  // Enabling asks for a check of its own, which accounts for the one more after pumping.
  schedule_->SetEnabled(true);
  PumpMessages();
  EXPECT_EQ(recorder_.Checks.size(), checks + 2);
}

TEST_F(AlarmScheduleTest, FreeingTheScheduleTellsEveryQueuedAlarm) {
  schedule_->AddAlarm(vakOnce, recorder_.Data(0), At(2024, 5, 11), now_);
  schedule_->AddAlarm(vakHourly, recorder_.Data(1), At(2024, 5, 11), now_);
  // Both the once and the repeating alarm must be reported, so that an owner can let go of the
  // data behind them.
  schedule_.reset();
  EXPECT_EQ(recorder_.Removed.size(), 2u);
  PumpMessages();  // the posted check requests died with the window
  EXPECT_TRUE(recorder_.Fired.empty());
}

}  // namespace
