/*
 * Checks the arithmetic that turns a slide bar's thumb offset into a position and back, without
 * creating a window. The tests fill a TSlideBarRange and pass it to free functions, which round to
 * whole steps, clamp at both ends and calculate in 64 bits.
 */
#include "orbisk/library/slide_bar_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The thumb can travel ClientLength minus ThumbLength, by default 120 - 25 = 95 pixels, so an
// offset of 95 stands for the far end of the range.
TSlideBarRange Horizontal(int minValue, int maxValue, int smallChange, int width = 120) {
  TSlideBarRange r;
  r.Min = minValue;
  r.Max = maxValue;
  r.SmallChange = smallChange;
  r.ClientLength = width;
  r.ThumbLength = 25;
  return r;
}

TEST(TrackBarGeometry, ThumbPlacesSnapToSmallChangeSteps) {
  const TSlideBarRange r = Horizontal(0, 100, 10);
  struct Case {
    // Offset 45 is 45 * 100 / 95 = 47.4, and the nearest step of 10 is 50. Offset 4 gives 4.2 and
    // falls back to 0, while 5 gives 5.3 and goes up to 10.
    int offset, position;
  } cases[] = {{40, 40}, {45, 50}, {95, 100}, {200, 100}, {0, 0}, {-30, 0}, {4, 0}, {5, 10}};
  for (const Case& c : cases) EXPECT_EQ(PositionFromThumbOffset(r, c.offset), c.position) << c.offset;
  // Vertical bars count from Max at the top.
  TSlideBarRange v = r;
  v.Vertical = true;
  EXPECT_EQ(PositionFromThumbOffset(v, 0), 100);
  EXPECT_EQ(PositionFromThumbOffset(v, 40), 60);
  EXPECT_EQ(PositionFromThumbOffset(v, 95), 0);
  EXPECT_EQ(ThumbOffset(v, 100), 0);
  EXPECT_EQ(ThumbOffset(v, 0), 95);
}

// With Min equal to Max, or a client no longer than the thumb, the range or the travel is zero or
// less and must not become a divisor.
TEST(TrackBarGeometry, AnEmptyRangeOrANarrowClientHoldsTheThumbAtTheStart) {
  struct Case {
    TSlideBarRange range;
  } cases[] = {{Horizontal(7, 7, 1)}, {Horizontal(0, 100, 1, 25)}, {Horizontal(0, 100, 1, 10)}};
  for (const Case& c : cases) {
    EXPECT_EQ(ThumbOffset(c.range, 50), 0);
    for (int offset : {-50, 0, 3, 60, 500}) EXPECT_EQ(PositionFromThumbOffset(c.range, offset), c.range.Min);
  }
}

TEST(TrackBarGeometry, TheFullRangeWorksIn64Bits) {
  const TSlideBarRange r = Horizontal(-2000000000, 2000000000, 1);
  EXPECT_EQ(ThumbOffset(r, 0), 48);  // 47.5 rounded; 32 bits would give -644
  EXPECT_EQ(ThumbOffset(r, -2000000000), 0);
  EXPECT_EQ(ThumbOffset(r, 2000000000), 95);
  EXPECT_EQ(PositionFromThumbOffset(r, 95), 2000000000);
  EXPECT_EQ(PositionFromThumbOffset(r, 0), -2000000000);
  // Two steps of INT_MAX from INT_MIN reach only 2147483646, yet an offset past the end must still
  // give Max itself.
  const TSlideBarRange full = Horizontal(INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(PositionFromThumbOffset(full, 30000), INT_MAX);
  EXPECT_EQ(PositionFromThumbOffset(full, -30000), INT_MIN);
}

TEST(TrackBarGeometry, SmallChangeStaysBetweenOneAndTheRange) {
  struct Case {
    int value, minValue, maxValue, stored;
  } cases[] = {
      {10, 0, 100, 10}, {500, 0, 100, 100}, {0, 0, 100, 1}, {-5, 0, 100, 1}, {5, 3, 3, 1},
      {INT_MAX, INT_MIN, INT_MAX, INT_MAX},  // the range does not overflow
  };
  for (const Case& c : cases) EXPECT_EQ(ClampSmallChange(c.value, c.minValue, c.maxValue), c.stored) << c.value;
}

TEST(MulDiv64, RoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv64(2000000000, 95, 4000000000LL), 48);
  EXPECT_EQ(MulDiv64(-2000000000, 95, 4000000000LL), -48);
  EXPECT_EQ(MulDiv64(1, 1, 3), 0);
  EXPECT_EQ(MulDiv64(2, 1, 3), 1);
  // The quotient -2.5 becomes -3: the sign of the divisor counts too, and the half moves away from
  // zero.
  EXPECT_EQ(MulDiv64(5, 1, -2), -3);
}

}  // namespace
