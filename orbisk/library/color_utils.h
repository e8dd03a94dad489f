// Integer colour arithmetic shared by the colour dialog, the colour
// controls and the colour filters. Two layouts are in use:
//   display colour (TColor): red in bits 0-7, green 8-15, blue 16-23;
//   pixel colour (a 32-bit bitmap pixel): blue in bits 0-7, green 8-15,
//   red 16-23.
// Hue, saturation and brightness are 16-bit fixed point: hue 0..65535 is a
// full turn (0 red, 21845 green, 43690 blue), saturation and brightness
// run from 0 to 65536.
#pragma once

#include <cstdint>

#include "vcl/graphics.h"

uint32_t ColorToColor32(TColor color);

uint32_t MakePixel(uint8_t red, uint8_t green, uint8_t blue);
void SplitPixel(uint32_t pixel, uint8_t& red, uint8_t& green, uint8_t& blue);
// Exchanges bytes 0 and 2: a display colour becomes a pixel colour and back.
uint32_t SwapRedBlue(uint32_t value);

// The fully saturated pixel colour of full brightness of a hue.
uint32_t HueToPixel(uint32_t hue);
uint32_t HSBToPixel(uint32_t hue, uint32_t saturation, uint32_t brightness);
void PixelToHSB(uint32_t pixel, uint32_t& hue, uint32_t& saturation, uint32_t& brightness);

// (77 red + 151 green + 28 blue) / 256 of a display colour, 0..255.
int DefaultLuminance(TColor color);
using TVelmarLuminanceFunction = int (*)(TColor color);
// Every luminance test goes through this; DefaultLuminance at start-up.
extern TVelmarLuminanceFunction GetLuminance;
// Black for a colour of luminance 128 or more, else white.
TColor ContrastColor(TColor color);

// Each of the four bytes moved from A toward B by Weight/256 (0: A,
// 256: B), truncated toward A.
uint32_t BlendColors(uint32_t a, uint32_t b, int weight);

// The 16x16 ordered-dither matrix, entry (row, column) at row * 16 +
// column; built once at start-up.
extern uint8_t DitherMatrix[256];
void BuildDitherMatrix();
