// Box-filter reduction of 32-bit pixels by 2 or 4 in each direction: every
// destination pixel becomes the truncated average, byte by byte, of the
// block of source pixels it covers. A plain path and an MMX path give the
// same bytes; the MMX one is taken when the processor has MMX.
#pragma once

#include <cstdint>

#include "vcl/bitmap.h"
#include "vcl/geometry.h"

// Every pixel of DestRect in Dest takes the average of the Factor x Factor
// block of Source that starts at SourceOrigin + Factor x (the pixel's
// offset in DestRect). Strides count pixels; Factor is 2 or 4 (anything
// else does nothing).
void BoxReducePlain(int factor, uint32_t* dest, int destStride, const TRect& destRect, const uint32_t* source,
                    int sourceStride, TPoint sourceOrigin);
void BoxReduceMmx(int factor, uint32_t* dest, int destStride, const TRect& destRect, const uint32_t* source,
                  int sourceStride, TPoint sourceOrigin);
void BoxReduce(int factor, uint32_t* dest, int destStride, const TRect& destRect, const uint32_t* source,
               int sourceStride, TPoint sourceOrigin);

// The whole of Dest from Source (both made by SetSize; Source at least
// Factor times Dest's size), after drawing on either has finished.
void BoxReduceBitmap(int factor, TBitmap* dest, TBitmap* source);
