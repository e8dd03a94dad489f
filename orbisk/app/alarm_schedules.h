// The alarm schedule: every active alarm waits in a priority queue ordered
// by the next time it fires; a window timer whose interval shrinks as the
// next alarm comes closer wakes the schedule, and every check tells the
// owner its time, so alarms that came due while the program was not
// running fire at the next start.
//
// Everything runs on the thread that created the schedule, through the
// messages of its hidden window. The clock is a setting, so a test can run
// the schedule at any time it likes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "orbisk/app/message_receivers.h"
#include "orbisk/app/priority_queues.h"
#include "vcl/date_time.h"
#include "vcl/method.h"

// The kinds of alarm (a start-list leaf's alarm mode minus 1).
enum TVelmarAlarmKind : uint8_t { vakOnce, vakYearly, vakMonthly, vakWeekly, vakDaily, vakHourly };
constexpr uint8_t kVelmarAlarmKindCount = 6;

// Posted to the schedule's window to ask for a check.
constexpr UINT WM_ALARMCHECK = WM_USER + 202;

class TVelmarAlarm : public TObject {
  VCL_CLASS(TVelmarAlarm, TObject)
 public:
  // NextTime becomes ComputeNext(From).
  TVelmarAlarm(uint8_t kind, void* data, TDateTime from, TDateTime baseTime);

  // The alarm's reference moment.
  TDateTime BaseTime() const { return baseTime_; }
  // When it fires next; its key in the queue.
  TDateTime NextTime() const { return nextTime_; }
  uint8_t Kind() const { return kind_; }
  // What the alarm is for.
  void* Data() const { return data_; }

  // The next time from From on, with T the time of day of BaseTime: once:
  // BaseTime; yearly, monthly, weekly: the next day of BaseTime's month and
  // day, day of month or weekday at T that is not before From; daily: T of
  // From's day when From is strictly before it, else a day later; hourly:
  // From's hour with BaseTime's minutes and seconds when From is strictly
  // before it, else an hour later.
  TDateTime ComputeNext(TDateTime from) const;
  void Reschedule(TDateTime from, TDateTime baseTime);

 private:
  TDateTime baseTime_;
  TDateTime nextTime_;
  uint8_t kind_;
  void* data_;
};

using TVelmarScheduleTimeEvent = TMethodPointer<void(TObject* sender, TDateTime time)>;
// Remove starts true for a once alarm; a repeating one has its next time
// already.
using TVelmarScheduleAlarmEvent =
    TMethodPointer<void(TObject* sender, TVelmarAlarm* alarm, TDateTime fireTime, TDateTime nowTime, bool& remove)>;
using TVelmarScheduleRemoveEvent = TMethodPointer<void(TObject* sender, TVelmarAlarm* alarm)>;
using TVelmarClock = std::function<TDateTime()>;

// The timer interval of a check with the next alarm that many milliseconds
// ahead: 5 minutes from 6 minutes ahead on, 1 minute from 1 minute on,
// the exact time below that, but at least 100 ms.
UINT AlarmTimerInterval(int64_t msecsAhead);

class TVelmarAlarmSchedule : public TVelmarCustomMessageReceiver {
  VCL_CLASS(TVelmarAlarmSchedule, TVelmarCustomMessageReceiver)
 public:
  explicit TVelmarAlarmSchedule(TComponent* owner);
  // Stops the timer, frees the window, then tells OnRemove of every queued
  // alarm and frees it.
  ~TVelmarAlarmSchedule() override;

  // Called at every check with the check time.
  TVelmarScheduleTimeEvent OnCheck;
  // Called for a due alarm.
  TVelmarScheduleAlarmEvent OnAlarm;
  // Called before an alarm object is freed.
  TVelmarScheduleRemoveEvent OnRemove;
  // A repeating alarm's next time is computed from its fire time instead
  // of from now (so every missed repetition fires).
  bool AllowRepetitionBeforeNow = false;

  // The timer runs; setting it requests a check, clearing it stops the
  // timer.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int32_t AlarmCount() const { return queue_->Count(); }
  // The alarm that fires first; none when the queue is empty.
  TVelmarAlarm* NextAlarm() const { return static_cast<TVelmarAlarm*>(queue_->Peek()); }
  // The interval of the running timer in milliseconds; 0 when it is stopped.
  UINT TimerInterval() const { return timerInterval_; }
  // Now by default.
  void SetClock(TVelmarClock clock);

  // Queues an alarm and, when Enabled, requests a check. Nothing is added
  // for a once alarm whose base time is not after From, nor for an unknown
  // kind; the added alarm otherwise.
  TVelmarAlarm* AddAlarm(uint8_t kind, void* data, TDateTime baseTime, TDateTime from);
  // Takes every alarm for Data out of the queue, tells OnRemove and frees it.
  void RemoveAlarms(const void* data);
  // Posts the check request to the window.
  void RequestCheck();
  // Fires the first alarm when it is due and requests the next check, or
  // sets the timer for it. An error raised by OnAlarm propagates after the
  // alarm was settled and the next check requested, so the other alarms
  // still fire.
  void Check();

  static void DeclareProperties(TPropertyBuilder<TVelmarAlarmSchedule>& p) {
    p.Property("Enabled", &TVelmarAlarmSchedule::Enabled, &TVelmarAlarmSchedule::SetEnabled).Default(true);
    p.Property("AlarmCount", &TVelmarAlarmSchedule::AlarmCount, nullptr);
    p.Property("AllowRepetitionBeforeNow", &TVelmarAlarmSchedule::AllowRepetitionBeforeNow).Default(false);
  }

 protected:
  // WM_TIMER checks while Enabled, WM_ALARMCHECK always.
  void HandleMessage(TMessage& message, bool& handled) override;

 private:
  void StartTimer(UINT interval);
  void StopTimer();
  // Tells OnRemove and frees the alarm, also when OnRemove raises.
  void FreeAlarm(TVelmarAlarm* alarm);
  // Puts the alarm that just fired in its place again or takes it out.
  void Settle(TVelmarAlarm* alarm, bool remove);

  TVelmarFloatPriorityQueue* queue_;
  TVelmarClock clock_;
  bool enabled_ = true;
  UINT timerInterval_ = 0;
  // The alarm whose event runs, and whether the event removed it.
  TVelmarAlarm* firing_ = nullptr;
  bool firingRemoved_ = false;
};
