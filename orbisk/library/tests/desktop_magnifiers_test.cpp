/*
 * Renders a window of known colours on the screen, aims the magnifier at it and reads pixels back
 * from both windows. The enlargement, the reported colour and the indicator text are compared with
 * values computed from one formula. Pending messages are run after a change of target and before
 * the results are read. The magnifier window comes from GetDesktopMagnifierForm, which hands out
 * the same object again, so two of the tests share it and its state when they run in one process.
 */
#include "orbisk/library/desktop_magnifiers.h"

#include <gtest/gtest.h>

#include "window_capture.h"

namespace {

// 7 and 11 are odd, so neither x * 7 nor y * 11 repeats modulo 256 within 256 steps: a colour
// identifies its pixel within the 60 x 60 form.
COLORREF PatternColor(int x, int y) { return RGB(x * 7 % 256, y * 11 % 256, 128); }

// A form whose client shows a different colour in every pixel.
class TPatternForm : public TForm {
  VCL_CLASS(TPatternForm, TForm)
 public:
  using inherited::inherited;

 protected:
  void Paint() override {
    HDC dc = Canvas()->Handle();
    for (int y = 0; y < ClientHeight(); ++y) {
      for (int x = 0; x < ClientWidth(); ++x) ::SetPixel(dc, x, y, PatternColor(x, y));
    }
  }
};

struct Counter {
  int changes = 0;
  void Changed(TObject*) { ++changes; }
};

TEST(DesktopMagnifier, EnlargesTheScreenAroundItsTarget) {
  TObjectPtr<TPatternForm> pattern(TPatternForm::Create(nullptr));
  pattern->SetBorderStyle(bsNone);
  pattern->SetBounds(400, 300, 60, 60);
  pattern->Show();
  RunPendingMessages();
  // Ends the test here if the pattern never reached the screen, since the later comparisons would
  // then mean nothing.
  ASSERT_EQ(WindowPixel(pattern->Handle(), 30, 30), PatternColor(30, 30));

  TVelmarDesktopMagnifierForm* window = GetDesktopMagnifierForm();
  EXPECT_EQ(window, GetDesktopMagnifierForm());
  // Clear of the pattern, which spans x 400 to 460, so the magnifier doesn't cover what it
  // enlarges.
  window->SetBounds(700, 300, 87, 87);
  window->ShowWithoutActivating();
  EXPECT_NE(GetActiveWindow(), window->Handle());
  TVelmarCustomDesktopMagnifier* magnifier = window->Magnifier();
  EXPECT_EQ(magnifier->Width(), 87);
  EXPECT_EQ(magnifier->Height(), 87);
  // Cross hairs would be drawn over the enlarged pixels compared below.
  magnifier->SetCrossHairs(vmcNone);
  Counter counter;
  magnifier->OnTargetColorChange = MakeMethod<&Counter::Changed>(&counter);
  // The form has no border and stands at 400,300, so screen point 430,330 is its pixel 30,30.
  // Setting a target also ends following the cursor, which is on by default.
  magnifier->SetTarget({430, 330});
  EXPECT_FALSE(magnifier->Options().Contains(vmoFollowCursor));
  RunPendingMessages();
  EXPECT_EQ(magnifier->TargetColor(), TColor(static_cast<int32_t>(PatternColor(30, 30))));
  EXPECT_EQ(counter.changes, 1);
  // 17 x 17 screen pixels of 5 x 5 each, starting 1 pixel inside.
  HWND view = window->Handle();
  // 17 blocks of 5 pixels plus a frame pixel on both sides make the 87 of the window. Block 8 is
  // the middle one and shows the target: 30 - 8 + 8 = 30. Steps of 4 reach the first, middle and
  // last blocks, and two opposite corners are read to prove a block's full size.
  for (int j = 0; j < 17; j += 4) {
    for (int i = 0; i < 17; i += 4) {
      const COLORREF expected = PatternColor(30 - 8 + i, 30 - 8 + j);
      EXPECT_EQ(WindowPixel(view, 1 + 5 * i, 1 + 5 * j), expected) << i << "," << j;
      EXPECT_EQ(WindowPixel(view, 1 + 5 * i + 4, 1 + 5 * j + 4), expected) << i << "," << j;
    }
  }
  EXPECT_EQ(WindowPixel(view, 0, 40), RGB(0, 0, 0));  // the frame
  magnifier->SetIndicator(1, vmiHexCode);
  magnifier->SetCrossHairs(vmcOpenCross);
  RunPendingMessages();
  wchar_t hex[8];
  // For pixel 30,30 this gives D24A80: 210, 330 - 256 = 74 and 128. Six digits and the terminator
  // fit the 8 characters.
  swprintf(hex, 8, L"%02X%02X%02X", GetRValue(PatternColor(30, 30)), GetGValue(PatternColor(30, 30)),
           GetBValue(PatternColor(30, 30)));
  EXPECT_EQ(magnifier->GetIndicatorText(1), hex);
  SaveWindowScreenshot(view, L"screenshots", L"desktop_magnifier");

  // On the magnifier itself: no colour and no hex text; off it again, the
  // colour changes once more.
  magnifier->SetTarget({740, 340});
  RunPendingMessages();
  EXPECT_EQ(magnifier->TargetColor(), NoColor);
  EXPECT_EQ(magnifier->GetIndicatorText(1), L"");
  EXPECT_EQ(counter.changes, 2);
  magnifier->SetTarget({420, 310});
  RunPendingMessages();
  EXPECT_EQ(counter.changes, 3);
  EXPECT_EQ(magnifier->TargetColor(), TColor(static_cast<int32_t>(PatternColor(20, 10))));
  window->HideWithoutActivating();
  EXPECT_FALSE(IsWindowVisible(view));
}

TEST(DesktopMagnifier, ClampsBorderWidthAndZoom) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarCustomDesktopMagnifier* magnifier = TVelmarCustomDesktopMagnifier::Create(form.get());
  EXPECT_EQ(magnifier->TargetColor(), NoColor);
  EXPECT_EQ(magnifier->Options(), TVelmarDesktopMagnifierOptions{vmoFollowCursor});
  magnifier->SetBorderWidth(25);
  EXPECT_EQ(magnifier->BorderWidth(), 10);
  magnifier->SetBorderWidth(-3);
  EXPECT_EQ(magnifier->BorderWidth(), 0);
  // A zoom of 0 is raised to 1, and the zoom indicator below shows the clamped value, not the one
  // passed in.
  magnifier->SetZoom(0);
  EXPECT_EQ(magnifier->Zoom(), 1);
  magnifier->SetIndicator(3, vmiZoom);
  EXPECT_EQ(magnifier->GetIndicatorText(3), L"1x");
  EXPECT_EQ(magnifier->Indicator(3), vmiZoom);
}

TEST(MagnifierWindow, MovesBesideTheAnchorOnlyWhenItsPlaceChanges) {
  TVelmarDesktopMagnifierForm* window = GetDesktopMagnifierForm();
  window->PlaceNear({1250, 500}, {900, 300}, true);
  EXPECT_EQ(window->Left(), 1250 - 87 - 16);  // near the right edge: to the left
  EXPECT_EQ(window->Top(), 516);
  // The window lay at 1147 to 1234 by 516 to 603, which holds the cursor at 1200,560. It therefore
  // moves above the anchor, keeping the distance of 16.
  window->PlaceNear({1250, 500}, {1200, 560}, false);  // the cursor comes close
  EXPECT_EQ(window->Top(), 500 - 87 - 16);
}

}  // namespace
