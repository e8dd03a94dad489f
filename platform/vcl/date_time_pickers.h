// The date and time picker of the class library: the system's
// SysDateTimePick32 control under the C++ class name, showing a date (with
// a drop-down calendar or up-down buttons) or a time (up-down buttons).
// The value is kept by the control object and mirrored into the window
// while there is one.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/controls.h"
#include "vcl/date_time.h"

VCL_ENUM(TDateTimeKind, dtkDate, dtkTime);
VCL_ENUM(TDTDateMode, dmComboBox, dmUpDown);

// The picker's value as the system's time record, and back (milliseconds
// dropped; the weekday filled in).
SYSTEMTIME DateTimeToSystemTime(TDateTime value);
TDateTime SystemTimeToDateTime(const SYSTEMTIME& time);

class TDateTimePicker : public TWinControl {
  VCL_CLASS(TDateTimePicker, TWinControl)
 public:
  // 186 x 21, a tab stop, window colour; a date with a drop-down calendar,
  // the value now.
  explicit TDateTimePicker(TComponent* owner);

  TDateTime DateTime() const { return value_; }
  void SetDateTime(TDateTime value);
  // The date part (the time of day kept) and the time part (the date kept).
  TDateTime Date() const;
  void SetDate(TDateTime date);
  TDateTime Time() const;
  void SetTime(TDateTime time);

  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind kind);
  TDTDateMode DateMode() const { return dateMode_; }
  void SetDateMode(TDTDateMode mode);
  // The display picture in the system's picture letters ("dd", "MMMM",
  // "dddd", "HH", "mm", "ss"; text in single quotes); empty: the system's
  // short date or time format by the kind.
  const std::wstring& Format() const { return format_; }
  void SetFormat(const std::wstring& format);

  // After the user changed the value in the window.
  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TDateTimePicker>& p) {
    p.Property("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode).Default(dmComboBox);
    p.Property("Format", &TDateTimePicker::Format, &TDateTimePicker::SetFormat);
    p.Property("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind).Default(dtkDate);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Change();

 private:
  void SendValue();
  void SendFormat();

  TDateTime value_;
  TDateTimeKind kind_ = dtkDate;
  TDTDateMode dateMode_ = dmComboBox;
  std::wstring format_;
};
