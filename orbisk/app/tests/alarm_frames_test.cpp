/*
 * Tests how the alarm frame turns an alarm mode and time into the state of its two pickers and
 * back. The first tests check the pure calculations by tables; the others put a real frame on a
 * shown form through TFrameForm, which fixes the frame's clock, and read the texts and enabled
 * states from the picker windows themselves.
 */
#include "orbisk/app/alarm_frames.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "test_times.h"
#include "vcl/forms.h"
#include "window_capture.h"
#include "window_watch.h"

namespace {

// The result lies strictly after the given time: 10:05:00 moves on to 10:10:00 instead of staying.
// The last row carries over into the next day, month and year.
TEST(AlarmFrame, NewAlarmsStartAtTheNextFullFiveMinutes) {
  struct Case {
    TDateTime now;
    const char* first;
  };
  const Case cases[] = {
      {At(2024, 5, 10, 10, 2, 30), "2024-05-10 10:05:00"},
      {At(2024, 5, 10, 10, 5, 0), "2024-05-10 10:10:00"},
      {At(2024, 12, 31, 23, 58, 0), "2025-01-01 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateText(NextFullFiveMinutes(c.now)), c.first);
}

TEST(AlarmFrame, FormatsThePickersByTheMode) {
  struct Case {
    int mode;
    bool dateEnabled;
    const wchar_t* dateFormat;
    bool timeEnabled;
    const wchar_t* timeFormat;
  };
  const Case cases[] = {
      {0, false, L"", false, L""},       {1, true, L"", true, L""},       {2, true, L"dd'.'MMMM", true, L""},
      {3, true, L"dd", true, L""},       {4, true, L"dddd", true, L""},   {5, false, L"", true, L""},
      {6, false, L"", true, L"mm'-'ss"},
  };
  for (const Case& c : cases) {
    // The separators come in as arguments, so the expected formats do not depend on the user's
    // locale. They appear in apostrophes, which a picker format takes as literal text.
    TAlarmPickerLayout layout = AlarmPickerLayout(c.mode, L'.', L'-');
    EXPECT_EQ(layout.DateEnabled, c.dateEnabled) << c.mode;
    EXPECT_EQ(layout.DateFormat, c.dateFormat) << c.mode;
    EXPECT_EQ(layout.TimeEnabled, c.timeEnabled) << c.mode;
    EXPECT_EQ(layout.TimeFormat, c.timeFormat) << c.mode;
  }
}

// Only the first character of the locale's separator is used. The zeroed buffer makes the result a
// null character if the call fails.
wchar_t LocaleSeparator(LCTYPE type) {
  wchar_t text[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 8);
  return text[0];
}

// An alarm frame on a shown form, with the frame's clock set.
struct TFrameForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TAlarmFrame* frame = nullptr;
  std::function<TDateTime()> previous;
  explicit TFrameForm(TDateTime now) {
    // The clock is set before the frame is created, because a new frame already shows a time
    // worked out from it. The former clock is kept for the destructor, so fixtures in one test can
    // nest.
    previous = SetAlarmFrameClock([now] { return now; });
    form->SetBounds(100, 100, 380, 80);
    frame = TAlarmFrame::Create(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(8, 8, 305, 21);
    form->Show();
    RunPendingMessages();
  }
  ~TFrameForm() { SetAlarmFrameClock(previous); }
  std::wstring Date() { return WindowText(frame->DatePicker()->Handle()); }
  std::wstring Time() { return WindowText(frame->TimePicker()->Handle()); }
  bool DateEnabled() { return IsWindowEnabled(frame->DatePicker()->Handle()) != FALSE; }
  bool TimeEnabled() { return IsWindowEnabled(frame->TimePicker()->Handle()) != FALSE; }
};

TEST(AlarmFrame, ShowsANewAlarmAtTheNextFullFiveMinutes) {
  TFrameForm f(At(2024, 5, 10, 10, 2, 30));
  EXPECT_EQ(f.frame->ModeComboBox()->ItemIndex(), 0);
  EXPECT_EQ(DateText(f.frame->TimePicker()->DateTime()), "2024-05-10 10:05:00");
  EXPECT_EQ(DateText(f.frame->DatePicker()->Date()), "2024-05-10 00:00:00");
  EXPECT_FALSE(f.DateEnabled());
  EXPECT_FALSE(f.TimeEnabled());

  TFrameForm late(At(2024, 12, 31, 23, 58, 0));
  // From 23:58 the next full five minutes are midnight, so the date picker has to move to the new
  // year as well.
  EXPECT_EQ(DateText(late.frame->DatePicker()->Date()), "2025-01-01 00:00:00");
  // A time alone has the day part zero, which TDateTime counts as 1899-12-30.
  EXPECT_EQ(DateText(late.frame->TimePicker()->Time()), "1899-12-30 00:00:00");
}

TEST(AlarmFrame, LoadsAnAlarmAndShowsItByItsMode) {
  TFrameForm f(At(2024, 5, 10, 10, 2, 30));
  const std::wstring date(1, LocaleSeparator(LOCALE_SDATE));
  const std::wstring time(1, LocaleSeparator(LOCALE_STIME));
  TObjectPtr<TStartNote> note(TStartNote::Create(nullptr, L"n"));
  note->SetAlarmTime(At(2024, 2, 29, 10, 5, 30));
  struct Case {
    int mode;
    std::wstring date;  // empty: disabled
    std::wstring time;
  };
  // The alarm is Thursday 2024-02-29 at 10:05:30, and each mode shows another part of it; mode 6
  // leaves only minutes and seconds, 05 and 30. Month and day names are expected in English.
  const Case cases[] = {
      {2, L"29" + date + L"February", L""},
      {3, L"29", L""},
      {4, L"Thursday", L""},
      {6, L"", L"05" + time + L"30"},
  };
  for (const Case& c : cases) {
    note->SetAlarmMode(c.mode);
    f.frame->LoadFrom(note.get());
    EXPECT_EQ(f.frame->ModeComboBox()->ItemIndex(), c.mode);
    EXPECT_EQ(f.DateEnabled(), !c.date.empty()) << c.mode;
    if (!c.date.empty()) EXPECT_EQ(f.Date(), c.date) << c.mode;
    EXPECT_TRUE(f.TimeEnabled()) << c.mode;
    // An empty time only means that the text is not compared; unlike the date, the time picker is
    // enabled in all these modes.
    if (!c.time.empty()) EXPECT_EQ(f.Time(), c.time) << c.mode;
  }
  // Daily: only the time; no alarm: neither, and the next full 5 minutes.
  note->SetAlarmMode(5);
  f.frame->LoadFrom(note.get());
  EXPECT_FALSE(f.DateEnabled());
  EXPECT_TRUE(f.TimeEnabled());
  note->SetAlarmMode(0);
  f.frame->LoadFrom(note.get());
  EXPECT_FALSE(f.DateEnabled());
  EXPECT_FALSE(f.TimeEnabled());
  // The note still holds 10:05:30 of 29 February, so 10:05:00 of 10 May shows that the frame took
  // the clock's 10:02:30 and not the note's time.
  EXPECT_EQ(DateText(f.frame->TimePicker()->DateTime()), "2024-05-10 10:05:00");
  SaveWindowScreenshot(f.form->Handle(), L"screenshots", L"alarm_frame");
}

TEST(AlarmFrame, StoresTheDateOfOnePickerWithTheTimeOfTheOther) {
  TFrameForm f(At(2024, 5, 10, 10, 2, 30));
  TObjectPtr<TStartNote> note(TStartNote::Create(nullptr, L"n"));
  f.frame->ModeComboBox()->SetItemIndex(1);
  // Each picker gets a part that must be dropped: the 23:00 here and the day in 2001 below. What
  // is stored is 2030-07-01 with 06:45:10.
  f.frame->DatePicker()->SetDateTime(At(2030, 7, 1, 23, 0, 0));
  f.frame->TimePicker()->SetDateTime(At(2001, 1, 1, 6, 45, 10));
  f.frame->SaveTo(note.get());
  EXPECT_EQ(note->AlarmMode(), 1);
  EXPECT_EQ(DateText(note->AlarmTime()), "2030-07-01 06:45:10");
}

}  // namespace
