/*
 * Keeps a date and time in the picker object and mirrors it into a system date-time control. The
 * setters store first and then send, which does nothing while there is no window; CreateWnd sends
 * the stored format and value once the window exists. Changes by the user come back as a
 * notification in WndProc, which converts the system's record, stores it and calls Change. The
 * kind and the date mode are window styles, so changing either builds the window anew.
 */
#include "vcl/date_time_pickers.h"

#include <commctrl.h>

#include <cmath>

SYSTEMTIME DateTimeToSystemTime(TDateTime value) {
  TDateParts parts = DecodeDateTime(value);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(parts.Year);
  time.wMonth = static_cast<WORD>(parts.Month);
  time.wDay = static_cast<WORD>(parts.Day);
  time.wHour = static_cast<WORD>(parts.Hour);
  time.wMinute = static_cast<WORD>(parts.Minute);
  time.wSecond = static_cast<WORD>(parts.Second);
  // 1899-12-30 was a Saturday.
  TDateTime date;
  int64_t days = TryEncodeDate(parts.Year, parts.Month, parts.Day, date) ? static_cast<int64_t>(date.Value) : 0;
  // The record counts from 0 for Sunday: day 0 gives 6 (Saturday), day 2 gives 8 % 7 = 1 (Monday).
  time.wDayOfWeek = static_cast<WORD>(((days + 6) % 7 + 7) % 7);
  return time;
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& time) {
  TDateTime date, clock;
  // A date that cannot be encoded gives a default value, while a bad time below just falls back to
  // midnight.
  if (!TryEncodeDate(time.wYear, time.wMonth, time.wDay, date)) return TDateTime();
  if (!TryEncodeTime(time.wHour, time.wMinute, time.wSecond, 0, clock)) clock = 0.0;
  // Before day 0 the fraction counts away from zero: day -1 at 06:00 is -1.25, not -0.75.
  return date.Value >= 0 ? date.Value + clock.Value : date.Value - clock.Value;
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  StoreBounds(0, 0, 186, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  TDateTime now = Now();
  // Whole seconds: the window keeps no milliseconds.
  value_ = std::floor(now.Value * 86400.0 + 0.5) / 86400.0;
}

// Does not call Change itself, so OnChange is left to changes made in the window.
void TDateTimePicker::SetDateTime(TDateTime value) {
  value_ = value;
  SendValue();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(value_.Value); }

void TDateTimePicker::SetDate(TDateTime date) { SetDateTime(std::trunc(date.Value) + (value_.Value - Date().Value)); }

TDateTime TDateTimePicker::Time() const { return std::fabs(value_.Value - std::trunc(value_.Value)); }

void TDateTimePicker::SetTime(TDateTime time) {
  // Takes just the time of day, whatever date or sign comes with it: both 2.25 and -2.25 give
  // 0.25, which is 06:00.
  double clock = std::fabs(time.Value - std::trunc(time.Value));
  double date = Date().Value;
  SetDateTime(date >= 0 ? date + clock : date - clock);
}

void TDateTimePicker::SetKind(TDateTimeKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // CreateParams reads the kind when a window is made, so an existing window has to be replaced to
  // show it.
  RecreateWnd();
}

void TDateTimePicker::SetDateMode(TDTDateMode mode) {
  if (mode == dateMode_) return;
  dateMode_ = mode;
  RecreateWnd();
}

void TDateTimePicker::SetFormat(const std::wstring& format) {
  format_ = format;
  SendFormat();
}

void TDateTimePicker::CreateParams(TCreateParams& params) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_DATE_CLASSES};
  InitCommonControlsEx(&classes);
  inherited::CreateParams(params);
  CreateSubClass(params, DATETIMEPICK_CLASSW);
  if (kind_ == dtkTime) {
    params.Style |= DTS_TIMEFORMAT;
  } else {
    params.Style |= DTS_SHORTDATEFORMAT;
    // Up-down buttons are asked for with dates alone; the time style already includes them.
    if (dateMode_ == dmUpDown) params.Style |= DTS_UPDOWN;
  }
}

void TDateTimePicker::CreateWnd() {
  inherited::CreateWnd();
  SendFormat();
  SendValue();
}

void TDateTimePicker::SendValue() {
  if (!HandleAllocated()) return;
  SYSTEMTIME time = DateTimeToSystemTime(value_);
  SendMessageW(handle_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void TDateTimePicker::SendFormat() {
  if (!HandleAllocated()) return;
  // No picture gives the window back its own format.
  SendMessageW(handle_, DTM_SETFORMATW, 0, format_.empty() ? 0 : reinterpret_cast<LPARAM>(format_.c_str()));
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::WndProc(TMessage& message) {
  if (message.Msg == CN_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(message.LParam);
    if (header->code == DTN_DATETIMECHANGE) {
      auto* change = reinterpret_cast<NMDATETIMECHANGE*>(message.LParam);
      // A notification that carries no valid date leaves the stored value alone.
      if (change->dwFlags == GDT_VALID) {
        TDateTime value = SystemTimeToDateTime(change->st);
        if (value.Value != value_.Value) {
          // Stored directly, not through SetDateTime, since the window already shows this value.
          // It is set before Change so that a handler reads the new one.
          value_ = value;
          Change();
        }
      }
    }
    message.Result = 0;
    return;
  }
  inherited::WndProc(message);
}
