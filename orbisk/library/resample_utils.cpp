/*
 * Shrinks an image by adding up each block of pixels byte by byte and shifting the sum right,
 * which divides because a block holds 4 or 16 pixels. BoxReduce chooses the MMX or the plain loop,
 * and BoxReduceBitmap checks the sizes before it covers a whole bitmap. The loops check no bounds,
 * so direct callers must pass rectangles that fit both buffers.
 */
#include "orbisk/library/resample_utils.h"

#include <mmintrin.h>
#include <windows.h>

#include "orbisk/library/cpu_utils.h"

namespace {

// The shift that divides by the block's pixel count: 2 for 4 pixels, 4 for 16. Zero marks a factor
// the loops refuse.
int ShiftOf(int factor) { return factor == 2 ? 2 : factor == 4 ? 4 : 0; }

}  // namespace

void BoxReducePlain(int factor, uint32_t* dest, int destStride, const TRect& destRect, const uint32_t* source,
                    int sourceStride, TPoint sourceOrigin) {
  int shift = ShiftOf(factor);
  if (!shift) return;
  const uint32_t* sourceRow = source + sourceOrigin.Y * sourceStride + sourceOrigin.X;
  for (int y = destRect.Top; y < destRect.Bottom; ++y, sourceRow += factor * sourceStride) {
    uint32_t* out = dest + y * destStride + destRect.Left;
    const uint32_t* block = sourceRow;
    for (int x = destRect.Left; x < destRect.Right; ++x, block += factor) {
      // Bytes of 10, 11, 12 and 14 in a block of four sum to 47, and 47 >> 2 stores 11.
      uint32_t sums[4] = {0, 0, 0, 0};
      for (int by = 0; by < factor; ++by) {
        const uint32_t* line = block + by * sourceStride;
        for (int bx = 0; bx < factor; ++bx) {
          uint32_t pixel = line[bx];
          for (int byte = 0; byte < 4; ++byte) sums[byte] += (pixel >> (8 * byte)) & 0xFF;
        }
      }
      uint32_t result = 0;
      for (int byte = 0; byte < 4; ++byte) result |= (sums[byte] >> shift) << (8 * byte);
      *out++ = result;
    }
  }
}

__attribute__((target("mmx"))) void BoxReduceMmx(int factor, uint32_t* dest, int destStride, const TRect& destRect,
                                                  const uint32_t* source, int sourceStride, TPoint sourceOrigin) {
  int shift = ShiftOf(factor);
  if (!shift) return;
  const __m64 zero = _mm_setzero_si64();
  const uint32_t* sourceRow = source + sourceOrigin.Y * sourceStride + sourceOrigin.X;
  for (int y = destRect.Top; y < destRect.Bottom; ++y, sourceRow += factor * sourceStride) {
    uint32_t* out = dest + y * destStride + destRect.Left;
    const uint32_t* block = sourceRow;
    for (int x = destRect.Left; x < destRect.Right; ++x, block += factor) {
      // Four 16-bit sums, one per byte of the pixel (16 x 255 fits).
      __m64 sum = zero;
      for (int by = 0; by < factor; ++by) {
        const uint32_t* line = block + by * sourceStride;
        for (int bx = 0; bx < factor; ++bx) {
          __m64 pixel = _mm_cvtsi32_si64(static_cast<int>(line[bx]));
          // Interleaving with zero widens the four bytes to 16 bits, so the sums cannot carry into
          // each other.
          sum = _mm_adds_pu16(sum, _mm_unpacklo_pi8(pixel, zero));
        }
      }
      sum = _mm_srli_pi16(sum, shift);
      *out++ = static_cast<uint32_t>(_mm_cvtsi64_si32(_mm_packs_pu16(sum, zero)));
    }
  }
  // MMX shares its registers with the x87 unit, so later floating-point code needs them released.
  _mm_empty();
}

void BoxReduce(int factor, uint32_t* dest, int destStride, const TRect& destRect, const uint32_t* source,
               int sourceStride, TPoint sourceOrigin) {
  if (CpuFeatures() & kCpuMmx) {
    BoxReduceMmx(factor, dest, destStride, destRect, source, sourceStride, sourceOrigin);
  } else {
    BoxReducePlain(factor, dest, destStride, destRect, source, sourceStride, sourceOrigin);
  }
}

void BoxReduceBitmap(int factor, TBitmap* dest, TBitmap* source) {
  if (!dest->Pixels() || !source->Pixels()) return;
  // A larger source passes; its surplus at the right and bottom is left out.
  if (source->Width() < factor * dest->Width() || source->Height() < factor * dest->Height()) return;
  // GDI may still hold batched drawing, which must reach the pixels before they are read directly.
  GdiFlush();
  BoxReduce(factor, dest->Pixels(), dest->Width(), {0, 0, dest->Width(), dest->Height()}, source->Pixels(),
            source->Width(), {0, 0});
}
