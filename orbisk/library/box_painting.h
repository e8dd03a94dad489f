// Pixel routines of the self-painted colour controls over a 32-bit bitmap
// (pixel layout: blue in byte 0). A buffer is the address of scan line 0
// and the pitch, the address difference from line 0 to line 1 (negative
// for bottom-up bitmaps); pixel (x, y) lies at buffer + pitch * y + 4 * x.
// Every routine takes the buffer's bounds as a clip rectangle (right and
// bottom exclusive) and writes nothing outside it.
#pragma once

#include <cstdint>

#include "orbisk/library/color_filters.h"
#include "vcl/geometry.h"
#include "vcl/graphics.h"

VCL_ENUM(TVelmarBoxControlLook, vclRect, vclRoundedRect, vclLowered, vclRaised);

inline uint32_t* PixelAt(uint8_t* buffer, int pitch, int x, int y) {
  return reinterpret_cast<uint32_t*>(buffer + static_cast<intptr_t>(pitch) * y + 4 * x);
}

// Moves each channel of the pixel Weight/256 of the way (truncated toward
// zero) to the display colour.
void BlendPixel(uint8_t* buffer, int pitch, int x, int y, const TRect& clip, int weight, TColor color);
// Both end points are drawn, whatever their order.
void DrawHorizontalLine(uint8_t* buffer, int pitch, int x1, int x2, int y, const TRect& clip, uint32_t pixel);
void DrawVerticalLine(uint8_t* buffer, int pitch, int x, int y1, int y2, const TRect& clip, uint32_t pixel);
// Fills Rect with the pixel colour at Opacity (0..256) over a checkerboard
// of 8 x 8 white and light grey cells, then through the filter (nullptr:
// none). Origin is where the buffer lies in the control: the checkerboard
// and the filter see the control's client positions.
void FillBox(uint8_t* buffer, int pitch, const TRect& rect, const TRect& clip, int originX, int originY,
             const TVelmarColorFilter* filter, int opacity, uint32_t pixel);
// A one-pixel frame around Frame in one of the four looks; the rounded
// look softens its corners toward Background. Colours are display colours
// (system colours allowed).
void DrawBoxFrame(uint8_t* buffer, int pitch, const TRect& frame, TColor background, TColor frameColor,
                  TVelmarBoxControlLook look, const TRect& clip);
