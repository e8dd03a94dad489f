/*
 * Types into a real memo by posting key messages and checks the text, lines, length limit and tab
 * handling that result. TMemoForm places an edit after the memo so that a tab has somewhere to go.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

// A memo and an edit after it on a shown form.
struct TMemoForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TMemo* memo;
  TEdit* next;
  TMemoForm() {
    form->SetBounds(100, 100, 300, 200);
    memo = TMemo::Create(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(8, 8, 200, 100);
    next = TEdit::Create(form.get());
    next->SetParent(form.get());
    next->SetBounds(8, 120, 200, 21);
    form->Show();
    // Type posts to whichever window has the focus, so the memo must have it first.
    memo->SetFocus();
    RunPendingMessages();
  }
  // Keys as typed: the key goes through the library's key handling, and
  // its character comes from the key's translation.
  void Type(const std::wstring& keys) {
    for (wchar_t c : keys) {
      // The low byte is the virtual key. The shift state in the high byte is dropped, so only
      // characters typed without Shift come out right.
      UINT key = LOBYTE(VkKeyScanW(c));
      PostMessageW(GetFocus(), WM_KEYDOWN, key, MAKELPARAM(1, MapVirtualKeyW(key, MAPVK_VK_TO_VSC)));
      // Pumped after each key, so that a tab has moved the focus before the next key looks for its
      // target.
      RunPendingMessages();
    }
  }
};

TEST(Memo, HoldsLinesThatFollowTyping) {
  TMemoForm f;
  f.Type(L"ab\rc");
  EXPECT_EQ(f.memo->Text(), L"ab\r\nc");
  ASSERT_EQ(f.memo->Lines()->Count(), 2);
  EXPECT_EQ(f.memo->Lines()->Get(1), L"c");
  f.memo->Lines()->Add(L"d");
  // The added line first ends the unfinished "c" and then gets a line break of its own.
  EXPECT_EQ(f.memo->Text(), L"ab\r\nc\r\nd\r\n");
  f.memo->SetText(L"one\r\ntwo");
  EXPECT_EQ(f.memo->Lines()->Count(), 2);
  EXPECT_EQ(f.memo->Lines()->Get(0), L"one");
  EXPECT_NE(GetWindowLongW(f.memo->Handle(), GWL_STYLE) & ES_MULTILINE, 0);
}

TEST(Memo, KeepsATextSetBeforeItsWindowAsItIs) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TMemo* memo = TMemo::Create(form.get());
  memo->SetParent(form.get());
  memo->SetText(L"one\r\ntwo");
  memo->SetScrollBars(ssVertical);
  // Asking for the handle makes the window, which has to take over the text and scroll bars set
  // before.
  ASSERT_NE(memo->Handle(), nullptr);
  wchar_t shown[32] = {};
  GetWindowTextW(memo->Handle(), shown, 32);
  EXPECT_STREQ(shown, L"one\r\ntwo");
  EXPECT_EQ(memo->Text(), L"one\r\ntwo");
}

TEST(Memo, TakesNoMoreThanMaxLengthTypedCharacters) {
  TMemoForm f;
  f.memo->SetMaxLength(5);
  f.Type(L"abcdefg");
  // Seven keys are typed and the last two are refused.
  EXPECT_EQ(f.memo->Text(), L"abcde");
}

TEST(Memo, TypesATabOnlyWhenItWantsTabs) {
  TMemoForm f;
  f.Type(L"a\tb");
  // The tab moved the focus on: "b" went to the next edit.
  EXPECT_EQ(f.memo->Text(), L"a");
  EXPECT_EQ(f.next->Text(), L"b");
  // From now on the memo keeps the tab as a character, and the focus stays where it is.
  f.memo->SetWantTabs(true);
  f.memo->SetFocus();
  RunPendingMessages();
  f.Type(L"\tc");
  EXPECT_EQ(f.memo->Text(), L"a\tc");
}

}  // namespace
