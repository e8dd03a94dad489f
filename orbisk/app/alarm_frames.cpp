/*
 * Shows and edits the alarm of a start leaf as a mode, a date and a time. LoadFrom and Loaded set
 * the mode first, then the pickers, and finish with ModeComboBoxClick, which fits the pickers to
 * the mode. SaveTo puts the two picker values together into one moment again. The clock behind new
 * alarms is one setting shared by all frames.
 */
#include "orbisk/app/alarm_frames.h"

#include <windows.h>

#include <cmath>

namespace {

std::function<TDateTime()>& FrameClock() {
  static std::function<TDateTime()> clock;
  return clock;
}

TDateTime ClockNow() { return FrameClock() ? FrameClock()() : Now(); }

// The separators the system shows dates and times with.
wchar_t LocaleSeparator(LCTYPE type, wchar_t fallback) {
  wchar_t text[8] = {};
  // The answered length includes the closing null, so 1 is an empty separator and 0 a failure;
  // both take the fallback. Of a longer separator only the first character is used.
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 8) > 1 ? text[0] : fallback;
}

}  // namespace

// A day has 288 steps of five minutes. Noon is 0.5, so step 144, and the result is 145 / 288,
// which is 12:05.
TDateTime NextFullFiveMinutes(TDateTime now) { return (std::floor(now.Value * 288.0) + 1.0) / 288.0; }

TAlarmPickerLayout AlarmPickerLayout(int mode, wchar_t dateSeparator, wchar_t timeSeparator) {
  TAlarmPickerLayout layout;
  // Mode 0, and the index -1 of a box without a selection, fail both range tests and leave both
  // pickers disabled. Modes 5 and 6 use the time alone.
  layout.DateEnabled = mode >= 1 && mode <= 4;
  if (mode == 2) {
    // The quotes make the picker show the separator as plain text: a dot gives "dd'.'MMMM".
    layout.DateFormat = std::wstring(L"dd'") + dateSeparator + L"'MMMM";
  } else if (mode == 3) {
    layout.DateFormat = L"dd";
  } else if (mode == 4) {
    layout.DateFormat = L"dddd";
  }
  layout.TimeEnabled = mode >= 1 && mode <= 6;
  if (mode == 6) layout.TimeFormat = std::wstring(L"mm'") + timeSeparator + L"'ss";
  return layout;
}

std::function<TDateTime()> SetAlarmFrameClock(std::function<TDateTime()> clock) {
  std::function<TDateTime()> previous = std::move(FrameClock());
  FrameClock() = std::move(clock);
  return previous;
}

TAlarmFrame::TAlarmFrame(TComponent* owner) : TFrame(owner) {
  SetName(L"AlarmFrame");
  SetBounds(0, 0, 305, 21);
  modeComboBox_ = TComboBox::Create(this);
  modeComboBox_->SetName(L"ModeComboBox");
  modeComboBox_->SetParent(this);
  modeComboBox_->SetStyle(csDropDownList);
  modeComboBox_->SetBounds(0, 0, 100, 21);
  for (const wchar_t* mode : {L"No alarm", L"Once", L"Yearly", L"Monthly", L"Weekly", L"Daily", L"Hourly"}) {
    modeComboBox_->Items()->Add(mode);
  }
  modeComboBox_->OnClick = MakeMethod<&TAlarmFrame::ModeComboBoxClick>(this);
  datePicker_ = TDateTimePicker::Create(this);
  datePicker_->SetName(L"DatePicker");
  datePicker_->SetParent(this);
  datePicker_->SetBounds(104, 0, 112, 21);
  timePicker_ = TDateTimePicker::Create(this);
  timePicker_->SetName(L"TimePicker");
  timePicker_->SetParent(this);
  timePicker_->SetKind(dtkTime);
  timePicker_->SetDateMode(dmUpDown);
  timePicker_->SetBounds(220, 0, 85, 21);
}

void TAlarmFrame::Loaded() {
  inherited::Loaded();
  modeComboBox_->SetItemIndex(0);
  SetPickers(NextFullFiveMinutes(ClockNow()));
  // Called directly so that the pickers match the mode set above without a click by the user.
  ModeComboBoxClick(this);
}

void TAlarmFrame::SetPickers(TDateTime value) {
  // The date picker gets whole days only, since SaveTo adds the time of the other picker to it.
  datePicker_->SetDateTime(std::trunc(value.Value));
  timePicker_->SetDateTime(value);
}

void TAlarmFrame::LoadFrom(TStartLeaf* leaf) {
  int mode = leaf->AlarmMode();
  modeComboBox_->SetItemIndex(mode);
  SetPickers(mode >= 1 ? leaf->AlarmTime() : NextFullFiveMinutes(ClockNow()));
  ModeComboBoxClick(this);
}

void TAlarmFrame::SaveTo(TStartLeaf* leaf) {
  leaf->SetAlarmMode(modeComboBox_->ItemIndex());
  double date = datePicker_->Date().Value;
  double time = timePicker_->Time().Value;
  // In a date before day 0 the fraction still counts away from zero: day -1 at 06:00 is -1.25, so
  // the time has to be subtracted.
  leaf->SetAlarmTime(date >= 0 ? date + time : date - time);
}

void TAlarmFrame::ModeComboBoxClick(TObject*) {
  TAlarmPickerLayout layout = AlarmPickerLayout(modeComboBox_->ItemIndex(), LocaleSeparator(LOCALE_SDATE, L'/'),
                                                LocaleSeparator(LOCALE_STIME, L':'));
  datePicker_->SetEnabled(layout.DateEnabled);
  datePicker_->SetFormat(layout.DateFormat);
  timePicker_->SetEnabled(layout.TimeEnabled);
  timePicker_->SetFormat(layout.TimeFormat);
}
