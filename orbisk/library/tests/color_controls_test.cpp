/*
 * Works the colour box with posted mouse and key messages, with the real dialog, popup menu and
 * eyedropper behind it. The fixture puts one box on a white form and writes its change, preview
 * and dialog events into one list, so a test can compare what was reported and in which order.
 * Dialog and menu hold up the code that opens them, so whatever has to act on them is set up
 * beforehand: a modal script, a timer or a popup helper, which also closes them again.
 */
#include "orbisk/library/color_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modal_script.h"
#include "named_color_service.h"
#include "orbisk/library/color_clipboard.h"
#include "orbisk/library/desktop_magnifiers.h"
#include "orbisk/library/velmar_cursors.h"
#include "vcl/clipboard.h"
#include "window_capture.h"

namespace {

// The colour dialog's form that is open now.
TVelmarColorForm* OpenColorForm() {
  for (int i = 0; i < Screen.FormCount(); ++i) {
    auto* form = dynamic_cast<TVelmarColorForm*>(Screen.Forms(i));
    if (form && form->Visible()) return form;
  }
  return nullptr;
}

void ClickButton(TButton* button) {
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  RunPendingMessages();
}

// While it lives, any colour dialog that opens is cancelled at once and
// counted.
class TDialogGuard {
 public:
  // A timer without a window is served by whatever message loop runs in the thread, so Tick also
  // fires inside the dialog's modal loop. The callback gets no pointer to the guard, which is why
  // the count is static and starts again at 0 here.
  TDialogGuard() : timer_(SetTimer(nullptr, 0, 20, &Tick)) { cancelled = 0; }
  ~TDialogGuard() { KillTimer(nullptr, timer_); }
  static inline int cancelled = 0;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (TVelmarColorForm* dialog = OpenColorForm()) {
      ++cancelled;
      dialog->SetModalResult(mrCancel);
    }
  }
  UINT_PTR timer_;
};

class ColorBoxTest : public ::testing::Test {
 public:
  // Logs the colour the box holds at the time of the event, so a change reported before the colour
  // is set would show the old value.
  void Changed(TObject*) { events.push_back(L"change " + std::to_wstring(box->Color().Value)); }
  void Previewed(TObject*, TColor color) { events.push_back(L"preview " + std::to_wstring(color.Value)); }
  void Dialog(TObject*, TVelmarColorDialog*) { events.push_back(L"dialog"); }

 protected:
  void SetUp() override {
    static int serial = 0;
    // Process number and serial make the name new for each test, so it is shared neither with an
    // earlier test nor with another running process.
    SetColorDefinitionService(TNamedColorService::Create(L"OrbiskColorBoxTest." +
                                                         std::to_wstring(GetCurrentProcessId()) + L"." +
                                                         std::to_wstring(++serial)));
    form->SetBounds(100, 100, 240, 120);
    form->SetColor(clWhite);
    box = TVelmarColorBox::Create(form.get());
    box->SetParent(form.get());
    box->SetLeft(20);
    box->SetTop(20);
    box->OnChange = MakeMethod<&ColorBoxTest::Changed>(this);
    box->OnPreview = MakeMethod<&ColorBoxTest::Previewed>(this);
    box->OnDialog = MakeMethod<&ColorBoxTest::Dialog>(this);
    form->Show();
    RunPendingMessages();
  }
  void TearDown() override {
    // The box goes with its form while the service is still in place.
    form.reset();
    SetColorDefinitionService(nullptr);
  }
  // The real cursor goes along, so moves the system makes up (when a
  // window shows under it) agree with the posted ones.
  void Mouse(UINT msg, int x, int y) {
    const TPoint screen = box->ClientToScreen({x, y});
    SetCursorPos(screen.X, screen.Y);
    // The left button counts as held in every message but the release, even in a move before the
    // press. The point may lie outside the box, as it does in a drag.
    PostMessageW(box->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    RunPendingMessages();
  }
  // Presses at one point and releases at another, moving between them.
  void PressAndRelease(TPoint down, TPoint up) {
    Mouse(WM_MOUSEMOVE, down.X, down.Y);
    Mouse(WM_LBUTTONDOWN, down.X, down.Y);
    Mouse(WM_MOUSEMOVE, up.X, up.Y);
    Mouse(WM_LBUTTONUP, up.X, up.Y);
  }
  // Whether any pixel of the box's client rectangle shows the colour.
  bool Shows(const TRect& rect, COLORREF color) {
    for (int y = rect.Top; y < rect.Bottom; ++y) {
      for (int x = rect.Left; x < rect.Right; ++x) {
        if (WindowPixel(box->Handle(), x, y) == color) return true;
      }
    }
    return false;
  }

  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVelmarColorBox* box = nullptr;
  std::vector<std::wstring> events;
};

TEST_F(ColorBoxTest, HasItsPartsWhereTheyBelong) {
  EXPECT_EQ(box->Width(), 75);
  EXPECT_EQ(box->Height(), 25);
  EXPECT_TRUE(box->TabStop());
  // Both parts are 12 pixels square and 4 pixels from their side edge: the glyph starts at 75 - 4
  // - 12 = 59. The top is (25 - 12) / 2, rounded down to 6.
  EXPECT_EQ(box->GetEyedropperRect(), (TRect{4, 6, 16, 18}));
  EXPECT_EQ(box->GetGlyphRect(), (TRect{59, 6, 71, 18}));
  EXPECT_EQ(box->GetEyedropperCenter(), (TPoint{10, 12}));
  Mouse(WM_MOUSEMOVE, 8, 8);
  EXPECT_EQ(box->HoverPart(), vcpbEyedropper);
  Mouse(WM_MOUSEMOVE, 60, 8);
  EXPECT_EQ(box->HoverPart(), vcpbGlyph);
  Mouse(WM_MOUSEMOVE, 30, 8);
  EXPECT_EQ(box->HoverPart(), vcpbBody);
  box->SetOptions({});
  Mouse(WM_MOUSEMOVE, 8, 8);
  EXPECT_EQ(box->HoverPart(), vcpbBody) << "without the eyedropper its place is body";
}

TEST_F(ColorBoxTest, CaptionAndGlyphTakeTheContrastColour) {
  box->SetCaption(L"Text");
  box->SetOptions({vcbContextGlyph});
  // The middle grey 0x808080 already counts as light and gets black.
  struct Case {
    TColor color;
    COLORREF contrast;
  } cases[] = {{0x000000, RGB(255, 255, 255)}, {0xFFFFFF, RGB(0, 0, 0)}, {0x808080, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    box->SetColor(c.color);
    RunPendingMessages();
    EXPECT_TRUE(Shows(box->GetGlyphRect(), c.contrast)) << std::hex << c.color.Value;
    // Lies between the eyedropper's place, which ends at 16, and the glyph, which starts at 59, so
    // a match here comes from the caption.
    EXPECT_TRUE(Shows({25, 4, 50, 21}, c.contrast)) << std::hex << c.color.Value;
    if (c.color == TColor(0x000000)) SaveWindowScreenshot(form->Handle(), L"screenshots", L"color_box_black");
  }
  box->SetColor(0x3366CC);
  box->SetOptions({vcbEyedropper, vcbContextGlyph});
  box->SetFocus();
  RunPendingMessages();
  SaveWindowScreenshot(form->Handle(), L"screenshots", L"color_box");
}

TEST_F(ColorBoxTest, TheGlyphOpensTheMenuOnlyWhenPressedAndReleasedOnIt) {
  int shown = 0;
  for (int round = 0; round < 2; ++round) {
    // The helper must be waiting before the press, since an open menu keeps the test from going on
    // until Escape closes it. Where no menu is expected, the wait is cut to half a second.
    HANDLE helper = WhenPopupMenuShows(
        [&](HWND menu) {
          ++shown;
          PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        },
        round == 0 ? 10000 : 500);
    if (round == 0) {
      PressAndRelease({62, 10}, {64, 12});
    } else {
      // Pressed on the body, released on the glyph: neither menu nor dialog.
      TDialogGuard guard;
      PressAndRelease({30, 10}, {62, 10});
      EXPECT_EQ(TDialogGuard::cancelled, 0);
    }
    // The helper changes shown by reference, so it has to end before the count is read.
    WaitForSingleObject(helper, 10000);
    CloseHandle(helper);
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(ColorPopupMenu()->PopupComponent, box);
}

TEST_F(ColorBoxTest, CancelPreviewsTheOldColourAndOkAlwaysReportsAChange) {
  box->SetColor(0x112233);
  TModalScript cancel([&] {
    TVelmarColorForm* dialog = OpenColorForm();
    ASSERT_NE(dialog, nullptr);
    TVelmarIntEdit* red = dialog->ValueEdit(3);
    red->SetFocus();
    // Red is 0x33, or 51, at first. With the whole number selected the typed 9 replaces it, so the
    // low byte of the colour becomes 09.
    red->SelectAll();
    PostMessageW(red->Handle(), WM_CHAR, L'9', 1);
    RunPendingMessages();
    EXPECT_EQ(box->Color(), TColor(0x112209)) << "the box shows the preview";
    // Drops what opening and typing reported, which leaves what Cancel causes: one preview of the
    // old colour and no change.
    events.clear();
    ClickButton(dialog->CancelButton());
  });
  PressAndRelease({30, 10}, {31, 11});
  EXPECT_EQ(box->Color(), TColor(0x112233));
  EXPECT_EQ(events, (std::vector<std::wstring>{L"preview " + std::to_wstring(0x112233)}));
  events.clear();
  // Nothing is edited this time, yet OK has to report a change with the same colour.
  TModalScript ok([&] { ClickButton(OpenColorForm()->OkButton()); });
  // The space key opens the dialog as well.
  PostMessageW(box->Handle(), WM_KEYDOWN, VK_SPACE, 1);
  RunPendingMessages();
  EXPECT_EQ(events, (std::vector<std::wstring>{L"dialog", L"change " + std::to_wstring(0x112233)}));
}

TEST_F(ColorBoxTest, MenuItemsSetTheColourAndPasteNeedsAClipboardColour) {
  TVelmarColorPopupMenu* menu = ColorPopupMenu();
  ASSERT_EQ(menu->Items()->Count(), 13);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), L"&Select...");
  EXPECT_TRUE(menu->Items()->Items(0)->Default());
  EXPECT_EQ(menu->Items()->Items(5)->Caption(), L"50% &Gray");
  EXPECT_EQ(menu->Items()->Items(10)->Caption(), L"User defined &3");
  ASSERT_TRUE(Clipboard()->SetAsText(L"no colour"));
  COLORREF swatch = 0;
  auto showMenu = [&] {
    HANDLE helper = WhenPopupMenuShows([&](HWND window) {
      // Gives the menu time to paint before a pixel is taken from the screen.
      Sleep(150);
      RECT item{};
      GetMenuItemRect(nullptr, menu->Items()->Handle(), 2, &item);
      HDC screen = GetDC(nullptr);
      swatch = GetPixel(screen, item.left + 5, item.top + 5);
      ReleaseDC(nullptr, screen);
      PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // The position (-1, -1) is what Windows sends when the context menu is called up by the
    // keyboard.
    PostMessageW(box->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box->Handle()), MAKELPARAM(-1, -1));
    RunPendingMessages();
    WaitForSingleObject(helper, 10000);
    CloseHandle(helper);
  };
  showMenu();
  EXPECT_FALSE(menu->Items()->Items(2)->Enabled);
  // The paste item is brought up to date when the menu shows, so a new clipboard text needs
  // another showMenu before the checks.
  ASSERT_TRUE(Clipboard()->SetAsText(L"ff8000"));
  showMenu();
  EXPECT_TRUE(menu->Items()->Items(2)->Enabled);
  EXPECT_EQ(swatch, RGB(0xFF, 0x80, 0x00));
  // The items act on the box that opened the menu, each with a change.
  menu->Items()->Items(2)->Click();
  EXPECT_EQ(box->Color(), TColor(0x0080FF));
  menu->Items()->Items(5)->Click();
  EXPECT_EQ(box->Color(), TColor(0x808080));
  // Choosing the colour the box already has still counts as a change, hence the two equal entries
  // in the expected list.
  menu->Items()->Items(5)->Click();
  // Positions count from 0, so 2 is the colour behind "User defined 3".
  GetColorDefinitionService()->SetColor(2, 0x445566);
  menu->Items()->Items(10)->Click();
  EXPECT_EQ(box->Color(), TColor(0x445566));
  EXPECT_EQ(events, (std::vector<std::wstring>{L"change " + std::to_wstring(0x0080FF),
                                               L"change " + std::to_wstring(0x808080),
                                               L"change " + std::to_wstring(0x808080),
                                               L"change " + std::to_wstring(0x445566)}));
  menu->Items()->Items(1)->Click();
  TColor copied;
  ASSERT_TRUE(GetColorClipboard()->GetColor(copied));
  EXPECT_EQ(copied, TColor(0x445566));
}

// A form filled with one colour for the eyedropper to pick.
TEST_F(ColorBoxTest, TheEyedropperPicksTheColourUnderTheCursor) {
  TObjectPtr<TForm> target(TForm::Create(nullptr));
  target->SetBorderStyle(bsNone);
  target->SetBounds(600, 300, 100, 100);
  target->SetColor(0x3366CC);
  target->Show();
  RunPendingMessages();
  box->SetColor(0x000000);
  // Seen from the box this point is far outside; Mouse turns it back into (650, 350) on the
  // screen, the middle of the target form.
  const TPoint over = box->ScreenToClient({650, 350});
  Mouse(WM_MOUSEMOVE, 10, 12);
  Mouse(WM_LBUTTONDOWN, 10, 12);
  EXPECT_TRUE(box->Picking());
  EXPECT_TRUE(IsWindowVisible(GetDesktopMagnifierForm()->Handle()));
  EXPECT_EQ(Screen.Cursor(), crCircle);
  Mouse(WM_MOUSEMOVE, over.X, over.Y);
  EXPECT_EQ(box->PickedColor(), TColor(0x3366CC));
  EXPECT_EQ(GetDesktopMagnifierForm()->Magnifier()->Target(), box->ClientToScreen(over));
  Mouse(WM_LBUTTONUP, over.X, over.Y);
  EXPECT_FALSE(box->Picking());
  EXPECT_FALSE(IsWindowVisible(GetDesktopMagnifierForm()->Handle()));
  EXPECT_EQ(Screen.Cursor(), crDefault);
  EXPECT_EQ(box->Color(), TColor(0x3366CC));
  EXPECT_EQ(events, (std::vector<std::wstring>{L"change " + std::to_wstring(0x3366CC)}));
  // Released over the eyedropper itself: nothing.
  events.clear();
  // Leaving the eyedropper and coming back gives up the pick, because the place of the release
  // decides.
  Mouse(WM_LBUTTONDOWN, 10, 12);
  Mouse(WM_MOUSEMOVE, over.X, over.Y);
  Mouse(WM_MOUSEMOVE, 9, 11);
  Mouse(WM_LBUTTONUP, 9, 11);
  EXPECT_TRUE(events.empty());
  // Disabling the box ends picking without applying.
  Mouse(WM_LBUTTONDOWN, 10, 12);
  Mouse(WM_MOUSEMOVE, over.X, over.Y);
  // Black differs from the colour under the cursor, so a pick applied in spite of the disabling
  // would show.
  box->SetColor(0x000000);
  box->SetEnabled(false);
  EXPECT_FALSE(box->Picking());
  EXPECT_EQ(box->Color(), TColor(0x000000));
}

}  // namespace
