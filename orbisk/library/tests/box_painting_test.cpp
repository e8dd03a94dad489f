/*
 * Runs the drawing routines on small pixel arrays in memory and compares single pixels with values
 * worked out by hand. GuardedBuffer puts a ring of marked pixels around the area a routine may
 * write to, so a write just past the clip shows up as a changed guard. The blends follow one rule:
 * a channel moves by its distance to the new colour times opacity / 256, cut toward zero.
 */
#include "orbisk/library/box_painting.h"

#include <gtest/gtest.h>

#include <vector>

#include "orbisk/library/color_utils.h"

namespace {

// Its top byte is not zero, unlike that of the colours drawn here, so a drawn pixel cannot pass
// for a guard.
constexpr uint32_t kGuard = 0xDEADBEEF;

// A W x H buffer inside a one-pixel ring of guard pixels; the routines get
// the inner area as their clip.
struct GuardedBuffer {
  GuardedBuffer(int width, int height, uint32_t fill = 0xFFFFFF)
      : width(width), height(height), pixels((width + 2) * (height + 2), kGuard) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) At(x, y) = fill;
    }
  }
  // Skips the guard row and the guard column, so a routine's (0, 0) is the first inner pixel.
  uint8_t* Buffer() { return reinterpret_cast<uint8_t*>(&pixels[(width + 2) + 1]); }
  // In bytes, and with the guards counted: a width of 16 gives 18 * 4 = 72.
  int Pitch() const { return (width + 2) * 4; }
  TRect Clip() const { return {0, 0, width, height}; }
  uint32_t& At(int x, int y) { return pixels[(y + 1) * (width + 2) + x + 1]; }
  bool GuardsIntact() const {
    for (int y = 0; y < height + 2; ++y) {
      for (int x = 0; x < width + 2; ++x) {
        const bool ring = x == 0 || y == 0 || x == width + 1 || y == height + 1;
        if (ring && pixels[y * (width + 2) + x] != kGuard) return false;
      }
    }
    return true;
  }
  int width, height;
  std::vector<uint32_t> pixels;
};

uint32_t Grey(uint32_t v) { return MakePixel(v, v, v); }

TEST(FillBox, BlendsOverTheCheckerboardByOpacity) {
  const uint32_t red = MakePixel(255, 0, 0);
  // Over white, half opacity takes 255 * 128 / 256 = 127.5 off green and blue, cut to 127, which
  // leaves 128. Over grey, red rises by half of 64 to 223 and the others fall by 95 to 96.
  struct Case {
    int opacity;
    uint32_t white, grey;  // on cells of 255 and of 191
  } cases[] = {
      {128, MakePixel(255, 128, 128), MakePixel(223, 96, 96)},
      {0, Grey(255), Grey(191)},
      {256, red, red},
  };
  for (const Case& c : cases) {
    GuardedBuffer b(16, 16, 0);
    // The rectangle reaches past the buffer on all sides, so the guards test the clipping as well.
    FillBox(b.Buffer(), b.Pitch(), {-5, -5, 40, 40}, b.Clip(), 0, 0, nullptr, c.opacity, red);
    // Cells are 8 pixels wide and white where the cell numbers of x and y add up to an even
    // number: (7, 15) is in column 0 and row 1, so it is grey.
    EXPECT_EQ(b.At(0, 0), c.white) << c.opacity;
    EXPECT_EQ(b.At(8, 8), c.white) << c.opacity;
    EXPECT_EQ(b.At(8, 0), c.grey) << c.opacity;
    EXPECT_EQ(b.At(7, 15), c.grey) << c.opacity;
    EXPECT_TRUE(b.GuardsIntact()) << c.opacity;
  }
}

TEST(FillBox, SeesClientPositionsThroughTheOrigin) {
  GuardedBuffer b(4, 4, 0);
  // The buffer lies at (8, 0) in the control: its first cell is grey.
  FillBox(b.Buffer(), b.Pitch(), b.Clip(), b.Clip(), 8, 0, nullptr, 0, 0);
  EXPECT_EQ(b.At(0, 0), Grey(191));
  // The filter is applied after the blend, at the client position.
  FillBox(b.Buffer(), b.Pitch(), {1, 1, 2, 2}, b.Clip(), 8, 0, WebSafeColorFilter, 128, MakePixel(255, 0, 0));
  // Web-safe steps are 51 apart: 223 / 51 is nearest to 4, giving 204, and 96 / 51 is nearest to
  // 2, giving 102.
  EXPECT_EQ(b.At(1, 1), MakePixel(204, 102, 102));  // 223, 96, 96 rounded to the web-safe steps
  EXPECT_EQ(b.At(2, 2), Grey(191));                 // outside the rectangle
  // An empty intersection writes nothing.
  FillBox(b.Buffer(), b.Pitch(), {10, 10, 20, 20}, b.Clip(), 0, 0, nullptr, 256, 0);
  EXPECT_TRUE(b.GuardsIntact());
}

TEST(DrawBoxFrame, SoftensTheCornersOfTheRoundedLook) {
  GuardedBuffer b(10, 8);
  DrawBoxFrame(b.Buffer(), b.Pitch(), b.Clip(), clWhite, clBlack, vclRoundedRect, b.Clip());
  const int r = 9, bottom = 7;
  // The steps dx and dy lead from the corner into the box, so one set of checks serves all the
  // corners.
  struct Corner {
    int x, y, dx, dy;
  } corners[] = {{0, 0, 1, 1}, {r, 0, -1, 1}, {0, bottom, 1, -1}, {r, bottom, -1, -1}};
  for (const Corner& c : corners) {
    EXPECT_EQ(b.At(c.x, c.y), Grey(223)) << c.x << "," << c.y;  // 224/256 to white
    // Black moved toward white by 96 / 256: 255 * 96 / 256 is 95 after the cut.
    EXPECT_EQ(b.At(c.x + c.dx, c.y), Grey(95));
    EXPECT_EQ(b.At(c.x, c.y + c.dy), Grey(95));
    EXPECT_EQ(b.At(c.x + c.dx, c.y + c.dy), Grey(160));  // white 96/256 toward black
  }
  EXPECT_EQ(b.At(4, 0), Grey(0));
  EXPECT_EQ(b.At(0, 4), Grey(0));
  EXPECT_EQ(b.At(r, 4), Grey(0));
  EXPECT_EQ(b.At(4, bottom), Grey(0));
  EXPECT_EQ(b.At(4, 4), Grey(255));
  EXPECT_TRUE(b.GuardsIntact());
}

TEST(DrawBoxFrame, RaisedAndLoweredLooksUseTheSystemColours) {
  // A TColor has red in its low byte and a buffer pixel has blue there, hence the swap; likewise
  // the frame colour 0x563412 below must arrive as 0x123456.
  const uint32_t shadow = SwapRedBlue(static_cast<uint32_t>(ColorToRGB(clSystemColor | COLOR_BTNSHADOW)));
  const uint32_t highlight = SwapRedBlue(static_cast<uint32_t>(ColorToRGB(clSystemColor | COLOR_BTNHIGHLIGHT)));
  struct Case {
    TVelmarBoxControlLook look;
    uint32_t topLeft, bottomRight;
  } cases[] = {{vclLowered, shadow, highlight}, {vclRaised, highlight, shadow}, {vclRect, 0x123456, 0x123456}};
  // Of these looks only vclRect uses the frame colour passed in; the others get it too and must
  // ignore it.
  for (const Case& c : cases) {
    GuardedBuffer b(6, 6, 0xABCDEF);
    DrawBoxFrame(b.Buffer(), b.Pitch(), b.Clip(), clWhite, TColor(0x563412), c.look, b.Clip());
    EXPECT_EQ(b.At(0, 0), c.topLeft);
    EXPECT_EQ(b.At(5, 0), c.topLeft);  // the top row runs to the right edge
    EXPECT_EQ(b.At(0, 3), c.topLeft);
    EXPECT_EQ(b.At(5, 3), c.bottomRight);
    EXPECT_EQ(b.At(0, 5), c.bottomRight);  // the bottom row from the left edge
    EXPECT_EQ(b.At(2, 2), 0xABCDEFu);
  }
}

TEST(BoxRoutines, WriteNothingOutsideTheClip) {
  GuardedBuffer b(8, 8, 0);
  // A frame larger than the buffer: only its parts inside are drawn.
  DrawBoxFrame(b.Buffer(), b.Pitch(), {-3, 2, 12, 20}, clWhite, clWhite, vclRoundedRect, b.Clip());
  EXPECT_EQ(b.At(4, 2), Grey(255));
  EXPECT_EQ(b.At(7, 3), Grey(0));  // the right column lies at 11
  DrawHorizontalLine(b.Buffer(), b.Pitch(), -100, 100, 7, b.Clip(), 0x111111);
  DrawVerticalLine(b.Buffer(), b.Pitch(), 0, -100, 100, b.Clip(), 0x222222);
  // This row and the column and pixel after it lie just outside, where a bound that is off by one
  // would hit a guard.
  DrawHorizontalLine(b.Buffer(), b.Pitch(), 0, 7, 8, b.Clip(), 0x333333);  // the row below
  DrawVerticalLine(b.Buffer(), b.Pitch(), -1, 0, 7, b.Clip(), 0x333333);
  BlendPixel(b.Buffer(), b.Pitch(), 8, 0, b.Clip(), 256, clWhite);
  EXPECT_EQ(b.At(5, 7), 0x111111u);
  EXPECT_EQ(b.At(0, 5), 0x222222u);
  EXPECT_TRUE(b.GuardsIntact());
}

TEST(BoxRoutines, LinesCoverBothEndsInEitherOrder) {
  GuardedBuffer forward(8, 8, 0), backward(8, 8, 0);
  DrawHorizontalLine(forward.Buffer(), forward.Pitch(), 2, 5, 1, forward.Clip(), 7);
  DrawHorizontalLine(backward.Buffer(), backward.Pitch(), 5, 2, 1, backward.Clip(), 7);
  DrawVerticalLine(forward.Buffer(), forward.Pitch(), 3, 6, 4, forward.Clip(), 9);
  DrawVerticalLine(backward.Buffer(), backward.Pitch(), 3, 4, 6, backward.Clip(), 9);
  EXPECT_EQ(forward.pixels, backward.pixels);
  EXPECT_EQ(forward.At(2, 1), 7u);
  EXPECT_EQ(forward.At(5, 1), 7u);
  EXPECT_EQ(forward.At(6, 1), 0u);
  EXPECT_EQ(forward.At(3, 4), 9u);
  EXPECT_EQ(forward.At(3, 6), 9u);
}

TEST(BlendPixel, MovesEachChannelTowardTheDisplayColour) {
  GuardedBuffer b(1, 1, MakePixel(0, 100, 255));
  BlendPixel(b.Buffer(), b.Pitch(), 0, 0, b.Clip(), 128, TColor(0x0000FF));  // display red
  EXPECT_EQ(b.At(0, 0), MakePixel(127, 50, 128));  // -127.5 and -50 truncate toward zero
}

}  // namespace
