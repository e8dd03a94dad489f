/*
 * Pins down the integer colour arithmetic with tables of inputs and exact results. Two byte orders
 * meet here: pixels hold red in bits 16 to 23, while TColor holds it in the low byte. Hue,
 * saturation and brightness are fixed-point numbers in which 65536 is a full turn or full scale.
 * Most rows sit at a boundary, a tie or a truncation, so a change of rounding shows up as a
 * difference of one.
 */
#include "orbisk/library/color_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(ColorLayouts, PackSplitAndSwap) {
  EXPECT_EQ(MakePixel(0x12, 0x34, 0x56), 0x123456u);
  uint8_t r, g, b;
  SplitPixel(0xAA123456u, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
  EXPECT_EQ(SwapRedBlue(0xAA123456u), 0xAA563412u);  // bytes 1 and 3 stay
  EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x01020304u)), 0x01020304u);
  // The number passes through unchanged; changing the byte order is left to SwapRedBlue.
  EXPECT_EQ(ColorToColor32(TColor(0x0000FF)), 0x0000FFu);
}

// A sixth of a turn is about 10922.67. Hue 5461 is half of that, so green is halfway up and
// truncates to 0x7F.
TEST(HueToPixel, RampsEachChannelOverASixthOfATurn) {
  struct Case {
    uint32_t hue;
    uint32_t pixel;
  } cases[] = {
      {0, 0xFF0000},      {10922, 0xFFFF00}, {21845, 0x00FF00}, {43690, 0x0000FF},
      {5461, 0xFF7F00},   {32768, 0x00FFFF}, {65535, 0xFF0000}, {65536, 0xFF0000},  // wraps
      {54613, 0xFF00FF},
  };
  for (const Case& c : cases) EXPECT_EQ(HueToPixel(c.hue), c.pixel) << c.hue;
}

// Results truncate: brightness 65535 gives 255 * 65535 / 65536 = 254.996, hence 0xFE, and only
// 65536 yields 0xFF.
TEST(HSBToPixel, ScalesTheRampBySaturationAndBrightness) {
  struct Case {
    uint32_t hue, saturation, brightness;
    uint32_t pixel;
  } cases[] = {
      {0, 0, 65536, 0xFFFFFF},     {0, 0, 65535, 0xFEFEFE},         {0, 65536, 65536, 0xFF0000},
      {5461, 65536, 65536, 0xFF7F00}, {0, 65536, 0, 0x000000},      {21845, 32768, 65536, 0x7FFF7F},
      {3640, 49152, 51400, MakePixel(199, 99, 49)},  // the round trip of 200, 100, 50
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HSBToPixel(c.hue, c.saturation, c.brightness), c.pixel) << c.hue << " " << c.saturation;
  }
}

// For 200, 100, 50 the saturation is 150 / 200 of 65536 = 49152, the brightness 200 * 65536 / 255
// = 51400, and the hue a third of a sixth, 3640. White takes another path: its brightness is 255 *
// 256 = 65280.
TEST(PixelToHSB, FollowsTheTieRulesAndTruncations) {
  struct Case {
    uint8_t r, g, b;
    uint32_t hue, saturation, brightness;
  } cases[] = {
      {255, 255, 255, 0, 0, 65280},     {0, 0, 0, 0, 0, 0},
      {255, 0, 0, 0, 65536, 65536},      {200, 100, 50, 3640, 49152, 51400},
      {255, 255, 0, 10923, 65536, 65536},  // green counts as the largest, blue as the smallest
      {0, 255, 0, 21845, 65536, 65536},  {0, 0, 255, 43690, 65536, 65536},
      {0, 255, 255, 32768, 65536, 65536},  // blue largest, middle green precedes it
      {255, 0, 255, 54612, 65536, 65536},  // blue largest, red follows it
      {255, 0, 1, 65494, 65536, 65536},    // red largest, blue middle: below 0 wraps
  };
  for (const Case& c : cases) {
    // The outputs start at 1, so an expected 0 passes only if the function really wrote it.
    uint32_t hue = 1, saturation = 1, brightness = 1;
    PixelToHSB(MakePixel(c.r, c.g, c.b), hue, saturation, brightness);
    EXPECT_EQ(hue, c.hue) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(saturation, c.saturation) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(brightness, c.brightness) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// The switch lies between 127, which gets white, and 128, which gets black.
TEST(Luminance, DecidesTheContrastColour) {
  struct Case {
    TColor color;
    int luminance;
    TColor contrast;
  } cases[] = {
      {0x00FFFF, 227, clBlack},  // yellow
      {0xFF0000, 27, clWhite},   // blue
      {0x808080, 128, clBlack},  {0x7F7F7F, 127, clWhite},
      {0x0000FF, 76, clWhite},   // red
      {0x01000000 | 0xFFFFFF, 255, clBlack},  // the top byte is ignored
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultLuminance(c.color), c.luminance) << std::hex << c.color.Value;
    EXPECT_EQ(ContrastColor(c.color).Value, c.contrast.Value) << std::hex << c.color.Value;
  }
}

TEST(Luminance, GoesThroughTheReplaceableFunction) {
  TVelmarLuminanceFunction saved = GetLuminance;
  // With a constant luminance of 0 even white gets white as its contrast, which the default
  // function would not give.
  GetLuminance = [](TColor) { return 0; };
  EXPECT_EQ(ContrastColor(clWhite).Value, clWhite.Value);
  // The pointer is global, so leaving the stub in place would change the contrast colours for
  // later tests.
  GetLuminance = saved;
  EXPECT_EQ(GetLuminance, &DefaultLuminance);
}

// The weight runs from 0 to 256, and the step toward b is cut to a whole number. From 0x10 to 0x20
// at 64 the step is 16 * 64 / 256 = 4, giving 0x14; from 0xFF to 0 at weight 1 it is below one, so
// nothing moves.
TEST(BlendColors, MovesEveryByteTowardBAndTruncatesTowardA) {
  struct Case {
    uint32_t a, b;
    int weight;
    uint32_t result;
  } cases[] = {
      {0x000000, 0xFFFFFF, 128, 0x7F7F7F}, {0xFFFFFF, 0x000000, 128, 0x808080},
      {0x123456, 0xABCDEF, 0, 0x123456},   {0x123456, 0xABCDEF, 256, 0xABCDEF},
      {0x0000FF, 0x000000, 1, 0x0000FF},   {0xFF000000, 0x00000000, 256, 0x00000000},  // the top byte too
      {0x10, 0x20, 64, 0x14},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendColors(c.a, c.b, c.weight), c.result) << std::hex << c.a;
}

TEST(DitherMatrix, HoldsEveryValueOnceInTheOrderedPattern) {
  const uint8_t row0[16] = {0, 192, 48, 240, 12, 204, 60, 252, 3, 195, 51, 243, 15, 207, 63, 255};
  EXPECT_TRUE(std::equal(row0, row0 + 16, DitherMatrix));
  EXPECT_EQ(DitherMatrix[16], 128);
  EXPECT_EQ(DitherMatrix[17], 64);
  EXPECT_EQ(DitherMatrix[18], 176);
  EXPECT_EQ(DitherMatrix[19], 112);
  // A sorted copy equal to 0 to 255 proves that no value is missing or repeated, so exactly n of
  // the 256 entries lie below any threshold n.
  std::vector<uint8_t> sorted(DitherMatrix, DitherMatrix + 256);
  std::sort(sorted.begin(), sorted.end());
  for (int v = 0; v < 256; ++v) ASSERT_EQ(sorted[v], v);
}

}  // namespace
