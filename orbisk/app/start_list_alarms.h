// The alarms of the start list in the alarm schedule: every leaf (file
// item or note) with an alarm mode above 0 is queued with the mode minus 1
// as kind, its alarm time as base time and the time of the last check as
// the moment from which it counts; the schedule follows both trees, so a
// removed item takes the alarms of every leaf below it along, and a
// changed alarm is queued again. A due file item is started; a due note
// goes to the owner's note event (the reminder pop-up).
#pragma once

#include <functional>
#include <string>

#include "orbisk/app/alarm_schedules.h"
#include "orbisk/app/start_list_watcher.h"
#include "orbisk/app/start_lists.h"
#include "vcl/object.h"

using TNoteAlarmEvent = std::function<void(TStartNote* note, TDateTime fireTime, TDateTime nowTime)>;

class TStartListAlarms : public TObject {
  VCL_CLASS(TStartListAlarms, TObject)
 public:
  // Takes over the schedule's check and alarm events: every check stores
  // its time in *RecentTime (the settings' Note.Alarm.RecentTime); file
  // items start with BaseFolder as base folder. Nothing is queued yet.
  TStartListAlarms(TVelmarAlarmSchedule* schedule, TStartFolder* items, TStartFolder* notes, TDateTime* recentTime,
                   std::wstring baseFolder, TNoteAlarmEvent onNoteAlarm);
  // Stops following the trees and hands the schedule's events back; the
  // queued alarms stay. Free it before the trees.
  ~TStartListAlarms() override;

  // Queues the alarm of every leaf of both trees (at program start).
  void ScheduleAll();
  // Queues the alarms of the item's subtree.
  void ScheduleAlarms(TStartItem* item);
  // Takes the alarms of the item's subtree out of the schedule.
  void RemoveAlarms(TStartItem* item);

 private:
  void Checked(TObject* sender, TDateTime time);
  void Fired(TObject* sender, TVelmarAlarm* alarm, TDateTime fireTime, TDateTime nowTime, bool& remove);
  void Changed(TStartItem* item, TStartListAction action);

  TVelmarAlarmSchedule* schedule_;
  TDateTime* recentTime_;
  std::wstring baseFolder_;
  TNoteAlarmEvent onNoteAlarm_;
  TObjectPtr<TStartListWatcher> itemsWatcher_;
  TObjectPtr<TStartListWatcher> notesWatcher_;
};
