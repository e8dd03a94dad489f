/*
 * Integer colour arithmetic: packing pixels, converting between HSB and RGB, measuring luminance,
 * blending and building the dither thresholds. HSBToPixel takes a fully saturated hue from
 * HueToPixel, then fades it towards white and darkens it; PixelToHSB works back from the order of
 * the channels. Two globals are shared with other code: the replaceable GetLuminance, which
 * ContrastColor calls, and DitherMatrix, filled during static initialisation.
 */
#include "orbisk/library/color_utils.h"

TVelmarLuminanceFunction GetLuminance = &DefaultLuminance;
uint8_t DitherMatrix[256];

namespace {

struct TDitherMatrixBuilder {
  TDitherMatrixBuilder() { BuildDitherMatrix(); }
} buildDitherMatrixAtStartup;

// One channel of the hue ramp: rising over the first sixth of a turn, full
// for the next third, falling for a sixth, then off.
uint32_t HueRamp(uint32_t t) {
  // 1530 is 6 * 255, so the ramp climbs from 0 to 254 within a sixth of 65536.
  if (t <= 10921) return (t * 1530) >> 16;
  if (t <= 32768) return 255;
  if (t <= 43689) return ((43690 - t) * 1530) >> 16;
  return 0;
}

uint8_t Byte(uint32_t value, int index) { return static_cast<uint8_t>(value >> (8 * index)); }

}  // namespace

uint32_t ColorToColor32(TColor color) { return static_cast<uint32_t>(color.Value); }

uint32_t MakePixel(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

void SplitPixel(uint32_t pixel, uint8_t& red, uint8_t& green, uint8_t& blue) {
  red = Byte(pixel, 2);
  green = Byte(pixel, 1);
  blue = Byte(pixel, 0);
}

uint32_t SwapRedBlue(uint32_t value) {
  return (value & 0xFF00FF00u) | (value & 0xFFu) << 16 | (value >> 16 & 0xFFu);
}

uint32_t HueToPixel(uint32_t hue) {
  uint32_t red = HueRamp((hue + 21845) & 0xFFFF);
  uint32_t green = HueRamp(hue & 0xFFFF);
  uint32_t blue = HueRamp((hue + 43690) & 0xFFFF);
  return red << 16 | green << 8 | blue;
}

uint32_t HSBToPixel(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  uint32_t ramp = HueToPixel(hue);
  uint32_t pixel = 0;
  for (int i = 0; i < 3; ++i) {
    uint32_t r = Byte(ramp, i);
    // 4080 is 255 * 16, four extra bits of precision. With r = 0, saturation 32768 and brightness
    // 65536 this is (4080 - 2040) * 65536 >> 20 = 127. Saturation above 65536 could make the
    // subtraction wrap.
    uint32_t channel = ((4080 - (((255 - r) * saturation) >> 12)) * brightness) >> 20;
    pixel |= (channel & 0xFF) << (8 * i);
  }
  return pixel;
}

void PixelToHSB(uint32_t pixel, uint32_t& hue, uint32_t& saturation, uint32_t& brightness) {
  enum { kRed, kGreen, kBlue };
  uint8_t rgb[3];
  SplitPixel(pixel, rgb[kRed], rgb[kGreen], rgb[kBlue]);
  const int r = rgb[kRed], g = rgb[kGreen], b = rgb[kBlue];
  // Greys leave early because the divisions below need a nonzero largest channel and a nonzero
  // saturation.
  if (r == g && g == b) {
    hue = 0;
    saturation = 0;
    brightness = static_cast<uint32_t>(b) * 256;
    return;
  }
  int largest, smallest;
  if (g <= b && r <= b) {
    largest = kBlue;
    smallest = g > r ? kRed : kGreen;
  } else if (r <= g) {
    largest = kGreen;
    smallest = b > r ? kRed : kBlue;
  } else {
    largest = kRed;
    smallest = b > g ? kGreen : kBlue;
  }
  // The indices add up to 3, and the branches above never pick the same one twice, even on ties.
  const int middle = 3 - largest - smallest;
  const int64_t high = rgb[largest], low = rgb[smallest], mid = rgb[middle];
  brightness = static_cast<uint32_t>(high * 65536 / 255);
  saturation = static_cast<uint32_t>(65536 - low * 65536 / high);
  // Dividing by saturation cancels the white part, leaving an offset of up to a sixth of a turn
  // from the largest channel's hue. Red 255, green 128, blue 0 gives 5482, about 30 degrees; with
  // green and blue exchanged it is subtracted and wraps to 60054.
  const int64_t delta = ((mid - low) * 65536 / high) * 10922 / saturation;
  const int64_t base = largest * 21845;
  const bool followsLargest = middle == (largest + 1) % 3;
  hue = static_cast<uint32_t>((followsLargest ? base + delta : base - delta) & 0xFFFF);
}

int DefaultLuminance(TColor color) {
  uint32_t value = ColorToColor32(color);
  // The weights add up to 256, so white gives exactly 255.
  return static_cast<int>((77u * Byte(value, 0) + 151u * Byte(value, 1) + 28u * Byte(value, 2)) >> 8);
}

TColor ContrastColor(TColor color) { return GetLuminance(color) >= 128 ? clBlack : clWhite; }

uint32_t BlendColors(uint32_t a, uint32_t b, int weight) {
  uint32_t result = 0;
  for (int i = 0; i < 4; ++i) {
    int from = Byte(a, i);
    int d = (Byte(b, i) - from) * weight;
    // Negative differences also round towards zero, so at weight 128 both 0 to 255 and 255 to 0
    // move by 127. Weight 256 reaches b exactly.
    d = d < 0 ? (d + 255) >> 8 : d >> 8;
    result |= static_cast<uint32_t>((from + d) & 0xFF) << (8 * i);
  }
  return result;
}

void BuildDitherMatrix() {
  for (int v = 0; v < 256; ++v) {
    int row = 0, column = 0;
    for (int k = 0; k < 4; ++k) {
      int low = v >> (2 * k) & 1;
      int high = v >> (2 * k + 1) & 1;
      // The lowest bit pair of v sets the highest coordinate bits, so successive thresholds land
      // far apart: 0, 1, 2 and 3 go to (row, column) (0, 0), (8, 8), (8, 0) and (0, 8). The
      // mapping is reversible, so each value fills one cell.
      column |= low << (3 - k);
      row |= (low ^ high) << (3 - k);
    }
    DitherMatrix[row * 16 + column] = static_cast<uint8_t>(v);
  }
}
