/*
 * Drives the colour plane, hue strip, preview and colour slot with posted mouse messages and
 * checks their state, their events and the pixels they paint. ControlsForm places the four on one
 * form and connects their events to a shared Events record. Mouse input and pixel reads go through
 * the form's window at the control's offset, and pending messages have to run before a pixel is
 * read. Hover and tracking carry over from one message to the next, so the order of moves, presses
 * and releases matters.
 */
#include "orbisk/library/color_dialog_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/library/color_utils.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

struct Events {
  std::vector<std::wstring> seen;
  uint32_t h = 0, s = 0, b = 0;
  // -1 lies outside the range of a colour byte, so it shows that no RGB event has come yet.
  int r = -1, g = -1, bl = -1;
  void ChangeHSB(TObject*, uint32_t hue, uint32_t saturation, uint32_t brightness) {
    h = hue, s = saturation, b = brightness;
    seen.push_back(L"hsb");
  }
  void ChangeRGB(TObject*, uint8_t red, uint8_t green, uint8_t blue) {
    r = red, g = green, bl = blue;
    seen.push_back(L"rgb");
  }
  void Revert(TObject*) { seen.push_back(L"revert"); }
  void Set(TObject*) { seen.push_back(L"set"); }
  void Pick(TObject*) { seen.push_back(L"pick"); }
  // Answers with black, the colour the slot test expects to see while the mouse is over the left
  // half.
  void GetSetColor(TObject*, TColor& color) { color = 0x000000; }
};

// A form with the four controls where the dialog puts them.
struct ControlsForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  // The form owns the controls, so these plain pointers stay valid as long as it lives and must
  // not be deleted.
  TVelmarColorChart* chart;
  TVelmarColorBar* bar;
  TVelmarColorPreview* preview;
  TVelmarColorContainer* slot;
  Events events;
  ControlsForm() {
    form->SetBounds(0, 0, 480, 340);
    chart = TVelmarColorChart::Create(form.get());
    chart->SetParent(form.get());
    chart->SetBounds(8, 8, 258, 258);
    bar = TVelmarColorBar::Create(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(272, 8, 26, 258);
    preview = TVelmarColorPreview::Create(form.get());
    preview->SetParent(form.get());
    preview->SetBounds(304, 8, 152, 96);
    slot = TVelmarColorContainer::Create(form.get());
    slot->SetParent(form.get());
    slot->SetBounds(8, 272, 46, 23);
    chart->OnChangeHSB = MakeMethod<&Events::ChangeHSB>(&events);
    chart->OnChangeRGB = MakeMethod<&Events::ChangeRGB>(&events);
    bar->OnChangeHSB = MakeMethod<&Events::ChangeHSB>(&events);
    preview->OnRevert = MakeMethod<&Events::Revert>(&events);
    slot->OnSet = MakeMethod<&Events::Set>(&events);
    slot->OnPick = MakeMethod<&Events::Pick>(&events);
    slot->OnGetSetColor = MakeMethod<&Events::GetSetColor>(&events);
    form->Show();
    RunPendingMessages();
  }
  void Mouse(UINT msg, TControl* control, int x, int y) {
    // A move carries the left button flag too, so a control cannot tell from the message alone
    // whether a drag is on. MAKELPARAM keeps 16 bits of each coordinate: -500 on a control at 8
    // becomes -492, which still reads as negative when taken as signed.
    PostMessageW(form->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(control->Left() + x, control->Top() + y));
    RunPendingMessages();
  }
  COLORREF Pixel(TControl* control, int x, int y) {
    return WindowPixel(form->Handle(), control->Left() + x, control->Top() + y);
  }
};

// HSBToPixel puts red in the high byte, a COLORREF puts it in the low one, so the two ends are
// exchanged before comparing.
COLORREF ScreenOf(uint32_t pixel) { return SwapRedBlue(pixel); }

TEST(ColorChart, ClicksAndDragsSelectInsideThePlane) {
  ControlsForm f;
  f.chart->SetHSB(1000, 0, 0);
  // A one-pixel frame surrounds a plane of 256 by 256. Column 256 is therefore selection x 255,
  // and because y counts upwards, row 1 is selection y 255.
  f.Mouse(WM_LBUTTONDOWN, f.chart, 256, 1);
  EXPECT_TRUE(f.chart->Tracking());
  EXPECT_EQ(f.chart->SelX(), 255);
  EXPECT_EQ(f.chart->SelY(), 255);
  // The last step stands for the full 65536, not 255 * 256 = 65280, so the edge reaches complete
  // saturation and brightness.
  EXPECT_EQ(f.events.s, 65536u);
  EXPECT_EQ(f.events.b, 65536u);
  EXPECT_EQ(f.events.h, 1000u);
  // Dragging far outside keeps the selection at the nearest edge.
  f.Mouse(WM_MOUSEMOVE, f.chart, -500, 900);
  EXPECT_EQ(f.chart->SelX(), 0);
  EXPECT_EQ(f.chart->SelY(), 0);
  EXPECT_EQ(f.chart->Saturation(), 0u);
  f.Mouse(WM_LBUTTONUP, f.chart, -500, 900);
  EXPECT_FALSE(f.chart->Tracking());
  const size_t reported = f.events.seen.size();
  // The message claims a pressed button, but tracking ended with the release, and that is what
  // decides.
  f.Mouse(WM_MOUSEMOVE, f.chart, 100, 100);
  EXPECT_EQ(f.events.seen.size(), reported) << "moves without the button select nothing";
  // Outside the plane a press does not start tracking.
  f.Mouse(WM_LBUTTONDOWN, f.chart, 0, 100);
  EXPECT_FALSE(f.chart->Tracking());
  f.Mouse(WM_LBUTTONUP, f.chart, 0, 100);

  f.chart->SetModel(vccSaturation);
  f.chart->SelectPoint(255, 10, true, false);
  EXPECT_EQ(f.chart->Hue(), 0u);  // 255 stands for a full turn
  f.chart->SetModel(vccBlue);
  // With blue as the model's component, x is red and y is green.
  f.chart->SelectPoint(12, 34, true, true);
  EXPECT_EQ(f.events.r, 12);
  EXPECT_EQ(f.events.g, 34);
}

TEST(ColorChart, PaintsTheModelsPlaneWithTheRingOnTheSelection) {
  ControlsForm f;
  // The ring is drawn around the selection, so keeping it in the middle leaves the sampled points
  // near the edges untouched.
  f.chart->SetHSB(0, 32768, 32768);  // red hue, the ring in the middle
  RunPendingMessages();
  // Near the top right: nearly full saturation and brightness of the hue
  // (the corner itself is softened by the frame).
  EXPECT_EQ(f.Pixel(f.chart, 255, 3), ScreenOf(HSBToPixel(0, 255 * 256 - 128, 65664 - 3 * 256)));
  // Each pixel shows the colour at the middle of its step of 256. Column 128 gives 128 * 256 - 128
  // = 32640 for saturation, and row 30 gives 65664 - 7680 = 57984 for brightness.
  EXPECT_EQ(f.Pixel(f.chart, 128, 30), ScreenOf(HSBToPixel(0, 128 * 256 - 128, 65664 - 30 * 256)));
  // Bottom left: black.
  EXPECT_EQ(f.Pixel(f.chart, 1, 256), RGB(0, 0, 0));
  EXPECT_EQ(f.Pixel(f.chart, 0, 100), RGB(0, 0, 0));  // the frame
  SaveWindowScreenshot(f.form->Handle(), L"screenshots", L"color_dialog_controls");
  // Web-safe: every pixel on the web-safe steps.
  f.chart->SetWebSafe(true);
  RunPendingMessages();
  const COLORREF c = f.Pixel(f.chart, 200, 30);
  // Web-safe channel values are the multiples of 51: 0, 51, 102, 153, 204 and 255.
  for (int shift : {0, 8, 16}) EXPECT_EQ(((c >> shift) & 0xFF) % 51, 0u) << std::hex << c;
}

TEST(ColorBar, ShowsTheSameRainbowWhateverTheSaturationAndBrightness) {
  ControlsForm f;
  f.bar->SetHSB(0, 65536, 65536);
  RunPendingMessages();
  std::vector<COLORREF> full;
  for (int y = 20; y < 256; y += 40) full.push_back(f.Pixel(f.bar, 3, y));
  f.bar->SetHSB(0, 1000, 9000);
  RunPendingMessages();
  // Reads the same six rows as before, 20 to 220, at a low saturation and brightness.
  for (int i = 0, y = 20; y < 256; y += 40, ++i) EXPECT_EQ(f.Pixel(f.bar, 3, y), full[i]) << y;
  // A press on the strip selects and reports a hue.
  f.Mouse(WM_LBUTTONDOWN, f.bar, 10, 1);
  f.Mouse(WM_LBUTTONUP, f.bar, 10, 1);
  EXPECT_EQ(f.bar->Value(), 255);
  EXPECT_EQ(f.events.h, 0u);  // 255 wraps to red
  // The strip changes the hue alone and passes on the saturation it was given.
  EXPECT_EQ(f.events.s, 1000u);
}

TEST(ColorPreview, ShowsOpacityOverTheCheckerboardAndReverts) {
  ControlsForm f;
  // A TColor has red in its low byte, so the old colour is red. It fills the upper part of the
  // preview, the new one the lower.
  f.preview->SetOldColor(0x0000FF);
  f.preview->SetNewColor(0x00FF00);
  RunPendingMessages();
  // Both opaque: no checkerboard.
  EXPECT_EQ(f.Pixel(f.preview, 4, 4), RGB(255, 0, 0));
  // Columns 4 and 12 lie in neighbouring cells of the checkerboard, so equal colours here mean
  // that nothing shows through.
  EXPECT_EQ(f.Pixel(f.preview, 12, 4), RGB(255, 0, 0));
  EXPECT_EQ(f.Pixel(f.preview, 4, 60), RGB(0, 255, 0));
  f.preview->SetNewOpacity(0);
  f.preview->SetOldOpacity(-5);
  EXPECT_EQ(f.preview->OldOpacity(), 0);
  RunPendingMessages();
  // Transparent: only the checkerboard (cells by client position).
  EXPECT_EQ(f.Pixel(f.preview, 4, 60), RGB(191, 191, 191));
  EXPECT_EQ(f.Pixel(f.preview, 12, 60), RGB(255, 255, 255));
  // Press and release over the old colour: revert.
  f.Mouse(WM_MOUSEMOVE, f.preview, 20, 10);
  EXPECT_TRUE(f.preview->Hover());
  f.Mouse(WM_LBUTTONDOWN, f.preview, 20, 10);
  f.Mouse(WM_LBUTTONUP, f.preview, 20, 10);
  EXPECT_EQ(f.events.seen, (std::vector<std::wstring>{L"revert"}));
  f.Mouse(WM_MOUSEMOVE, f.preview, 20, 50);
  // Row 50 is just past the middle of the 96 rows, over the new colour, which cannot be clicked to
  // revert.
  EXPECT_FALSE(f.preview->Hover());
}

TEST(ColorContainer, SetsOrPicksOnlyWhenPressAndReleaseMeet) {
  ControlsForm f;
  f.slot->SetSlotColor(0x336699);
  RunPendingMessages();
  EXPECT_EQ(f.Pixel(f.slot, 35, 10), RGB(0x99, 0x66, 0x33));
  f.Mouse(WM_MOUSEMOVE, f.slot, 10, 10);
  EXPECT_EQ(f.slot->HoverPart(), vcpLeft);
  // Over the left half it shows the dialog's colour (black here).
  EXPECT_EQ(f.Pixel(f.slot, 2, 2), RGB(0, 0, 0));
  f.Mouse(WM_LBUTTONDOWN, f.slot, 10, 10);
  f.Mouse(WM_LBUTTONUP, f.slot, 35, 10);
  // Pressed on the left part and released on the right, so neither action fires.
  EXPECT_TRUE(f.events.seen.empty());
  f.Mouse(WM_LBUTTONDOWN, f.slot, 10, 10);
  f.Mouse(WM_LBUTTONUP, f.slot, 10, 10);
  f.Mouse(WM_LBUTTONDOWN, f.slot, 35, 10);
  f.Mouse(WM_LBUTTONUP, f.slot, 35, 10);
  EXPECT_EQ(f.events.seen, (std::vector<std::wstring>{L"set", L"pick"}));
  f.Mouse(WM_MOUSEMOVE, f.slot, 45, 10);  // the frame column
  EXPECT_EQ(f.slot->HoverPart(), vcpNone);
}

}  // namespace
