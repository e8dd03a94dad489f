/*
 * Checks the date-time picker on two levels: the conversion between TDateTime and SYSTEMTIME, and
 * what a live window shows and reports. The window tests share a fixture that shows a form with
 * one picker set to 2024-02-29 10:05:30 and counts its OnChange calls. Values set by code must
 * leave that count at zero, while a key press by the user must raise it.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "vcl/date_time_pickers.h"
#include "vcl/forms.h"
#include "window_capture.h"
#include "window_watch.h"

namespace {

TEST(DateTimePicker, ConvertsValuesToAndFromTheSystemTimeRecord) {
  struct Case {
    int year, month, day, hour, minute, second;
    WORD weekday;
  };
  const Case cases[] = {
      {2024, 2, 29, 10, 5, 30, 4},   // a Thursday
      {1899, 12, 30, 0, 0, 0, 6},    // day 0, a Saturday
      {1899, 12, 29, 18, 0, 0, 5},   // before day 0: the time counts backwards
      {2023, 12, 31, 23, 59, 59, 0},
  };
  for (const Case& c : cases) {
    TDateTime date = EncodeDate(c.year, c.month, c.day);
    TDateTime time = EncodeTime(c.hour, c.minute, c.second, 0);
    // Before day 0 the time is subtracted: 1899-12-29 18:00 is -1 - 0.75 = -1.75.
    TDateTime value = date.Value >= 0 ? date.Value + time.Value : date.Value - time.Value;
    SYSTEMTIME st = DateTimeToSystemTime(value);
    EXPECT_EQ(st.wYear, c.year);
    EXPECT_EQ(st.wMonth, c.month);
    EXPECT_EQ(st.wDay, c.day);
    EXPECT_EQ(st.wHour, c.hour);
    EXPECT_EQ(st.wMinute, c.minute);
    EXPECT_EQ(st.wSecond, c.second);
    // wDayOfWeek counts from Sunday as 0, so the Thursday in the table is 4.
    EXPECT_EQ(st.wDayOfWeek, c.weekday) << c.year << "-" << c.month << "-" << c.day;
    // The tolerance is in days; 1e-9 of a day is less than a tenth of a millisecond.
    EXPECT_NEAR(SystemTimeToDateTime(st).Value, value.Value, 1e-9);
  }
}

// The form owns the picker, hence the plain pointer. OnChange is bound to this object's address,
// so the fixture must not be copied or moved.
struct TPickerForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TDateTimePicker* picker;
  int changes = 0;
  void Changed(TObject*) { ++changes; }
  TPickerForm() {
    form->SetBounds(100, 100, 300, 120);
    picker = TDateTimePicker::Create(form.get());
    picker->SetParent(form.get());
    picker->SetBounds(10, 10, 186, 21);
    picker->OnChange = MakeMethod<&TPickerForm::Changed>(this);
    // OnChange is already attached here, so a call caused by setting the value from code would be
    // counted.
    picker->SetDateTime(EncodeDate(2024, 2, 29).Value + EncodeTime(10, 5, 30, 0).Value);
    form->Show();
    RunPendingMessages();
  }
  // Asks for the handle at each call, because a change of kind replaces the window and an old
  // handle would be dead.
  std::wstring Shown() { return WindowText(picker->Handle()); }
};

TEST(DateTimePicker, ShowsItsValueInTheFormatGiven) {
  TPickerForm f;
  struct Case {
    TDateTimeKind kind;
    const wchar_t* format;
    const wchar_t* shown;
  };
  // These are the control's own pictures, where "mm" is the minute and "MM" the month, unlike the
  // patterns of FormatDateTime. The names are expected in English.
  const Case cases[] = {
      {dtkDate, L"dd'/'MMMM", L"29/February"},
      {dtkDate, L"dd", L"29"},
      {dtkDate, L"dddd", L"Thursday"},
      {dtkTime, L"mm':'ss", L"05:30"},
      {dtkTime, L"HH'h'", L"10h"},
  };
  for (const Case& c : cases) {
    f.picker->SetKind(c.kind);
    f.picker->SetFormat(c.format);
    EXPECT_EQ(f.Shown(), c.shown) << c.format;
  }
  // No format: the system's short date, or its time format.
  SYSTEMTIME st = DateTimeToSystemTime(f.picker->DateTime());
  wchar_t system[100];
  f.picker->SetFormat(L"");
  f.picker->SetKind(dtkDate);
  // The expected text comes from the system with the same SYSTEMTIME, so this part holds under
  // other locales too.
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, system, 100);
  EXPECT_EQ(f.Shown(), system);
  f.picker->SetKind(dtkTime);
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, system, 100);
  EXPECT_EQ(f.Shown(), system);
  // The window came anew with each kind; the value stayed.
  EXPECT_NEAR(f.picker->DateTime().Value, EncodeDate(2024, 2, 29).Value + EncodeTime(10, 5, 30, 0).Value, 1e-9);
  EXPECT_EQ(f.changes, 0);
}

TEST(DateTimePicker, SetsTheDateAndTheTimeApart) {
  TPickerForm f;
  f.picker->SetDate(EncodeDate(2025, 1, 1));
  f.picker->SetTime(EncodeTime(0, 0, 1, 0).Value + 3.0);  // the date part is dropped
  EXPECT_NEAR(f.picker->DateTime().Value, EncodeDate(2025, 1, 1).Value + EncodeTime(0, 0, 1, 0).Value, 1e-9);
  EXPECT_NEAR(f.picker->Date().Value, EncodeDate(2025, 1, 1).Value, 1e-9);
  EXPECT_NEAR(f.picker->Time().Value, EncodeTime(0, 0, 1, 0).Value, 1e-9);
  SYSTEMTIME st{};
  ASSERT_EQ(SendMessageW(f.picker->Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
  EXPECT_EQ(st.wYear, 2025);
  EXPECT_EQ(st.wSecond, 1);
}

TEST(DateTimePicker, TellsOfAChangeTheUserMade) {
  TPickerForm f;
  f.picker->SetKind(dtkTime);
  f.picker->SetFormat(L"HH':'mm");
  f.picker->SetFocus();
  // The fields get their places when painted.
  UpdateWindow(f.picker->Handle());
  // A click on the first field (the hour) selects it; the up key counts
  // it up by one.
  SendMessageW(f.picker->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 10));
  SendMessageW(f.picker->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(6, 10));
  SendMessageW(f.picker->Handle(), WM_KEYDOWN, VK_UP, 0);
  RunPendingMessages();
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.Shown(), L"11:05");
  // The format hides the seconds, yet the 30 seconds and the date must outlast the change of the
  // hour.
  EXPECT_NEAR(f.picker->DateTime().Value, EncodeDate(2024, 2, 29).Value + EncodeTime(11, 5, 30, 0).Value, 1e-9);
}

}  // namespace
