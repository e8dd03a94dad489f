// Position arithmetic of the track bar: where the thumb stands for a
// position and which position a thumb place stands for, snapped to steps
// of SmallChange. The range Max - Min and the products run in 64 bits, so
// the full 32-bit range works; a client no longer than the thumb acts as
// an empty range.
#pragma once

#include <cstdint>

// a * b / c rounded half away from zero, in 64 bits (c != 0).
int64_t MulDiv64(int64_t a, int64_t b, int64_t c);

// SmallChange as the bar stores it: at most Max - Min, at least 1.
int ClampSmallChange(int value, int minValue, int maxValue);

struct TSlideBarRange {
  int Min = 0;
  int Max = 100;
  int SmallChange = 1;
  bool Vertical = false;
  int ClientLength = 120;  // client width, or height when vertical
  int ThumbLength = 25;    // thumb width, or height when vertical
};

// Offset of the thumb's left (top) edge; vertical bars have Max at the
// top.
int ThumbOffset(const TSlideBarRange& range, int position);
// The position of a thumb whose left (top) edge is at Offset, clamped to
// the range.
int PositionFromThumbOffset(const TSlideBarRange& range, int offset);
