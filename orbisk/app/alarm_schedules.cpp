/*
 * Keeps alarms in a queue ordered by their next time and fires at most one per check. Adding an
 * alarm or enabling the schedule posts a check; Check then either sets the timer for the first
 * alarm, or reschedules it, runs OnAlarm, settles it in the queue and posts another check. Several
 * due alarms thus fire one after another through the message loop. The schedule owns the queued
 * alarms, and every one it frees goes through FreeAlarm, so OnRemove hears of each.
 */
#include "orbisk/app/alarm_schedules.h"

#include <cmath>
#include <exception>
#include <vector>

#include "orbisk/app/time_utils.h"

namespace {

constexpr int64_t kMSecsPerHour = 3600000;
constexpr UINT_PTR kTimerId = 0;

// The start of the day or hour (Unit) that holds the millisecond.
int64_t StartOf(int64_t msecs, int64_t unit) { return msecs - (msecs % unit + unit) % unit; }

}  // namespace

// ---------------------------------------------------------------- alarm

TVelmarAlarm::TVelmarAlarm(uint8_t kind, void* data, TDateTime from, TDateTime baseTime)
    : baseTime_(baseTime), kind_(kind), data_(data) {
  nextTime_ = ComputeNext(from);
}

TDateTime TVelmarAlarm::ComputeNext(TDateTime from) const {
  double timeOfDay = baseTime_.Value - std::floor(baseTime_.Value);
  switch (kind_) {
    case vakYearly: {
      TDateParts base = DecodeDateTime(baseTime_);
      return NextDayOfYear(base.Month, base.Day, timeOfDay, from);
    }
    case vakMonthly:
      return NextDayOfMonth(DecodeDateTime(baseTime_).Day, timeOfDay, from);
    case vakWeekly:
      return NextWeekday(DayOfWeek(baseTime_), timeOfDay, from);
    case vakDaily: {
      int64_t fromMSecs = DateTimeToMSecs(from);
      int64_t next = StartOf(fromMSecs, kMSecsPerDay) + TimeOfDayMSecs(timeOfDay);
      // With a base time of 08:00, a start at 09:30 finds today's 08:00 gone and gives tomorrow's.
      // An equal time moves on as well, so an alarm computed from its own fire time advances.
      return MSecsToDateTime(fromMSecs < next ? next : next + kMSecsPerDay);
    }
    case vakHourly: {
      int64_t fromMSecs = DateTimeToMSecs(from);
      // The remainder drops the hours of the base time: 10:20 is 37,200,000 ms and leaves
      // 1,200,000, or 20 minutes. From 14:50 this gives 14:20, which has passed, so the result is
      // 15:20.
      int64_t next = StartOf(fromMSecs, kMSecsPerHour) + TimeOfDayMSecs(timeOfDay) % kMSecsPerHour;
      return MSecsToDateTime(fromMSecs < next ? next : next + kMSecsPerHour);
    }
    default:
      return baseTime_;
  }
}

void TVelmarAlarm::Reschedule(TDateTime from, TDateTime baseTime) {
  baseTime_ = baseTime;
  nextTime_ = ComputeNext(from);
}

// ---------------------------------------------------------------- schedule

UINT AlarmTimerInterval(int64_t msecsAhead) {
  // The limits are 360,000, 60,000 and 100 ms. A long wait is cut into steps, and each check reads
  // the clock afresh, so a changed clock is noticed at the next step: 10 minutes ahead sleeps 5
  // minutes, then 1 minute at a time.
  if (msecsAhead >= kMSecsPerDay / 240) return 300000;
  if (msecsAhead >= kMSecsPerDay / 1440) return 60000;
  if (msecsAhead < kMSecsPerDay / 864000) return 100;
  return static_cast<UINT>(msecsAhead);
}

TVelmarAlarmSchedule::TVelmarAlarmSchedule(TComponent* owner)
    : TVelmarCustomMessageReceiver(owner), queue_(TVelmarFloatPriorityQueue::Create(15)), clock_(&Now) {
  queue_->SetSmallestFirst(true);
}

TVelmarAlarmSchedule::~TVelmarAlarmSchedule() {
  // The timer and the window go first, so no message can start a check while the queue is being
  // emptied.
  StopTimer();
  DeallocateWindow();
  while (queue_->Count() > 0) {
    auto* alarm = static_cast<TVelmarAlarm*>(queue_->Pop());
    try {
      FreeAlarm(alarm);
    } catch (...) {
      // A destructor must not raise; the remaining alarms are freed all the same.
    }
  }
  queue_->Free();
}

void TVelmarAlarmSchedule::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (value) {
    RequestCheck();
  } else {
    StopTimer();
  }
}

// An empty function is replaced by Now because Check calls the clock without testing it.
void TVelmarAlarmSchedule::SetClock(TVelmarClock clock) { clock_ = clock ? std::move(clock) : TVelmarClock(&Now); }

TVelmarAlarm* TVelmarAlarmSchedule::AddAlarm(uint8_t kind, void* data, TDateTime baseTime, TDateTime from) {
  if (kind >= kVelmarAlarmKindCount) return nullptr;
  // Compared in whole milliseconds, as in Check, so that tiny differences between doubles do not
  // decide.
  if (kind == vakOnce && DateTimeToMSecs(baseTime) <= DateTimeToMSecs(from)) return nullptr;
  TVelmarAlarm* alarm = TVelmarAlarm::Create(kind, data, from, baseTime);
  queue_->Push(alarm, alarm->NextTime().Value);
  if (enabled_) RequestCheck();
  return alarm;
}

void TVelmarAlarmSchedule::RemoveAlarms(const void* data) {
  // Collected first: taking one out moves others about in the heap.
  std::vector<TVelmarAlarm*> found;
  for (int i = queue_->Count() - 1; i >= 0; --i) {
    auto* alarm = static_cast<TVelmarAlarm*>(queue_->GetData(i));
    if (alarm->Data() == data) found.push_back(alarm);
  }
  for (TVelmarAlarm* alarm : found) {
    // The index is looked up for each alarm because the deletion before may have moved it.
    queue_->Delete(queue_->IndexOf(alarm));
    // Tells the running Check that its alarm is gone, so that it does not settle a freed object.
    if (alarm == firing_) firingRemoved_ = true;
    FreeAlarm(alarm);
  }
}

void TVelmarAlarmSchedule::RequestCheck() {
  if (Window()) PostMessageW(Window(), WM_ALARMCHECK, 0, 0);
}

void TVelmarAlarmSchedule::Check() {
  // A check that arrives while an alarm's event runs its own message loop
  // (a box, a reminder) would find the firing alarm still due and fire it
  // again; the check posted after the event follows instead.
  if (firing_) return;
  StopTimer();
  TDateTime now = clock_();
  // Runs before the first alarm is looked up, so alarms the handler adds or removes already count
  // in this check.
  if (OnCheck) OnCheck(this, now);
  TVelmarAlarm* alarm = NextAlarm();
  if (!alarm) return;
  int64_t ahead = DateTimeToMSecs(alarm->NextTime()) - DateTimeToMSecs(now);
  if (ahead > 0) {
    if (enabled_) StartTimer(AlarmTimerInterval(ahead));
    return;
  }
  TDateTime fireTime = alarm->NextTime();
  bool remove = alarm->Kind() == vakOnce;
  if (!remove) {
    // The queue keeps the old key until Settle. For a daily 08:00 alarm due on Monday and checked
    // on Wednesday at 09:00, counting from now gives Thursday and a single firing; counting from
    // the fire time gives Tuesday, so the missed days fire too.
    alarm->Reschedule(AllowRepetitionBeforeNow ? fireTime : now, alarm->BaseTime());
    // A weekly, monthly or yearly alarm computed from its own fire time
    // (or from a check at that very millisecond) would come out at the
    // same time again and fire without end.
    if (DateTimeToMSecs(alarm->NextTime()) <= DateTimeToMSecs(fireTime)) {
      alarm->Reschedule(MSecsToDateTime(DateTimeToMSecs(fireTime) + 1), alarm->BaseTime());
    }
  }
  std::exception_ptr error;
  firing_ = alarm;
  firingRemoved_ = false;
  try {
    // The handler may change remove. If it keeps a once alarm, it must also give it a later time,
    // or the alarm is due again at the next check.
    if (OnAlarm) OnAlarm(this, alarm, fireTime, now, remove);
  } catch (...) {
    error = std::current_exception();
  }
  // Must be cleared after a failed event too, otherwise every later check would return at once.
  firing_ = nullptr;
  if (!firingRemoved_) Settle(alarm, remove);
  RequestCheck();
  if (error) std::rethrow_exception(error);
}

void TVelmarAlarmSchedule::Settle(TVelmarAlarm* alarm, bool remove) {
  int index = queue_->IndexOf(alarm);
  if (index < 0) return;
  if (remove) {
    queue_->Delete(index);
    FreeAlarm(alarm);
  } else if (index == 0) {
    // The alarm is still first, so a new key is enough to move it to its place.
    queue_->UpdateTopKey(alarm->NextTime().Value);
  } else {
    // The event queued an earlier alarm meanwhile.
    queue_->Delete(index);
    queue_->Push(alarm, alarm->NextTime().Value);
  }
}

void TVelmarAlarmSchedule::FreeAlarm(TVelmarAlarm* alarm) {
  // The destructor of this local frees the alarm after OnRemove has returned or thrown, so the
  // handler still gets a live object.
  struct TFreeAtEnd {
    TVelmarAlarm* alarm;
    ~TFreeAtEnd() { alarm->Free(); }
  } freeAtEnd{alarm};
  if (OnRemove) OnRemove(this, alarm);
}

void TVelmarAlarmSchedule::HandleMessage(TMessage& message, bool& handled) {
  if (message.Msg == WM_TIMER) {
    // A timer message already in the message queue can arrive after KillTimer, so a disabled
    // schedule has to ignore it here.
    if (enabled_) Check();
    handled = true;
  } else if (message.Msg == WM_ALARMCHECK) {
    Check();
    handled = true;
  }
}

void TVelmarAlarmSchedule::StartTimer(UINT interval) {
  if (Window()) SetTimer(Window(), kTimerId, interval, nullptr);
  timerInterval_ = interval;
}

void TVelmarAlarmSchedule::StopTimer() {
  if (Window()) KillTimer(Window(), kTimerId);
  timerInterval_ = 0;
}
