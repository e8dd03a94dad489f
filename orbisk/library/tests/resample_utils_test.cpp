/*
 * Checks the shrinking of 32-bit pixel images by averaging square blocks, each byte on its own, at
 * factors 2 and 4. The plain and the MMX routine get the same buffers, strides in pixels, target
 * rectangle and source origin, and must give the same bytes. The last test does the same through
 * whole bitmaps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "orbisk/library/resample_utils.h"

namespace {

TEST(BoxReduce, AveragesEachByteOfTheBlockTruncating) {
  // A 4 x 2 source into 2 x 1 at factor 2.
  const uint32_t source[] = {0x0A0A0A0A, 0x141414FF, 0x01020304, 0x05060708,
                             0x1E1E1E00, 0x29292901, 0x090A0B0C, 0x0D0E0F10};
  uint32_t dest[2] = {0, 0};
  for (auto reduce : {BoxReducePlain, BoxReduceMmx}) {
    reduce(2, dest, 2, {0, 0, 2, 1}, source, 4, {0, 0});
    // (0A+14+1E+29) >> 2 = 0x19; (0A+FF+00+01) >> 2 = 0x42.
    EXPECT_EQ(dest[0], 0x19191942u);
    // (01+05+09+0D) >> 2 = 7, (02+06+0A+0E) >> 2 = 8, ...
    EXPECT_EQ(dest[1], 0x0708090Au);
  }
}

// Sixteen bytes of 0xFF sum to 4080, which no longer fits a byte; shifted right by 4 it is 255
// again.
TEST(BoxReduce, WhitePixelsStayWhiteAtFour) {
  std::vector<uint32_t> source(16 * 8, 0xFFFFFFFFu);
  std::vector<uint32_t> dest(4 * 2, 0);
  BoxReduceMmx(4, dest.data(), 4, {0, 0, 4, 2}, source.data(), 16, {0, 0});
  for (uint32_t pixel : dest) EXPECT_EQ(pixel, 0xFFFFFFFFu);
}

TEST(BoxReduce, PlainAndMmxGiveIdenticalBytesInARectangleWithAnOrigin) {
  // The fixed seed gives the same pixels on each run, so a mismatch can be repeated.
  std::mt19937 random(7);
  // An odd stride makes rows start alternately on and off an 8-byte boundary, the size of an MMX
  // register.
  const int sourceStride = 61;
  std::vector<uint32_t> source(sourceStride * 53);
  for (uint32_t& pixel : source) pixel = random();
  for (int factor : {2, 4}) {
    // Both buffers start with the same pattern, so comparing them whole also shows a stray write
    // by one routine.
    std::vector<uint32_t> plain(20 * 12, 0x12345678), mmx(20 * 12, 0x12345678);
    TRect rect{3, 2, 3 + 13, 2 + 9};
    TPoint origin{5, 7};
    BoxReducePlain(factor, plain.data(), 20, rect, source.data(), sourceStride, origin);
    BoxReduceMmx(factor, mmx.data(), 20, rect, source.data(), sourceStride, origin);
    EXPECT_EQ(plain, mmx) << factor;
    EXPECT_EQ(plain[0], 0x12345678u);  // outside the rectangle
    EXPECT_NE(plain[2 * 20 + 3], 0x12345678u);
  }
}

TEST(BoxReduce, OtherFactorsDoNothing) {
  uint32_t source[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  uint32_t dest = 42;
  BoxReduce(3, &dest, 1, {0, 0, 1, 1}, source, 3, {0, 0});
  EXPECT_EQ(dest, 42u);
}

TEST(BoxReduce, ReducesAWholeBitmap) {
  TObjectPtr<TBitmap> source(TBitmap::Create());
  source->SetSize(8, 4);
  source->Canvas()->Brush()->SetColor(clWhite);
  source->Canvas()->FillRect({0, 0, 4, 4});
  source->Canvas()->Brush()->SetColor(clBlack);
  source->Canvas()->FillRect({4, 0, 8, 4});
  source->Canvas()->Brush()->SetColor(clRed);
  // Red goes on last and covers columns 2 to 5, so the left block is two columns white and two
  // red, the right one two red and two black.
  source->Canvas()->FillRect({2, 0, 6, 4});
  TObjectPtr<TBitmap> dest(TBitmap::Create());
  dest->SetSize(2, 1);
  BoxReduceBitmap(4, dest.get(), source.get());
  // Half white, half red: 0xFF, 0x7F, 0x7F (blue, green in the low bytes).
  EXPECT_EQ(dest->Pixels()[0] & 0xFFFFFF, 0xFF7F7Fu);
  // Half red, half black.
  EXPECT_EQ(dest->Pixels()[1] & 0xFFFFFF, 0x7F0000u);
}

}  // namespace
