/*
 * Tests the gradient colour of a header, the painter that draws headers, and the header control
 * that uses it. The colour rule is checked on numbers, and the painter by drawing into a bitmap
 * and reading pixels back. Strong red and blue fonts tell caption and comment apart in those
 * pixels. The control tests follow the link between header and painter: a header without a painter
 * uses the default one, and a painter knows its headers so that a change repaints them.
 */
#include "orbisk/library/headers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "vcl/forms.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// Each byte is background + (gradient - background) * x / width, cut to a whole number: halfway
// from 0 to 0xFF is 0x7F. Beyond the edge, 0xF0 + 15 * 200 / 100 is 0x10E, of which the low byte
// 0x0E stays. A width of 0 gives the background and must not divide.
TEST(HeaderGradient, RunsEachByteFromTheBackgroundToTheGradientColour) {
  struct Case {
    int32_t background, gradient;
    int x, width;
    int32_t color;
  } cases[] = {
      {0x000000, 0xFFFFFF, 0, 100, 0x000000},     {0x000000, 0xFFFFFF, 100, 100, 0xFFFFFF},
      {0x000000, 0xFFFFFF, 50, 100, 0x7F7F7F},    {0x102030, 0x302010, 40, 80, 0x202020},
      {0xFF0000, 0x0000FF, 1, 3, 0xAA0055},       {0x0000F0, 0x0000FF, 200, 100, 0x00000E},  // past the edge it wraps
      {0x123456, 0x654321, 0, 0, 0x123456},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderGradientColor(c.background, c.gradient, c.x, c.width), c.color)
        << std::hex << c.background << " " << c.gradient << " " << std::dec << c.x;
  }
}

struct TPixel {
  int r, g, b;
};

// Bitmap pixels hold red in bits 16 to 23 and blue in the lowest byte, the reverse of a COLORREF
// such as WindowPixel returns.
TPixel PixelAt(TBitmap* bitmap, int x, int y) {
  const uint32_t value = bitmap->Pixels()[y * bitmap->Width() + x];
  return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>(value & 0xFF)};
}

// The margin of 60 leaves out white, black and greys, whose three parts are equal, and the palest
// edges of smoothed letters.
bool Bluish(TPixel p) { return p.b > p.r + 60 && p.b > p.g + 60; }
bool Reddish(TPixel p) { return p.r > p.b + 60 && p.r > p.g + 60; }

// A header picture: white background, red caption, blue comment.
TObjectPtr<TBitmap> HeaderImage(TVelmarHeaderPainter* painter, int width, int bitsPerPixel,
                                const std::wstring& caption, const std::wstring& comment) {
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetSize(width, 25);
  painter->DrawHeaderImage(bitmap->Canvas(), width, 25, {0, 0, width, 25}, bitsPerPixel, caption, comment, false);
  return bitmap;
}

TEST(HeaderPainter, CutsALongCommentTwoPixelsRightOfTheCaption) {
  TObjectPtr<TVelmarHeaderPainter> painter(TVelmarHeaderPainter::Create(nullptr));
  painter->SetStyle(hsSolid);
  painter->SetBackgroundColor(clWhite);
  painter->CaptionFont()->SetColor(clRed);
  painter->CommentFont()->SetColor(clBlue);
  const std::wstring caption = L"Install folder";
  // A one-pixel bitmap is enough to measure text. It needs the caption's font, because the
  // boundary is the indent plus the caption's width plus 2.
  TObjectPtr<TBitmap> measure(TBitmap::Create());
  measure->SetSize(1, 1);
  measure->Canvas()->Font()->Assign(painter->CaptionFont());
  const int boundary = painter->Indent() + measure->Canvas()->TextWidth(caption) + 2;

  TObjectPtr<TBitmap> image =
      HeaderImage(painter.get(), 300, 24, caption, L"Where a product with a long name and more will be installed");
  // Starts at the picture's width and keeps that value when no blue pixel is found.
  int leftmostComment = 300;
  int caption_pixels = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 300; ++x) {
      const TPixel p = PixelAt(image.get(), x, y);
      if (Bluish(p) && x < leftmostComment) leftmostComment = x;
      if (Reddish(p)) ++caption_pixels;
    }
  }
  EXPECT_GT(caption_pixels, 0);
  EXPECT_GE(leftmostComment, boundary);
  EXPECT_LE(leftmostComment, boundary + 8);  // the comment is cut there, not moved right
}

TEST(HeaderPainter, PaintsAGradientSolidBelowFifteenBitsAndTheCommentInTheCaptionColour) {
  TObjectPtr<TVelmarHeaderPainter> painter(TVelmarHeaderPainter::Create(nullptr));
  painter->SetBackgroundColor(clWhite);
  painter->SetGradientColor(clBlack);
  painter->CaptionFont()->SetColor(clRed);
  painter->CommentFont()->SetColor(clBlue);
  // The painter starts out with the gradient style, so this test sets only the two colours.
  EXPECT_EQ(painter->Style(), hsGradientHorz);

  TObjectPtr<TBitmap> deep = HeaderImage(painter.get(), 200, 24, L"", L"");
  const TPixel left = PixelAt(deep.get(), 1, 1);
  const TPixel right = PixelAt(deep.get(), 198, 1);
  EXPECT_EQ(left.r, 255);
  // Column 198 lies two pixels before the end of a run from white to black, so hardly any red is
  // left.
  EXPECT_LT(right.r, 10);

  TObjectPtr<TBitmap> flat = HeaderImage(painter.get(), 200, 8, L"A", L"Comment");
  // At 8 bits the background is one flat colour: left, middle and right of the top row keep the
  // full red part of white.
  for (int x : {1, 100, 198}) EXPECT_EQ(PixelAt(flat.get(), x, 1).r, 255) << x;
  bool blue = false;
  bool red = false;
  for (int y = 0; y < 25; ++y) {
    // The short caption "A" ends far left of column 100. Red pixels in the right half can
    // therefore come only from the comment, which is drawn in the caption's colour.
    for (int x = 100; x < 200; ++x) {
      blue = blue || Bluish(PixelAt(flat.get(), x, y));
      red = red || Reddish(PixelAt(flat.get(), x, y));
    }
  }
  EXPECT_FALSE(blue);
  EXPECT_TRUE(red);
}

TEST(Header, PaintsWithItsClassesPainterUnlessOneIsAssigned) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarHeader* header = TVelmarHeader::Create(form.get());
  header->SetParent(form.get());
  EXPECT_EQ(header->Width(), 121);
  EXPECT_EQ(header->Height(), 25);
  EXPECT_EQ(header->Painter(), nullptr);
  // Painter returns what was assigned, here null, while CurrentPainter returns the one that draws.
  EXPECT_EQ(header->CurrentPainter(), DefaultHeaderPainter());

  TVelmarHeaderPainter* painter = TVelmarHeaderPainter::Create(form.get());
  header->SetPainter(painter);
  EXPECT_EQ(header->Painter(), painter);
  // Assigning works both ways: the painter lists the header, and setting the header's painter to
  // null takes it off that list.
  EXPECT_EQ(painter->Controls().size(), 1u);
  header->SetPainter(nullptr);
  EXPECT_EQ(header->Painter(), nullptr);
  EXPECT_EQ(header->CurrentPainter(), DefaultHeaderPainter());
  EXPECT_TRUE(painter->Controls().empty());

  // A freed painter leaves its headers to the default one.
  header->SetPainter(painter);
  // The painter is freed while the header still uses it. The header must drop its pointer then, or
  // its next painting would use a freed object.
  painter->Free();
  EXPECT_EQ(header->Painter(), nullptr);
  EXPECT_EQ(header->CurrentPainter(), DefaultHeaderPainter());
}

TEST(Header, OfNoSizePaintsNothing) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarHeader* header = TVelmarHeader::Create(form.get());
  header->SetParent(form.get());
  // With no width there is nothing to draw, and the 100 pixels of the 10 x 10 bitmap must stay
  // zero.
  header->SetBounds(0, 0, 0, 25);
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetSize(10, 10);
  DefaultHeaderPainter()->PaintHeader(header, bitmap->Canvas());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(bitmap->Pixels()[i], 0u);
}

TEST(Header, APainterChangeRepaintsEveryHeaderItPaints) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(40, 40, 400, 200);
  // SetBounds gives the outer size including the borders. The client width is set on its own so
  // that the headers, 400 wide, are fully visible up to the pixel read at x = 398.
  form->SetClientWidth(400);
  TVelmarHeaderPainter* painter = TVelmarHeaderPainter::Create(form.get());
  painter->SetBackgroundColor(clWindow);
  TVelmarHeader* headers[2];
  for (int i = 0; i < 2; ++i) {
    headers[i] = TVelmarHeader::Create(form.get());
    headers[i]->SetParent(form.get());
    headers[i]->SetBounds(0, i * 60, 400, 50);
    // Both headers share one painter, so the single colour change below has to reach both.
    headers[i]->SetPainter(painter);
    headers[i]->SetCaption(i == 0 ? L"Install folder" : L"Start menu");
    headers[i]->SetComment(i == 0 ? L"Where Orbisk will be installed" : L"Create icons to start Orbisk");
  }
  headers[1]->SetOptions({hoLink});
  form->Show();
  RunPendingMessages();
  // After the first painting no area waits for repainting. Without this check the next one could
  // pass on an area left over from Show.
  for (TVelmarHeader* header : headers) EXPECT_FALSE(GetUpdateRect(header->Handle(), nullptr, FALSE));
  // GetUpdateRect is asked before messages run again, because handling the paint message would
  // empty the area.
  painter->SetGradientColor(clRed);
  for (TVelmarHeader* header : headers) EXPECT_TRUE(GetUpdateRect(header->Handle(), nullptr, FALSE));
  RunPendingMessages();
  EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots, L"headers").empty());
  // The gradient runs from the window colour to red.
  EXPECT_EQ(WindowPixel(headers[0]->Handle(), 1, 1), static_cast<COLORREF>(ColorToRGB(clWindow)));
  const COLORREF right = WindowPixel(headers[0]->Handle(), 398, 1);
  EXPECT_GT(GetRValue(right), 200);
  EXPECT_LT(GetGValue(right), 60);
}

}  // namespace
