/*
 * Exercises several controls through real windows, and the redirection of registry roots. The
 * control tests set properties, then ask the window itself by messages, styles or pixels, so that
 * a property and its window cannot drift apart unnoticed. Tests of painting and alignment show the
 * form and run the pending messages first, since sizes and pixels are only settled after that. The
 * registry test works below a key of the current user and deletes it at the end.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "vcl/extra_controls.h"
#include "vcl/forms.h"
#include "vcl/registry.h"
#include "vcl/scrolling_controls.h"
#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

TEST(ProgressBar, KeepsItsPositionWithinItsRangeInTheWindow) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TProgressBar* bar = TProgressBar::Create(form.get());
  bar->SetParent(form.get());
  bar->SetPosition(150);
  // The range ends at 100 by default, so 150 is cut to that.
  EXPECT_EQ(bar->Position(), 100);
  HWND window = bar->Handle();
  EXPECT_EQ(SendMessageW(window, PBM_GETPOS, 0, 0), 100);
  // With FALSE as its wParam, PBM_GETRANGE returns the upper limit.
  EXPECT_EQ(SendMessageW(window, PBM_GETRANGE, FALSE, 0), 100);
  bar->SetPosition(42);
  EXPECT_EQ(SendMessageW(window, PBM_GETPOS, 0, 0), 42);
  // Lowering the maximum pulls the position along, from 42 to 20.
  bar->SetMax(20);
  EXPECT_EQ(bar->Position(), 20);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), 0);
}

TEST(Memo, ShowsItsLinesInAMultiLineWindow) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TMemo* memo = TMemo::Create(form.get());
  memo->SetParent(form.get());
  memo->Lines()->Add(L"USER LICENSE AGREEMENT");
  memo->SetScrollBars(ssVertical);
  memo->SetReadOnly(true);
  HWND window = memo->Handle();
  memo->Lines()->Add(L"for ORBISK");
  EXPECT_EQ(memo->Text(), L"USER LICENSE AGREEMENT\r\nfor ORBISK\r\n");
  // Each line ends in a line break, so the window counts an empty third line after the last one.
  EXPECT_EQ(SendMessageW(window, EM_GETLINECOUNT, 0, 0), 3);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_NE(style & ES_MULTILINE, 0);
  EXPECT_NE(style & WS_VSCROLL, 0);
  EXPECT_NE(style & ES_READONLY, 0);
  // A new window keeps the lines.
  memo->SetWordWrap(false);
  EXPECT_NE(memo->Handle(), nullptr);
  EXPECT_EQ(memo->Text(), L"USER LICENSE AGREEMENT\r\nfor ORBISK\r\n");
}

// Fills the box with red at each paint, so that a pixel can prove the drawing reached the screen.
// The cast requires that the sender is a paint box.
class TPaintCount {
 public:
  int paints = 0;
  void Painted(TObject* sender) {
    ++paints;
    auto* box = static_cast<TPaintBox*>(sender);
    box->Canvas()->Brush()->SetColor(clRed);
    box->Canvas()->FillRect(box->ClientRect());
  }
};

TEST(PanelAndPaintBox, PaintTheirInsides) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(60, 60, 300, 200);
  TPanel* panel = TPanel::Create(form.get());
  panel->SetParent(form.get());
  panel->SetAlign(alBottom);
  panel->SetHeight(40);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  panel->SetCaption(L"panel");
  TPaintBox* box = TPaintBox::Create(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 30, 30);
  TPaintCount count;
  box->OnPaint = MakeMethod<&TPaintCount::Painted>(&count);
  form->Show();
  RunPendingMessages();
  EXPECT_EQ(panel->Top(), form->ClientHeight() - 40);
  EXPECT_EQ(panel->Width(), form->ClientWidth());
  // The system decides how often it asks for painting, so only "at least once" can be expected.
  EXPECT_GT(count.paints, 0);
  // The point lies inside the box, which spans 10 to 40 both ways, and is read from the form's
  // window.
  EXPECT_EQ(WindowPixel(form->Handle(), 20, 20), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(panel->Handle(), 2, 2), RGB(255, 255, 255));
  EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots, L"panel_and_paint_box").empty());
}

class TResizeLog {
 public:
  std::vector<int> widths;
  void Resized(TObject* sender) { widths.push_back(static_cast<TControl*>(sender)->Width()); }
};

TEST(PanelAndPaintBox, APanelAlignedToItsParentTellsItsNewSizeOnResize) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(60, 60, 300, 200);
  TPanel* panel = TPanel::Create(form.get());
  panel->SetParent(form.get());
  panel->SetAlign(alBottom);
  TResizeLog log;
  panel->OnResize = MakeMethod<&TResizeLog::Resized>(&log);
  form->Show();
  RunPendingMessages();
  form->SetWidth(260);
  RunPendingMessages();
  ASSERT_FALSE(log.widths.empty());
  // Only the last width counts, as alignment may report sizes in between. The form's 260 includes
  // its borders, so the comparison is with the client width.
  EXPECT_EQ(log.widths.back(), form->ClientWidth());
  EXPECT_EQ(panel->Width(), form->ClientWidth());
}

TEST(ScrollBox, ShowsItsBarsForChildrenBeyondItAndScrollsThem) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(60, 60, 300, 200);
  TScrollBox* box = TScrollBox::Create(form.get());
  box->SetParent(form.get());
  box->SetBounds(0, 0, 200, 100);
  TEdit* edit = TEdit::Create(form.get());
  edit->SetParent(box);
  edit->SetBounds(10, 150, 100, 21);
  form->Show();
  RunPendingMessages();
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  // The range reaches to the lower edge of the edit: 150 + 21 = 171, more than the box's height of
  // 100. Sideways the edit ends at 110, within 200, so no horizontal bar appears.
  EXPECT_EQ(box->VertScrollBar()->Range(), 171);
  SendMessageW(box->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 8);
  // Scrolling moves the child itself: one line is 8 pixels, and 150 - 8 = 142.
  EXPECT_EQ(edit->Top(), 142);
  SendMessageW(box->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 171 - box->ClientHeight());
  // Hiding the bar also scrolls back to 0, which puts the edit at 150 again.
  box->VertScrollBar()->SetVisible(false);
  EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(edit->Top(), 150);
}

TEST(RegistrySandbox, RedirectsAllThreeRootsBelowOneKeyOfTheUser) {
  const std::wstring key = L"Software\\VclStandInTests\\Roots";
  // Clears what an earlier, interrupted run may have left behind.
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  ASSERT_TRUE(RedirectRegistryRoots(key));
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER}) {
    TRegistry registry;
    registry.SetRootKey(root);
    ASSERT_TRUE(registry.OpenKey(L"\\Probe", true));
    registry.WriteInteger(L"Seen", 1);
  }
  // The roots must be restored before the check; otherwise HKEY_CURRENT_USER would itself still be
  // redirected and the full path would not be found.
  RestoreRegistryRoots();
  for (const wchar_t* name : {L"HKEY_LOCAL_MACHINE", L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER"}) {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(registry.OpenKeyReadOnly(L"\\" + key + L"\\" + name + L"\\Probe")) << static_cast<const void*>(name);
  }
  TRegistry real(KEY_READ);
  real.SetRootKey(HKEY_LOCAL_MACHINE);
  // The key written under the redirected machine root must not exist in the real one.
  EXPECT_FALSE(real.KeyExists(L"\\Probe"));
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VclStandInTests");
}

}  // namespace
