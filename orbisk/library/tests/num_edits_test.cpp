/*
 * Tests the integer and float edits and the popup form as a user would meet them: focus, typed
 * characters, pasting and leaving the field. The form fixture holds the edit under test and a
 * second edit, and counts change events. The tests type, look at the raw text and its validity,
 * then move the focus away and look at the mended text. Text may be out of range while it is being
 * typed; the range is enforced on leaving, on pasting and in the setters.
 */
#include "orbisk/library/num_edits.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "orbisk/library/num_forms.h"
#include "vcl/clipboard.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

struct ChangeCounter {
  int changes = 0;
  void Changed(TObject*) { ++changes; }
};

// A form with the edit under test and a second edit that takes the focus
// when the test leaves the first.
template <class Edit>
struct EditForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  Edit* edit;
  TEdit* other;
  ChangeCounter counter;
  EditForm() {
    form->SetBounds(100, 100, 240, 100);
    edit = Edit::Create(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(8, 8, 100, 21);
    other = TEdit::Create(form.get());
    other->SetParent(form.get());
    other->SetBounds(8, 40, 100, 21);
    form->Show();
    RunPendingMessages();
    // Attached after the form has been shown, so changes made during set-up are not counted.
    edit->OnChange = MakeMethod<&ChangeCounter::Changed>(&counter);
  }
  void Focus() {
    edit->SetFocus();
    RunPendingMessages();
  }
  // Replaces the text by typing into the focused, wholly selected field.
  void Type(const std::wstring& keys) {
    Focus();
    // With everything selected, the first key replaces the old text and the rest are added behind
    // it.
    edit->SelectAll();
    // WM_CHAR carries finished characters, so the test does not depend on a keyboard layout. The
    // edit's key filter still sees each one.
    for (wchar_t key : keys) PostMessageW(edit->Handle(), WM_CHAR, key, 1);
    // An empty string means clearing the field: one backspace deletes the whole selection.
    if (keys.empty()) PostMessageW(edit->Handle(), WM_CHAR, VK_BACK, 1);
    RunPendingMessages();
  }
  void Leave() {
    // Moving the focus is what makes the edit under test check and reformat its text.
    other->SetFocus();
    RunPendingMessages();
  }
};

TEST(IntEdit, FixedLengthHexShowsLeadingZerosAndUpperCase) {
  EditForm<TVelmarIntEdit> f;
  // The limit has to be raised before the value is set, because the default range ends at 100 and
  // would clamp 255. It also fixes the length: 0xFFFFFF needs six hex digits.
  f.edit->SetMaxValue(0xFFFFFF);
  f.edit->SetBase(16);
  f.edit->SetOptions({vneFixLength});
  f.edit->SetValue(255);
  EXPECT_EQ(f.edit->Text(), L"0000FF");
  EXPECT_EQ(f.edit->MaxLength(), 6);
  f.Type(L"ff");
  // Typed letters turn into upper case at once, but zeros are added only when the field is left.
  EXPECT_EQ(f.edit->Text(), L"FF");
  EXPECT_EQ(f.edit->Value(), 255);
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"0000FF");
}

TEST(IntEdit, FixedLengthLeavesRoomForTheSign) {
  EditForm<TVelmarIntEdit> f;
  // The longest text is now "-100", four characters. One is reserved for the sign, so numbers are
  // padded to three digits.
  f.edit->SetMinValue(-100);
  f.edit->SetOptions({vneFixLength});
  f.edit->SetValue(5);
  EXPECT_EQ(f.edit->Text(), L"005");
  f.edit->SetValue(-5);
  EXPECT_EQ(f.edit->Text(), L"-005");
  f.edit->SetValue(-500);  // clamped
  EXPECT_EQ(f.edit->Text(), L"-100");
}

TEST(IntEdit, ReportsOnlyValidTextsAndMendsTheRestOnLeaving) {
  EditForm<TVelmarIntEdit> f;
  EXPECT_EQ(f.edit->Text(), L"0");
  f.Type(L"15");
  EXPECT_EQ(f.counter.changes, 2);  // "1" and "15" are valid
  f.counter.changes = 0;
  PostMessageW(f.edit->Handle(), WM_CHAR, L'0', 1);
  RunPendingMessages();
  EXPECT_EQ(f.edit->Text(), L"150");
  EXPECT_EQ(f.counter.changes, 0) << "150 lies outside 0..100";
  // Leaving clamps 150 to 100. That is a new value, so it is reported once.
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"100");
  EXPECT_EQ(f.counter.changes, 1);
  f.counter.changes = 0;
  f.Type(L"42");
  EXPECT_EQ(f.counter.changes, 2);  // "4", then "42"
  f.Leave();
  EXPECT_EQ(f.counter.changes, 2) << "a valid text is not reported again";
  // Keys that cannot belong to the number are dropped.
  f.Type(L"7x-");
  // The minus is refused because the range starts at 0, and x is no decimal digit.
  EXPECT_EQ(f.edit->Text(), L"7");
  EXPECT_TRUE(f.edit->Modified());
}

TEST(IntEdit, EmptyTextStandsForTheEmptyValueWhenAllowed) {
  EditForm<TVelmarIntEdit> f;
  f.edit->SetMinValue(1);
  f.edit->SetMaxValue(10);
  f.edit->SetOptions({vneEmptyAllowed});
  f.Type(L"");
  EXPECT_EQ(f.edit->Text(), L"");
  EXPECT_TRUE(f.edit->IsValid());
  // Zero lies outside 1 to 10, so the empty text stands for the minimum, 1.
  EXPECT_EQ(f.edit->Value(), 1);
  EXPECT_TRUE(f.edit->IsEmptyValue());
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"");

  f.edit->SetOptions({});
  // Taking the option away makes the empty text invalid, and the setter writes out the value
  // straight away without waiting for the focus to leave.
  EXPECT_EQ(f.edit->Text(), L"1");
  f.Type(L"");
  EXPECT_FALSE(f.edit->IsValid());
  f.counter.changes = 0;
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"1");
  EXPECT_EQ(f.counter.changes, 1);
}

TEST(IntEdit, SpecialCharacterOnlyIntoAnEmptyOrSelectedField) {
  EditForm<TVelmarIntEdit> f;
  f.edit->SetOptions({vneSpecialAllowed});
  f.Type(L"5*");
  // The star arrives behind the 5 with nothing selected, so it is dropped. Alone, it replaces the
  // selected text and is accepted.
  EXPECT_EQ(f.edit->Text(), L"5");
  f.Type(L"*");
  EXPECT_EQ(f.edit->Text(), L"*");
  EXPECT_TRUE(f.edit->IsValid());
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"*");
  f.edit->SetSpecialChar(L'?');
  // Since the field is showing the special character, changing that character rewrites the text.
  EXPECT_EQ(f.edit->Text(), L"?");
  f.edit->SetOptions({});
  EXPECT_EQ(f.edit->Text(), L"0");
}

TEST(IntEdit, PastedTextIsMendedAtOnce) {
  EditForm<TVelmarIntEdit> f;
  ASSERT_TRUE(Clipboard()->SetAsText(L"12x"));
  f.Focus();
  f.edit->SelectAll();
  // Sent instead of posted, so the paste and the mending are finished before the text is read.
  SendMessageW(f.edit->Handle(), WM_PASTE, 0, 0);
  // Mending keeps the valid beginning of the text. The second paste, 250, is a valid number but is
  // clamped to the limit of 100.
  EXPECT_EQ(f.edit->Text(), L"12");
  ASSERT_TRUE(Clipboard()->SetAsText(L"250"));
  f.edit->SelectAll();
  SendMessageW(f.edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(f.edit->Text(), L"100");
}

TEST(NumEdits, SettersClampBaseDigitsAndTheRange) {
  EditForm<TVelmarIntEdit> f;
  f.edit->SetValue(10);
  f.edit->SetBase(1);
  // Bases are held between 2 and 16, and each change rewrites the same value: 10 shows as 1010 in
  // base 2 and as A in base 16.
  EXPECT_EQ(f.edit->Base(), 2);
  EXPECT_EQ(f.edit->Text(), L"1010");
  f.edit->SetBase(20);
  EXPECT_EQ(f.edit->Base(), 16);
  EXPECT_EQ(f.edit->Text(), L"A");
  f.edit->SetMaxValue(-5);  // moves the minimum down with it
  EXPECT_EQ(f.edit->MinValue(), -5);
  EXPECT_EQ(f.edit->Text(), L"-5");
  f.edit->SetMinValue(INT_MIN);
  f.edit->SetMaxValue(INT_MAX);
  f.edit->SetBase(10);
  f.Type(L"99999999999");
  // The number does not fit 32 bits. Typing is not cut short; the text stays as it is and is
  // merely invalid.
  EXPECT_EQ(f.edit->Text(), L"99999999999");
  EXPECT_FALSE(f.edit->IsValid());

  EditForm<TVelmarFloatEdit> g;
  EXPECT_EQ(g.edit->Text(), L"0.00");
  EXPECT_EQ(g.edit->MaxLength(), 17);
  g.edit->SetDigits(12);
  EXPECT_EQ(g.edit->Digits(), 10);
  g.edit->SetDigits(-1);
  EXPECT_EQ(g.edit->Digits(), 0);
  EXPECT_EQ(g.edit->Text(), L"0");
}

TEST(FloatEdit, TypesWithTheDecimalSeparatorAndMendsOnLeaving) {
  // FormatSettings is global, so it is saved here and put back at the end. Otherwise later tests
  // would work with the comma.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = L',';
  EditForm<TVelmarFloatEdit> f;
  f.edit->SetMinValue(-10);
  f.edit->SetMaxValue(10);
  f.Type(L"-2.5");  // "." is dropped
  // Dropping the point leaves -25, which is below the minimum of -10 and still stays visible while
  // the field has the focus.
  EXPECT_EQ(f.edit->Text(), L"-25");
  f.Type(L"-2,5");
  EXPECT_EQ(f.edit->Value(), -2.5);
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"-2,50");
  f.Type(L"12");
  f.Leave();
  EXPECT_EQ(f.edit->Text(), L"10,00");
  FormatSettings = saved;
}

TEST(NumEdits, CaptionLeavesItsMarginAndIsDrawnInTheField) {
  EditForm<TVelmarIntEdit> f;
  f.edit->SetValue(42);
  f.edit->SetCaption(L"px");
  f.edit->SetCaptionAlignment(vcaRight);
  const LRESULT margins = SendMessageW(f.edit->Handle(), EM_GETMARGINS, 0, 0);
  // The low word is the left margin and the high word the right one. Only the side with the
  // caption is widened.
  EXPECT_EQ(LOWORD(margins), 0);
  EXPECT_GT(HIWORD(margins), 2);
  f.edit->SetCaptionAlignment(vcaLeft);
  EXPECT_GT(LOWORD(SendMessageW(f.edit->Handle(), EM_GETMARGINS, 0, 0)), 2);
  SaveWindowScreenshot(f.form->Handle(), L"screenshots", L"num_edit_caption");
}

struct EditFormEvents {
  // Stays at -1 when nothing was reported, which cannot be confused with the 40 typed in the test.
  int reported = -1;
  void Report(TObject* sender) { reported = static_cast<TVelmarIntEditForm*>(sender)->IntEdit()->Value(); }
};

TEST(NumEditForm, EnterReportsAndClosesEscapeOnlyCloses) {
  for (WORD key : {VK_RETURN, VK_ESCAPE}) {
    EditFormEvents events;
    TVelmarIntEditForm* popup = TVelmarIntEditForm::Create(nullptr);
    // The form frees itself on closing, so popup must not be used after that. The saved window
    // handle is what the final check asks about.
    HWND window = popup->Handle();
    popup->OnEditChange = MakeMethod<&EditFormEvents::Report>(&events);
    popup->IntEdit()->SetWidth(50);
    popup->SetLeft(300);
    popup->SetTop(300);
    popup->Show();
    RunPendingMessages();
    EXPECT_EQ(popup->ClientWidth(), 50);
    EXPECT_EQ(popup->ClientHeight(), popup->IntEdit()->Height());
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);
    HWND edit = popup->IntEdit()->Handle();
    EXPECT_EQ(GetFocus(), edit);
    PostMessageW(edit, WM_CHAR, L'4', 1);
    PostMessageW(edit, WM_CHAR, L'0', 1);
    PostMessageW(edit, WM_KEYDOWN, key, 1);
    RunPendingMessages();
    RunPendingMessages();
    EXPECT_FALSE(IsWindow(window)) << "the form frees itself once closed";
    EXPECT_EQ(events.reported, key == VK_RETURN ? 40 : -1);
  }
}

TEST(NumEditForm, ClosesWhenItLosesTheActivation) {
  TObjectPtr<TForm> owner(TForm::Create(nullptr));
  owner->SetBounds(50, 50, 100, 100);
  owner->Show();
  TVelmarIntEditForm* popup = TVelmarIntEditForm::Create(nullptr);
  HWND window = popup->Handle();
  popup->Show();
  RunPendingMessages();
  // Activating another window is enough to close the popup, without any key.
  SetActiveWindow(owner->Handle());
  RunPendingMessages();
  RunPendingMessages();
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
