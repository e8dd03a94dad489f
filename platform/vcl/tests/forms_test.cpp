#include <gtest/gtest.h>

#include <windows.h>

#include "vcl/forms.h"

namespace {

TEST(Form, KeepsItsBoundsWithoutAndWithAWindow) {
  TForm form(nullptr);
  form.SetBounds(10, 20, 300, 200);
  EXPECT_EQ(form.ClientWidth(), 300);  // no window yet: no frame
  HWND window = form.Handle();
  ASSERT_NE(window, nullptr);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 300);
  form.SetClientWidth(250);
  form.SetClientHeight(150);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 250);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_EQ(form.ClientWidth(), 250);
  form.SetLeft(40);
  EXPECT_EQ(form.Left(), 40);
  EXPECT_EQ(form.Top(), 20);
}

TEST(Form, IsFreedWithItsOwner) {
  TComponent* owner = TComponent::Create(nullptr);
  TForm* form = TForm::Create(owner);
  HWND window = form->Handle();
  EXPECT_TRUE(IsWindow(window));
  owner->Free();
  EXPECT_FALSE(IsWindow(window));
}

TEST(Screen, ListsMonitorsWithWorkAreasInsideThem) {
  std::vector<TMonitor> monitors = Screen.Monitors();
  ASSERT_FALSE(monitors.empty());
  const TRect& bounds = monitors[0].BoundsRect();
  const TRect& work = monitors[0].WorkareaRect();
  EXPECT_GT(bounds.Width(), 0);
  EXPECT_GE(work.Left, bounds.Left);
  EXPECT_LE(work.Right, bounds.Right);
  TRect primary = Screen.WorkAreaRect();
  EXPECT_GT(primary.Width(), 0);
}

}  // namespace
