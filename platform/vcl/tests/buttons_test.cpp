/*
 * Drives real buttons on a form with posted keys and BM_CLICK messages, then reads the outcome
 * from the form's modal result, the controls' state and the native windows. Messages are pumped
 * after each step, because posted keys and painting take effect only once the queue runs.
 */
#include "vcl/buttons.h"

#include <gtest/gtest.h>

#include <vector>

#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

struct Clicks {
  std::vector<int> tags;
  // The sender is cast without a check, so this handler may be attached to components only.
  void Clicked(TObject* sender) { tags.push_back(static_cast<TComponent*>(sender)->Tag); }
};

TEST(Button, EnterAndEscapeClickTheDefaultAndTheCancelButton) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TEdit* edit = TEdit::Create(form.get());
  edit->SetParent(form.get());
  TButton* ok = TButton::Create(form.get());
  ok->SetParent(form.get());
  ok->SetBounds(10, 40, 75, 25);
  ok->ModalResult = mrOk;
  ok->SetDefault(true);
  TButton* cancel = TButton::Create(form.get());
  cancel->SetParent(form.get());
  cancel->SetBounds(90, 40, 75, 25);
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;
  form->Show();
  edit->SetFocus();
  RunPendingMessages();
  EXPECT_TRUE(GetWindowLongW(ok->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
  // The key is posted, not sent, so that it passes through the message loop, and it goes to the
  // edit to show that the buttons react without having the focus.
  PostMessageW(edit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
  RunPendingMessages();
  EXPECT_EQ(form->ModalResult(), mrOk);
  PostMessageW(edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  RunPendingMessages();
  EXPECT_EQ(form->ModalResult(), mrCancel);
  // Clearing the result makes sure that the mrOk below comes from the click.
  form->SetModalResult(mrNone);
  SendMessageW(ok->Handle(), BM_CLICK, 0, 0);
  RunPendingMessages();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST(RadioButton, CheckingOneUnchecksItsNeighboursInTheGroup) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TGroupBox* group = TGroupBox::Create(form.get());
  group->SetParent(form.get());
  group->SetCaption(L"Choice");
  Clicks clicks;
  TRadioButton* radios[3];
  for (int i = 0; i < 3; ++i) {
    radios[i] = TRadioButton::Create(form.get());
    // The form owns the radio buttons and frees them, but the parent decides which of them exclude
    // each other.
    radios[i]->SetParent(group);
    radios[i]->SetBounds(8, 16 + 20 * i, 100, 17);
    radios[i]->Tag = i;
    radios[i]->OnClick = MakeMethod<&Clicks::Clicked>(&clicks);
  }
  TRadioButton* outside = TRadioButton::Create(form.get());
  outside->SetParent(form.get());
  outside->SetTop(120);
  outside->SetChecked(true);
  form->Show();
  RunPendingMessages();
  wchar_t caption[16] = {};
  GetWindowTextW(group->Handle(), caption, 16);
  EXPECT_STREQ(caption, L"Choice");
  EXPECT_EQ(GetParent(radios[0]->Handle()), group->Handle());
  radios[0]->SetChecked(true);
  SendMessageW(radios[2]->Handle(), BM_CLICK, 0, 0);
  RunPendingMessages();
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_EQ(SendMessageW(radios[2]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(radios[0]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(outside->Checked()) << "a radio button of another parent stays";
  // Checking from code fires OnClick as a user's click does, which gives 0 and then 2. Radio 0
  // losing its check adds no entry.
  EXPECT_EQ(clicks.tags, (std::vector<int>{0, 2}));
  // The group box paints its inside in its colour.
  EXPECT_EQ(WindowPixel(group->Handle(), 150, 90), static_cast<COLORREF>(ColorToRGB(clBtnFace)));
}

}  // namespace
