/*
 * Converts between positions and thumb offsets in plain integer arithmetic, with no state and no
 * window calls. Both directions first rule out an empty range, which is what makes their divisions
 * valid.
 */
#include "orbisk/library/slide_bar_geometry.h"

#include <algorithm>

namespace {

// When this is false, both Max - Min and the free length are positive, so callers may divide by
// either.
bool Empty(const TSlideBarRange& r) { return r.Min >= r.Max || r.ClientLength <= r.ThumbLength; }

}  // namespace

// Adding half the divisor before the division does the rounding, on magnitudes so that both signs
// behave alike: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. The product a * b must itself fit in 64
// bits.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c) {
  const int64_t product = a * b;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (product < 0 ? -product : product) + (c < 0 ? -c : c) / 2;
  const int64_t quotient = magnitude / (c < 0 ? -c : c);
  return negative ? -quotient : quotient;
}

int ClampSmallChange(int value, int minValue, int maxValue) {
  if (value <= 0) return 1;
  const int64_t range = int64_t{maxValue} - minValue;
  // The outer maximum wins when the range is zero, so the step never becomes 0. A step of 50 in
  // 0..20 is cut to 20.
  return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(value, range)));
}

int ThumbOffset(const TSlideBarRange& r, int position) {
  if (Empty(r)) return 0;
  const int64_t free = r.ClientLength - r.ThumbLength;
  const int64_t span = int64_t{r.Max} - r.Min;
  // With the default lengths, 95 pixels are free; position 30 in 0..100 gives 28.5, rounded to 29,
  // or 67 when vertical, measured from Max. The position is not clamped here.
  const int64_t from = r.Vertical ? int64_t{r.Max} - position : int64_t{position} - r.Min;
  return static_cast<int>(MulDiv64(from, free, span));
}

int PositionFromThumbOffset(const TSlideBarRange& r, int offset) {
  if (Empty(r)) return r.Min;
  const int64_t free = r.ClientLength - r.ThumbLength;
  const int64_t span = int64_t{r.Max} - r.Min;
  const int64_t step = std::max(1, r.SmallChange);
  // An offset beyond any client lies past either end already; bounding it
  // keeps the product inside 64 bits.
  const int64_t t = std::clamp<int64_t>(offset, -(1 << 20), 1 << 20) * span / step;
  // Adding half the free length rounds to the nearest step. With 95 free pixels, range 0..100 and
  // step 10, offset 48 gives t = 480 and (47 + 480) / 95 = 5 steps, position 50. Steps count from
  // Min, or from Max when vertical.
  const int64_t steps = (free / 2 + t) / free;
  const int64_t position = r.Vertical ? r.Max - steps * step : steps * step + r.Min;
  return static_cast<int>(std::clamp<int64_t>(position, r.Min, r.Max));
}
