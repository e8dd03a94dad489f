#include "orbisk/library/color_filters.h"

#include <gtest/gtest.h>

#include "orbisk/library/color_utils.h"

namespace {

uint32_t Filtered(const TVelmarColorFilter* filter, uint32_t pixel, int x, int y) {
  filter->Apply(pixel, x, y);
  return pixel;
}

uint32_t Grey(uint32_t v) { return v << 16 | v << 8 | v; }

TEST(HighColorFilter, DithersEachChannelByTheMatrixEntry) {
  // Entry at (x, y) is DitherMatrix[(x & 15) * 16 + (y & 15)]; positions
  // beyond 15 repeat it.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int t = DitherMatrix[(x & 15) * 16 + (y & 15)];
      struct Case {
        uint32_t in, out;
      } cases[] = {
          {8, 7}, {16, 15}, {248, 247}, {0, 0},  // multiples of 8 are never raised
          {4, t < 128 ? 7u : 0u},
          {255, t >= 224 ? 247u : 255u},
      };
      for (const Case& c : cases) {
        ASSERT_EQ(Filtered(HighColorFilter, 0xAB000000u | Grey(c.in), x, y), 0xAB000000u | Grey(c.out))
            << c.in << " at " << x << "," << y;
      }
    }
  }
  // Channels are filtered apart.
  EXPECT_EQ(Filtered(HighColorFilter, MakePixel(8, 16, 248), 3, 5), MakePixel(7, 15, 247));
}

TEST(PaletteColorFilter, KeepsItsColoursAndPatternsTheRest) {
  const auto* palette = static_cast<const TVelmarPaletteColorFilter*>(PaletteColorFilter);
  ASSERT_EQ(palette->Palette().size(), 16u);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      for (uint32_t entry : palette->Palette()) ASSERT_EQ(Filtered(PaletteColorFilter, entry, x, y), entry);
    }
  }
  // 0x404040 lies halfway between black and grey: the pattern alternates
  // them, the earlier entry (black) winning the tie.
  const uint32_t k = 0x000000, g = 0x808080;
  const uint32_t rows[4][4] = {{k, g, k, g}, {k, g, k, g}, {g, k, g, k}, {g, k, g, k}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(Filtered(PaletteColorFilter, 0x404040, x, y), rows[y % 4][x % 4]) << x << "," << y;
    }
  }
  // A pixel with a top byte never equals an entry: it is replaced whole.
  EXPECT_EQ(Filtered(PaletteColorFilter, 0x01FFFFFF, 0, 0), 0xFFFFFFu);
}

TEST(PaletteColorFilter, FindNearestPrefersTheEarlierEntryAndTakesAnyRange) {
  const auto* palette = static_cast<const TVelmarPaletteColorFilter*>(PaletteColorFilter);
  EXPECT_EQ(palette->FindNearest(64, 64, 64), 0);     // black before grey
  EXPECT_EQ(palette->FindNearest(200, 0, 0), 9);      // red
  EXPECT_EQ(palette->FindNearest(-500, -500, -500), 0);  // nothing under the start distance
  EXPECT_EQ(palette->FindNearest(300, 300, 300), 15);
}

TEST(WebSafeColorFilter, RoundsToStepsOf51AndKeepsTheTopByte) {
  EXPECT_EQ(Filtered(WebSafeColorFilter, 0xAB123456u, 7, 9), 0xAB003366u);
  struct Case {
    uint32_t in, out;
  } cases[] = {{25, 0}, {26, 51}, {76, 51}, {77, 102}, {128, 153}, {229, 204}, {230, 255}, {255, 255}};
  for (const Case& c : cases) EXPECT_EQ(Filtered(WebSafeColorFilter, Grey(c.in), 0, 0), Grey(c.out)) << c.in;
}

TEST(DeviceColorFilter, FollowsTheColourDepth) {
  struct Case {
    int bits;
    const TVelmarColorFilter* filter;
  } cases[] = {{1, PaletteColorFilter},  {4, PaletteColorFilter}, {8, PaletteColorFilter},
               {14, PaletteColorFilter}, {15, HighColorFilter},   {16, HighColorFilter},
               {23, HighColorFilter},    {24, nullptr},           {32, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(ColorFilterForBits(c.bits), c.filter) << c.bits;
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  EXPECT_EQ(GetDeviceColorFilter(screen), ColorFilterForBits(bits));
  EXPECT_GE(bits, 24);  // the test display runs at 24 bits: no filter
  ReleaseDC(nullptr, screen);
}

}  // namespace
