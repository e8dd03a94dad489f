/*
 * Keeps the alarm schedule in step with the item and note trees: watcher callbacks queue and
 * remove alarms, and a due alarm returns with its leaf as data, to start a file or call the note
 * event. ScheduleAll is needed for items already present, because the watchers report later
 * changes only. Each check stores its time in *recentTime_, which later queuing reads.
 */
#include "orbisk/app/start_list_alarms.h"

TStartListAlarms::TStartListAlarms(TVelmarAlarmSchedule* schedule, TStartFolder* items, TStartFolder* notes,
                                   TDateTime* recentTime, std::wstring baseFolder, TNoteAlarmEvent onNoteAlarm)
    : schedule_(schedule), recentTime_(recentTime), baseFolder_(std::move(baseFolder)),
      onNoteAlarm_(std::move(onNoteAlarm)) {
  TStartListWatcherEvents events;
  events.Placed = [this](TStartItem* item) { ScheduleAlarms(item); };
  events.Removing = [this](TStartItem* item) { RemoveAlarms(item); };
  events.Changed = [this](TStartItem* item, TStartListAction action) { Changed(item, action); };
  itemsWatcher_.reset(TStartListWatcher::Create(items, events));
  notesWatcher_.reset(TStartListWatcher::Create(notes, events));
  schedule_->OnCheck = MakeMethod<&TStartListAlarms::Checked>(this);
  schedule_->OnAlarm = MakeMethod<&TStartListAlarms::Fired>(this);
}

TStartListAlarms::~TStartListAlarms() {
  // Cleared only while it still points here, so a handler set by another object in the meantime
  // survives.
  if (schedule_->OnCheck == MakeMethod<&TStartListAlarms::Checked>(this)) schedule_->OnCheck = nullptr;
  if (schedule_->OnAlarm == MakeMethod<&TStartListAlarms::Fired>(this)) schedule_->OnAlarm = nullptr;
}

void TStartListAlarms::ScheduleAll() {
  ScheduleAlarms(itemsWatcher_->Root());
  ScheduleAlarms(notesWatcher_->Root());
}

void TStartListAlarms::ScheduleAlarms(TStartItem* item) {
  item->ForEach([this](TStartItem* each) {
    auto* leaf = dynamic_cast<TStartLeaf*>(each);
    if (!leaf || leaf->AlarmMode() <= 0) return;
    // Mode 1 becomes kind 0. The cast to TStartItem* matters because Fired casts the data back to
    // that type and RemoveAlarms searches with it.
    schedule_->AddAlarm(static_cast<uint8_t>(leaf->AlarmMode() - 1), static_cast<TStartItem*>(leaf),
                        leaf->AlarmTime(), *recentTime_);
  });
}

void TStartListAlarms::RemoveAlarms(TStartItem* item) {
  item->ForEach([this](TStartItem* each) {
    if (dynamic_cast<TStartLeaf*>(each)) schedule_->RemoveAlarms(each);
  });
}

void TStartListAlarms::Changed(TStartItem* item, TStartListAction action) {
  if (action != slaAlarmChanged) return;
  // Removing first keeps the old alarm from staying beside the new one; with the mode now 0, only
  // the removal takes effect.
  RemoveAlarms(item);
  ScheduleAlarms(item);
}

void TStartListAlarms::Checked(TObject*, TDateTime time) { *recentTime_ = time; }

void TStartListAlarms::Fired(TObject*, TVelmarAlarm* alarm, TDateTime fireTime, TDateTime nowTime, bool&) {
  auto* item = static_cast<TStartItem*>(alarm->Data());
  if (auto* file = dynamic_cast<TStartFile*>(item)) {
    file->Execute(baseFolder_);
  } else if (auto* note = dynamic_cast<TStartNote*>(item)) {
    if (onNoteAlarm_) onNoteAlarm_(note, fireTime, nowTime);
  }
}
