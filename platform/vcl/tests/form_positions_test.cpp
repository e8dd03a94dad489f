/*
 * Checks where poMainFormCenter puts a form when it is shown, with a form as owner and with an
 * owner that is not a form.
 */
#include <gtest/gtest.h>

#include "vcl/forms.h"

namespace {

TEST(FormPosition, CentresOnTheOwnerFormOrWithoutOneOnTheScreen) {
  TObjectPtr<TForm> owner(TForm::Create(nullptr));
  owner->SetBounds(100, 100, 400, 300);
  TForm* onOwner = TForm::Create(owner.get());
  onOwner->SetBounds(0, 0, 200, 100);
  onOwner->Position = poMainFormCenter;
  onOwner->Show();
  // Left is 100 + (400 - 200) / 2 = 200, and top is 100 + (300 - 100) / 2 = 200.
  EXPECT_EQ(onOwner->Left(), 200);
  EXPECT_EQ(onOwner->Top(), 200);

  TObjectPtr<TComponent> component(TComponent::Create(nullptr));
  TForm* alone = TForm::Create(component.get());
  alone->SetBounds(0, 0, 200, 100);
  alone->Position = poMainFormCenter;
  alone->Show();
  TRect area = Screen.WorkAreaRect();
  EXPECT_EQ(alone->Left(), area.Left + (area.Width() - 200) / 2);
  EXPECT_EQ(alone->Top(), area.Top + (area.Height() - 100) / 2);
}

}  // namespace
