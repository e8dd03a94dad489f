// The alarm frame that the file and note editors embed: the alarm mode
// (none, once, yearly, monthly, weekly, daily, hourly; the index is the
// item's AlarmMode), a date picker and a time picker, each shown only as
// far as the mode uses it.
#pragma once

#include <functional>
#include <string>

#include "orbisk/app/start_lists.h"
#include "vcl/date_time.h"
#include "vcl/date_time_pickers.h"
#include "vcl/frames.h"
#include "vcl/std_controls.h"

// ---------------------------------------------------------------- rules without a window

// The next full 5 minutes after Now (the integer part of Now x 288 + 1,
// divided by 288): 10:02:30 gives 10:05, 10:05 gives 10:10.
TDateTime NextFullFiveMinutes(TDateTime now);

// What the pickers show for an alarm mode: the date picker for modes 1 to
// 4 (yearly as day and month name, monthly the day alone, weekly the
// weekday's name, once the system's short date), the time picker for
// modes 1 to 6 (hourly as minutes and seconds); an empty format is the
// system's own.
struct TAlarmPickerLayout {
  bool DateEnabled = false;
  std::wstring DateFormat;
  bool TimeEnabled = false;
  std::wstring TimeFormat;
};
TAlarmPickerLayout AlarmPickerLayout(int mode, wchar_t dateSeparator, wchar_t timeSeparator);

// The clock of new alarms (Now unless a test sets another); answers the
// one before. Nullptr restores Now.
std::function<TDateTime()> SetAlarmFrameClock(std::function<TDateTime()> clock);

// ---------------------------------------------------------------- the frame

class TAlarmFrame : public TFrame {
  VCL_CLASS(TAlarmFrame, TFrame)
 public:
  // 305 x 21: the mode, the date and the time side by side.
  explicit TAlarmFrame(TComponent* owner);

  TComboBox* ModeComboBox() const { return modeComboBox_; }
  TDateTimePicker* DatePicker() const { return datePicker_; }
  TDateTimePicker* TimePicker() const { return timePicker_; }

  // The mode, and its date and time when it has an alarm (the next full 5
  // minutes when it has none).
  void LoadFrom(TStartLeaf* leaf);
  // The mode, and the date of the date picker with the time of the time
  // picker.
  void SaveTo(TStartLeaf* leaf);
  // Enables and formats the pickers for the chosen mode.
  void ModeComboBoxClick(TObject* sender);

 protected:
  // Mode none, the next full 5 minutes.
  void Loaded() override;

 private:
  void SetPickers(TDateTime value);

  TComboBox* modeComboBox_;
  TDateTimePicker* datePicker_;
  TDateTimePicker* timePicker_;
};
