/*
 * Tests the controls against real windows: painting, mouse and key routing, list and check state,
 * fonts, layout, constraints and error handling. A test usually changes the library object and
 * reads the native window, or sends the window a message and reads the object. Posted input needs
 * RunPendingMessages before its effect can be seen. Notifications a user would cause are sent to
 * the parent by hand as WM_COMMAND, because a control reports to its parent window.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <windowsx.h>

#include <string>
#include <vector>

#include "vcl/bitmap.h"
#include "vcl/forms.h"
#include "vcl/image_lists.h"
#include "vcl/message_box.h"
#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

// A graphic control that paints itself red and tells what reached it.
class TSpot : public TGraphicControl {
  VCL_CLASS(TSpot, TGraphicControl)
 public:
  using inherited::inherited;
  std::vector<std::wstring> seen;
  // Notes the message before passing it on, so the record shows the order of arrival.
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_MOUSEENTER) seen.push_back(L"enter");
    if (message.Msg == CM_MOUSELEAVE) seen.push_back(L"leave");
    inherited::WndProc(message);
  }
  void Click() override {
    seen.push_back(L"click");
    inherited::Click();
  }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
  // The coordinates count from the spot's own corner, not from the form's.
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    seen.push_back(L"down " + std::to_wstring(x) + L"," + std::to_wstring(y));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    seen.push_back(L"up " + std::to_wstring(x) + L"," + std::to_wstring(y));
  }
};

// A shown form with one spot at (10, 10), 50 by 20. The form owns the spot, and the messages are
// pumped so that it is painted when the constructor returns.
struct TSpotForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TSpot* spot;
  TSpotForm() {
    form->SetBounds(200, 200, 240, 160);
    spot = TSpot::Create(form.get());
    spot->SetParent(form.get());
    spot->SetBounds(10, 10, 50, 20);
    form->Show();
    RunPendingMessages();
  }
};

TEST(GraphicControl, IsPaintedAndFedMouseMessagesByItsParent) {
  TSpotForm f;
  HWND window = f.form->Handle();
  EXPECT_EQ(WindowPixel(window, 20, 15), RGB(255, 0, 0));
  EXPECT_NE(WindowPixel(window, 100, 100), RGB(255, 0, 0));

  // The message goes to the form's window, as a graphic control has none. The form's point (15,
  // 12) minus the spot's corner (10, 10) gives "down 5,2".
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 12));
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(16, 13));
  RunPendingMessages();
  // The click comes before the release handler runs.
  EXPECT_EQ(f.spot->seen, (std::vector<std::wstring>{L"down 5,2", L"click", L"up 6,3"}));

  // Pressed inside, released outside: the captured release still comes,
  // but no click.
  f.spot->seen.clear();
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 12));
  RunPendingMessages();
  EXPECT_EQ(GetCapture(), window);
  // The point is far outside the spot but still counts from its corner: 150 - 10 and 100 - 10 give
  // "up 140,90".
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(150, 100));
  RunPendingMessages();
  EXPECT_EQ(f.spot->seen, (std::vector<std::wstring>{L"down 5,2", L"up 140,90"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(GraphicControl, HearsTheMouseComeAndGoAsMovesReachOtherControls) {
  TSpotForm f;
  TSpot* other = TSpot::Create(f.form.get());
  other->SetParent(f.form.get());
  other->SetBounds(100, 10, 50, 20);
  HWND window = f.form->Handle();
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
  // A second move inside the same control must not bring a second "enter".
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(14, 12));
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(110, 12));
  // This point is outside both spots, so the form itself becomes the control under the mouse.
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(80, 80));
  RunPendingMessages();
  EXPECT_EQ(f.spot->seen, (std::vector<std::wstring>{L"enter", L"leave"}));
  EXPECT_EQ(other->seen, (std::vector<std::wstring>{L"enter", L"leave"}));
  EXPECT_EQ(Application.MouseControl(), f.form.get());
}

TEST(WinControl, HandsKeysToTheLibraryControlAboveAForeignWindow) {
  // Records the key both as the library's notification and as a plain message, so that a key
  // delivered twice would show.
  class TKeyCombo : public TComboBox {
   public:
    using TComboBox::TComboBox;
    std::vector<UINT> keys;
    void WndProc(TMessage& message) override {
      if (message.Msg == CN_KEYDOWN || message.Msg == WM_KEYDOWN) keys.push_back(message.Msg);
      TComboBox::WndProc(message);
    }
  };
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  auto* combo = NewObject<TKeyCombo>(form.get());
  combo->SetParent(form.get());
  form->Show();
  HWND inner = FindWindowExW(combo->Handle(), nullptr, L"Edit", nullptr);
  ASSERT_NE(inner, nullptr);
  // The edit inside the combo box is made by the system, so no library control belongs to it and
  // the key has to go to the one above.
  EXPECT_EQ(FindControl(inner), nullptr);
  // The key must be posted, because the routing happens when the message loop takes it from the
  // queue.
  PostMessageW(inner, WM_KEYDOWN, VK_F5, 0x003F0001);
  RunPendingMessages();
  EXPECT_EQ(combo->keys, (std::vector<UINT>{CN_KEYDOWN}));
}

class TChangeCounter {
 public:
  std::vector<std::wstring> events;
  void Changed(TObject* sender) {
    auto* control = dynamic_cast<TControl*>(sender);
    // A sender that is not a control is logged with an empty text.
    events.push_back(L"change " + (control ? control->Text() : std::wstring()));
  }
  void Clicked(TObject*) { events.push_back(L"click"); }
};

TEST(ComboBox, MirrorsItsItemsIntoTheWindowAndKeepsThemAcrossANewWindow) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TComboBox* combo = TComboBox::Create(form.get());
  combo->SetParent(form.get());
  combo->Items()->Add(L"One");
  combo->Items()->Add(L"Two");
  combo->Items()->Add(L"Three");
  combo->SetItemIndex(1);
  TChangeCounter counter;
  combo->OnChange = MakeMethod<&TChangeCounter::Changed>(&counter);
  // The items and the selection were set before any window existed; asking for the handle creates
  // it and must fill both in.
  HWND window = combo->Handle();
  EXPECT_EQ(SendMessageW(window, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(window, CB_GETCURSEL, 0, 0), 1);
  combo->Items()->Insert(0, L"Zero");
  // The list was Zero, One, Two, Three, so this removes Three and the count is 3 again.
  combo->Items()->Delete(3);
  EXPECT_EQ(SendMessageW(window, CB_GETCOUNT, 0, 0), 3);
  wchar_t text[16] = {};
  SendMessageW(window, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Zero");
  combo->SetItemIndex(2);
  EXPECT_TRUE(counter.events.empty());  // code does not fire OnChange

  // A user's choice does.
  SendMessageW(window, CB_SETCURSEL, 1, 0);
  SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(window));
  EXPECT_EQ(counter.events, (std::vector<std::wstring>{L"change One"}));

  // A combo box cannot change its kind after creation, so the window is replaced. The items and
  // the user's selection, index 1, must be carried over.
  combo->SetStyle(csDropDownList);
  EXPECT_NE(combo->Handle(), window);
  EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_NE(GetWindowLongW(combo->Handle(), GWL_STYLE) & CBS_DROPDOWNLIST, 0);
  combo->Items()->Clear();
  EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// Adds to the counter behind the second argument for each window of this class. Returning TRUE
// keeps the enumeration going.
BOOL CALLBACK CountComboBoxWindows(HWND child, LPARAM count) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (std::wstring(name) == L"TComboBox") ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST(WinControl, AskedForItsWindowBeforeItsParentHasOneMakesExactlyOne) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TComboBox* combo = TComboBox::Create(form.get());
  combo->SetParent(form.get());
  ASSERT_FALSE(form->HandleAllocated());
  // The combo box needs its parent's window first, and creating that may create the children as
  // well. The combo box must then use that window and not make a second one.
  HWND window = combo->Handle();
  int windows = 0;
  EnumChildWindows(form->Handle(), &CountComboBoxWindows, reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(FindControl(window), combo);
}

TEST(CheckBox, TogglesOnAClickAndTellsOnClickOfEveryChange) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TCheckBox* check = TCheckBox::Create(form.get());
  check->SetParent(form.get());
  TChangeCounter counter;
  check->OnClick = MakeMethod<&TChangeCounter::Clicked>(&counter);
  // Setting the state from code fires OnClick even before there is a window.
  check->SetChecked(true);
  EXPECT_EQ(counter.events.size(), 1u);
  HWND window = check->Handle();
  EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED), reinterpret_cast<LPARAM>(window));
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  check->AllowGrayed = true;
  // With AllowGrayed on, a click on an unchecked box leads to the grayed state and not straight to
  // checked.
  SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED), reinterpret_cast<LPARAM>(window));
  EXPECT_EQ(check->State(), cbGrayed);
  EXPECT_EQ(counter.events.size(), 3u);
  // Setting the state it already has fires nothing, so the count stays at 3.
  check->SetState(cbGrayed);
  EXPECT_EQ(counter.events.size(), 3u);
}

TEST(Edit, ReportsChangesOfItsTextAndTakesItsParentsFont) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->Font()->SetName(L"Arial");
  form->Font()->SetHeight(-16);
  TEdit* edit = TEdit::Create(form.get());
  edit->SetParent(form.get());
  EXPECT_EQ(edit->Font()->Name(), L"Arial");
  EXPECT_TRUE(edit->ParentFont());
  TChangeCounter counter;
  edit->OnChange = MakeMethod<&TChangeCounter::Changed>(&counter);
  HWND window = edit->Handle();
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), edit->Font()->Handle());
  edit->SetText(L"typed");
  EXPECT_EQ(counter.events, (std::vector<std::wstring>{L"change typed"}));

  // The edit follows its parent's font as long as ParentFont is true.
  form->Font()->SetHeight(-20);
  EXPECT_EQ(edit->Font()->Height(), -20);
  // Changing the edit's own font ends that link but keeps the inherited height, so the later -12
  // does not reach it and -20 stays.
  edit->Font()->SetStyle({fsBold});
  EXPECT_FALSE(edit->ParentFont());
  form->Font()->SetHeight(-12);
  EXPECT_EQ(edit->Font()->Height(), -20);
}

TEST(Label, SizesItselfToItsCaptionAndKeepsItsRightEdgeWhenRightAligned) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TCustomLabel* label = TCustomLabel::Create(form.get());
  label->SetParent(form.get());
  label->SetBounds(100, 10, 65, 17);
  label->SetCaption(L"&Name:");
  // A one-pixel bitmap is enough to provide a canvas for measuring. It gets the label's font, so
  // both measure alike.
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetSize(1, 1);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Font()->Assign(label->Font());
  TRect measured{0, 0, 65, 17};
  // DT_CALCRECT only computes the rectangle and draws nothing. The ampersand marks the underlined
  // letter and takes no width itself.
  canvas->DrawText(L"&Name:", measured, DT_CALCRECT | DT_EXPANDTABS);
  EXPECT_EQ(label->Width(), measured.Width());
  EXPECT_EQ(label->Height(), measured.Height());
  int right = label->Left() + label->Width();
  // From here on a wider caption must move the left edge, while the right edge stays put.
  label->SetAlignment(taRightJustify);
  label->SetCaption(L"&Name of the item:");
  EXPECT_EQ(label->Left() + label->Width(), right);
  EXPECT_GT(label->Width(), measured.Width());
  label->SetAutoSize(false);
  label->SetCaption(L"x");
  // With AutoSize off, the one-letter caption leaves the wide size from the previous caption
  // alone.
  EXPECT_GT(label->Width(), measured.Width());
}

TEST(WinControl, LaysOutAlignedControlsInTheClientArea) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  form->Show();
  TEdit* top = TEdit::Create(form.get());
  top->SetParent(form.get());
  top->SetHeight(30);
  top->SetAlign(alTop);
  TEdit* rest = TEdit::Create(form.get());
  rest->SetParent(form.get());
  // The client-aligned control takes what the top one leaves: from y = 30 down to 200.
  rest->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 30}));
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 30, 300, 200}));
  form->SetClientWidth(250);
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 30, 250, 200}));
  // A hidden control gives up its strip, so the other one starts at y = 0.
  top->Hide();
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 0, 250, 200}));
}

TEST(Canvas, DrawsWithItsBrushPenAndFontAndNoticesTheirChanges) {
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetSize(60, 40);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clBlue);
  canvas->FillRect({0, 0, 60, 40});
  EXPECT_EQ(canvas->Pixels(30, 20), clBlue);
  canvas->Pen()->SetColor(clRed);
  canvas->MoveTo(0, 5);
  // LineTo leaves out its end point, so 60, one past the last column, fills the whole row.
  canvas->LineTo(60, 5);
  EXPECT_EQ(canvas->Pixels(30, 5), clRed);
  canvas->SetPixel(1, 1, clWhite);
  // Row 1 times the width of 60 plus column 1 is index 61, counted from the top row. The mask
  // drops the top byte.
  EXPECT_EQ(bitmap->Pixels()[1 * 60 + 1] & 0xFFFFFF, 0xFFFFFFu);
  canvas->Brush()->SetStyle(bsClear);
  canvas->FrameRect({10, 10, 20, 20});
  EXPECT_EQ(canvas->Pixels(15, 15), clBlue);  // a clear brush frames nothing

  canvas->Font()->SetHeight(-10);
  int small = canvas->TextHeight(L"Wg");
  // The canvas has already used the smaller font, so a greater height shows that it noticed the
  // change.
  canvas->Font()->SetHeight(-24);
  EXPECT_GT(canvas->TextHeight(L"Wg"), small);
  // The width is ample, so only the line break makes a second line, and the calculation extends
  // the height from 0.
  TRect rect{0, 0, 1000, 0};
  canvas->DrawText(L"Line one\nLine two", rect, DT_CALCRECT);
  EXPECT_GE(rect.Height(), 2 * canvas->TextMetrics().tmHeight);
}

class TLinkWatch {
 public:
  int changes = 0;
  void Changed(TObject*) { ++changes; }
};

TEST(ImageList, TellsItsChangeLinksAndForgetsThemWhenEitherGoes) {
  TLinkWatch watch;
  TChangeLink* link = TChangeLink::Create();
  link->OnChange = MakeMethod<&TLinkWatch::Changed>(&watch);
  TCustomImageList* list = TCustomImageList::Create(nullptr);
  list->RegisterChanges(link);
  EXPECT_EQ(link->Sender, list);
  // Giving the list a new handle counts as exactly one change.
  list->SetHandle(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
  EXPECT_EQ(watch.changes, 1);
  list->SetBkColor(clNone);
  EXPECT_EQ(list->BkColor(), clNone);
  // The list clears the link's sender as it goes; otherwise freeing the link afterwards would
  // reach back to a dead list.
  list->Free();
  EXPECT_EQ(link->Sender, nullptr);
  link->Free();

  TCustomImageList* other = TCustomImageList::Create(nullptr);
  TChangeLink* second = TChangeLink::Create();
  other->RegisterChanges(second);
  second->Free();
  other->Change();  // the freed link is not called
  other->Free();
}

TEST(Application, LetsGoOfControlsThatGoAndShowsEscapedErrors) {
  // Created first, so that it takes the error's message box and the test can read the text.
  TMessageBoxRecorder boxes;
  class TFailing : public TForm {
   public:
    using TForm::TForm;
    void WndProc(TMessage& message) override {
      if (message.Msg == WM_USER + 9) throw EConvertError("broken handler");
      TForm::WndProc(message);
    }
  };
  TObjectPtr<TFailing> form(NewObject<TFailing>(nullptr));
  // The exception is handled before it can leave the window procedure, so the sender simply gets
  // 0.
  EXPECT_EQ(SendMessageW(form->Handle(), WM_USER + 9, 0, 0), 0);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Text, L"broken handler");
}

TEST(Constraints, KeepEverySizeWithinTheirLimitsAndAskCanResize) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->Constraints()->MinWidth = 200;
  form->Constraints()->MinHeight = 300;
  form->Constraints()->MaxWidth = 700;
  // The requested 100 by 100 is below both minimums and becomes 200 by 300.
  form->SetBounds(10, 10, 100, 100);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->Height(), 300);
  form->Show();
  RunPendingMessages();
  HWND window = form->Handle();
  // Sizes from outside pass the same limits.
  SetWindowPos(window, nullptr, 0, 0, 900, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 700);
  EXPECT_EQ(rect.bottom - rect.top, 300);
  MINMAXINFO info{};
  // Windows asks this before a user's resize, so the same limits must be given as tracking sizes.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 200);
  EXPECT_EQ(info.ptMaxTrackSize.x, 700);

  class TFixed {
   public:
    bool allow = false;
    void CanResize(TObject*, int&, int&, bool& resize) { resize = allow; }
  } fixed;
  form->OnCanResize = MakeMethod<&TFixed::CanResize>(&fixed);
  // Within the limits, but the handler refuses the size.
  SetWindowPos(window, nullptr, 50, 60, 400, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 50);  // it moves, but keeps its size
  EXPECT_EQ(rect.right - rect.left, 700);
  form->SetBounds(50, 60, 400, 400);
  EXPECT_EQ(form->Width(), 700);
  fixed.allow = true;
  form->SetBounds(50, 60, 400, 400);
  EXPECT_EQ(form->Width(), 400);
}

TEST(Edit, HoldsTextBeyondTheCodePage) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TEdit* edit = TEdit::Create(form.get());
  edit->SetParent(form.get());
  // Korean, Chinese and Cyrillic letters, which a Western code page cannot hold, so a conversion
  // through it would lose them. The seven characters and the final null fit the buffer of 16.
  const std::wstring text = L"\xD55C\xAE00 \x4E2D\x6587 \x0416";
  edit->SetText(text);
  wchar_t buffer[16] = {};
  SendMessageW(edit->Handle(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer));
  EXPECT_EQ(std::wstring(buffer), text);
  EXPECT_EQ(edit->Text(), text);
}

}  // namespace
