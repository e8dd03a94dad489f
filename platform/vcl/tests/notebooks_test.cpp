/*
 * Exercises a notebook that shows one of its pages at a time, and a cursor guard bound to a scope.
 * The fixture builds a form with three pages and counts page changes; the tests then switch pages
 * and compare the index, the count and the state of the real windows.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

#include "vcl/forms.h"
#include "vcl/hourglass_cursors.h"
#include "vcl/notebooks.h"
#include "vcl/std_controls.h"

namespace {

class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(TForm::Create(nullptr));
    form->SetBounds(0, 0, 300, 200);
    notebook = TNotebook::Create(form.get());
    notebook->SetParent(form.get());
    notebook->SetBounds(10, 10, 200, 120);
    for (const wchar_t* caption : {L"General", L"Tray", L"Items"}) notebook->AddPage(caption);
    // Attached after the pages are added, so the count starts with the switches a test makes.
    notebook->OnPageChanged = MakeMethod<&NotebookTest::PageChanged>(this);
  }
  void PageChanged(TObject*) { ++changes; }

  TObjectPtr<TForm> form;
  TNotebook* notebook = nullptr;
  int changes = 0;
};

TEST_F(NotebookTest, ShowsOnePageAtATimeFillingTheNotebook) {
  // IsWindowVisible also asks the parent windows, so the form has to be shown first.
  form->Show();
  ASSERT_EQ(notebook->PageCount(), 3);
  EXPECT_EQ(notebook->PageIndex(), 0);
  EXPECT_EQ(notebook->ActivePage(), L"General");
  EXPECT_TRUE(IsWindowVisible(notebook->Pages(0)->Handle()));
  EXPECT_FALSE(IsWindowVisible(notebook->Pages(1)->Handle()));
  RECT client;
  GetClientRect(notebook->Pages(0)->Handle(), &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 120);

  notebook->SetPageIndex(2);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(IsWindowVisible(notebook->Pages(0)->Handle()));
  EXPECT_TRUE(IsWindowVisible(notebook->Pages(2)->Handle()));
  GetClientRect(notebook->Pages(2)->Handle(), &client);
  EXPECT_EQ(client.right, 200);

  // Out of range and the current page change nothing.
  for (int index : {-1, 3, 2}) notebook->SetPageIndex(index);
  EXPECT_EQ(notebook->PageIndex(), 2);
  EXPECT_EQ(changes, 1);

  // The caption matches in any case; an unknown one leaves the current page showing.
  notebook->SetActivePage(L"tray");
  EXPECT_EQ(notebook->PageIndex(), 1);
  notebook->SetActivePage(L"missing");
  EXPECT_EQ(notebook->PageIndex(), 1);
}

TEST_F(NotebookTest, PagesCarryTheirControlsAndGoWithTheNotebook) {
  TCheckBox* check = TCheckBox::Create(form.get());
  check->SetParent(notebook->Pages(1));
  form->Show();
  EXPECT_FALSE(IsWindowVisible(check->Handle()));
  notebook->SetPageIndex(1);
  EXPECT_TRUE(IsWindowVisible(check->Handle()));
  EXPECT_EQ(notebook->Pages(1)->Notebook(), notebook);
  // Taken before Free, because the page object can't be asked for its handle afterwards.
  HWND page = notebook->Pages(1)->Handle();
  notebook->Free();
  EXPECT_FALSE(IsWindow(page));
}

TEST(HourGlassCursor, ShowsWhileTheScopeLastsAlsoWhenItFails) {
  Screen.SetCursor(crHandPoint);
  try {
    // The destructor runs during unwinding and puts back the cursor that was set before, not the
    // default one.
    THourGlassCursor hourGlass;
    EXPECT_EQ(Screen.Cursor(), crHourGlass);
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Screen.Cursor(), crHandPoint);
  // Screen is shared by the whole process, so later tests would inherit the hand.
  Screen.SetCursor(crDefault);
}

}  // namespace
