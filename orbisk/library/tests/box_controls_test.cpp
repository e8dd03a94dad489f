/*
 * Puts two boxes, one painted on its parent form and one with a window of its own, through checks
 * of their pixels, their enter and leave events, and their answer to a new look or cursor. Both
 * get painting and event recording from one template, and BoxForm shows them at fixed places on a
 * white form. Results are read after RunPendingMessages, since painting and posted mouse moves
 * wait in the message queue.
 */
#include "orbisk/library/box_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/library/color_utils.h"
#include "orbisk/library/velmar_cursors.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

TEST(VelmarCursors, ComeFromTheProgramsResourcesWithTheirHotSpots) {
  RegisterVelmarCursors();
  struct Case {
    TCursor cursor;
    DWORD x, y;
  } cases[] = {{crCircle, 7, 7}, {crMagnify, 7, 7}, {crInvisible, 0, 0}, {crScrollH, 5, 5}};
  for (const Case& c : cases) {
    HCURSOR handle = Screen.Cursors(c.cursor);
    ASSERT_NE(handle, Screen.Cursors(crDefault)) << c.cursor;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(handle, &info)) << c.cursor;
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, c.x) << c.cursor;
    EXPECT_EQ(info.yHotspot, c.y) << c.cursor;
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64);  // monochrome: AND and XOR masks
    // GetIconInfo hands out copies of the bitmaps, which the caller has to delete; a monochrome
    // cursor has no colour bitmap.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
}

// A box that fills itself half transparent and frames itself, and tells
// which of its events ran.
template <class Base>
class TTestBox : public Base {
 public:
  using Base::Base;
  std::vector<std::wstring> seen;

 protected:
  void DoMouseEnter() override {
    seen.push_back(L"enter");
    Base::DoMouseEnter();
  }
  void DoMouseLeave() override {
    seen.push_back(L"leave");
    Base::DoMouseLeave();
  }
  void PaintRect(const TRect& clip) override {
    // The picture is put together in the buffer and copied once. The frame comes after the fill,
    // or the fill would blend over it; 128 of 256 is half opacity.
    TVelmarPaintBuffer buffer(clip);
    const TRect client = this->ClientRect();
    this->FillBox(buffer, client, nullptr, 128, MakePixel(255, 0, 0));
    this->DrawBoxFrame(buffer, client, clBlack);
    buffer.CopyTo(this->Canvas());
  }
};

class TWindowlessBox : public TTestBox<TVelmarCustomBoxControl> {
  VCL_CLASS(TWindowlessBox, TVelmarCustomBoxControl)
 public:
  using TTestBox::TTestBox;
  void ShowCursor(TCursor cursor) { SetCursorNow(cursor); }
};

class TWindowedBox : public TTestBox<TVelmarCustomBoxWinControl> {
  VCL_CLASS(TWindowedBox, TVelmarCustomBoxWinControl)
 public:
  using TTestBox::TTestBox;
};

struct BoxForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TWindowlessBox* windowless;
  TWindowedBox* windowed;
  BoxForm() {
    form->SetBounds(100, 100, 200, 120);
    form->SetColor(clWhite);
    windowless = TWindowlessBox::Create(form.get());
    windowless->SetParent(form.get());
    windowless->SetBounds(10, 10, 40, 30);
    windowed = TWindowedBox::Create(form.get());
    windowed->SetParent(form.get());
    windowed->SetBounds(100, 10, 40, 30);
    form->Show();
    RunPendingMessages();
  }
};

TEST(BoxControls, PaintThroughTheBufferAndFrameOnTheParentsColour) {
  BoxForm f;
  HWND form = f.form->Handle();
  // Inside: red at half opacity over the white and grey checkerboard.
  EXPECT_EQ(WindowPixel(form, 10 + 4, 10 + 4), RGB(255, 128, 128));
  // The checkerboard has cells of 8 pixels, so x = 12 in the box lies on a grey one of 191: red
  // rises by 64 / 2 to 223, green and blue fall by 95 to 96.
  EXPECT_EQ(WindowPixel(form, 10 + 12, 10 + 4), RGB(223, 96, 96));
  // The rounded corner blends toward the white form.
  EXPECT_EQ(WindowPixel(form, 10, 10), RGB(223, 223, 223));
  EXPECT_EQ(WindowPixel(form, 10 + 5, 10), RGB(0, 0, 0));
  HWND box = f.windowed->Handle();
  // This box has its own window, so positions count from its own corner; (39, 29) is the last
  // pixel of 40 x 30.
  EXPECT_EQ(WindowPixel(box, 4, 4), RGB(255, 128, 128));
  EXPECT_EQ(WindowPixel(box, 39, 29), RGB(223, 223, 223));
  EXPECT_TRUE(f.windowed->TabStop());
  SaveWindowScreenshot(form, L"screenshots", L"box_controls");
}

TEST(BoxControls, HearTheMouseComeAndGo) {
  BoxForm f;
  HWND form = f.form->Handle();
  // The windowless box has no handle, so the form gets the move. The point (20, 20) lies inside
  // that box, (80, 80) outside both.
  PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  RunPendingMessages();
  PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(80, 80));
  RunPendingMessages();
  EXPECT_EQ(f.windowless->seen, (std::vector<std::wstring>{L"enter", L"leave"}));
  PostMessageW(f.windowed->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  RunPendingMessages();
  PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(80, 80));
  RunPendingMessages();
  EXPECT_EQ(f.windowed->seen, (std::vector<std::wstring>{L"enter", L"leave"}));
}

TEST(BoxControls, LookChangesRepaintAndCursorsShowAtOnce) {
  BoxForm f;
  f.windowless->SetLook(vclLowered);
  RunPendingMessages();
  const COLORREF shadow = static_cast<COLORREF>(ColorToRGB(clBtnShadow));
  // SetLook alone has to cause the repaint. The lowered look has square corners, so this pixel is
  // the plain shadow colour and not a blend with the form.
  EXPECT_EQ(WindowPixel(f.form->Handle(), 10, 10), shadow);
  RegisterVelmarCursors();
  f.windowless->ShowCursor(crCircle);
  EXPECT_EQ(f.windowless->Cursor(), crCircle);
}

}  // namespace
