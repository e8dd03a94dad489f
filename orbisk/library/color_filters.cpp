/*
 * Reduces a pixel's colour to a smaller set, using the pixel's position to mix neighbouring shades
 * in the high-colour and palette filters. A caller picks a filter by colour depth or through one
 * of the shared pointers, then Apply rewrites the pixel in place. The filters keep no state from
 * pixel to pixel, so pixels can be processed in any order. Their own tables are filled on
 * construction, but DitherMatrix must be built before the first high-colour Apply.
 */
#include "orbisk/library/color_filters.h"

#include "orbisk/library/color_utils.h"

namespace {

int Channel(uint32_t pixel, int index) { return static_cast<int>(pixel >> (8 * index) & 0xFF); }

// Made on first use, so they exist before any other start-up code asks
// for them; the high-colour filter reads the dither matrix only in Apply.
struct TFilters {
  TVelmarHighColorFilter high;
  TVelmarPaletteColorFilter palette;
  TVelmarWebSafeColorFilter webSafe;
};

TFilters& Filters() {
  static TFilters filters;
  return filters;
}

}  // namespace

const TVelmarColorFilter* const HighColorFilter = &Filters().high;
const TVelmarColorFilter* const PaletteColorFilter = &Filters().palette;
const TVelmarColorFilter* const WebSafeColorFilter = &Filters().webSafe;

TVelmarHighColorFilter::TVelmarHighColorFilter() {
  for (int i = 0; i <= 32; ++i) levels_[i] = static_cast<uint8_t>((i * 255) >> 5);
}

void TVelmarHighColorFilter::Apply(uint32_t& pixel, int x, int y) const {
  const int threshold = DitherMatrix[(x & 15) * 16 + (y & 15)];
  uint32_t result = pixel & 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const int v = Channel(pixel, i);
    // The low three bits decide how many positions round up: for v = 100 they are 4, so thresholds
    // below 128 give level 13 (103) and the others level 12 (95). From 248 up the level can reach
    // 32, hence 33 entries.
    const int level = threshold < (v & 7) * 32 ? v / 8 + 1 : v / 8;
    result |= static_cast<uint32_t>(levels_[level]) << (8 * i);
  }
  pixel = result;
}

TVelmarPaletteColorFilter::TVelmarPaletteColorFilter()
    : palette_{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
               0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF} {}

int TVelmarPaletteColorFilter::FindNearest(int red, int green, int blue) const {
  int best = 0;
  // Above the largest distance inside the cube, 3 * 255 * 255 = 195075, so an in-range colour is
  // sure to find an entry.
  int64_t bestDistance = 0x30000;
  for (size_t i = 0; i < palette_.size(); ++i) {
    const int64_t dr = red - Channel(palette_[i], 2);
    const int64_t dg = green - Channel(palette_[i], 1);
    const int64_t db = blue - Channel(palette_[i], 0);
    const int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void TVelmarPaletteColorFilter::Apply(uint32_t& pixel, int x, int y) const {
  const int red = Channel(pixel, 2), green = Channel(pixel, 1), blue = Channel(pixel, 0);
  uint32_t candidate = palette_[FindNearest(red, green, blue)];
  if (pixel == candidate) return;
  // Steps by (y mod 4, x mod 4): 0 1 2 3 / 6 7 4 5 / 1 0 3 2 / 7 6 5 4.
  int steps = (y ^ x) & 3;
  if (y & 1) steps = 7 - steps;
  if (y & 2) steps ^= 3;
  int errorRed = 0, errorGreen = 0, errorBlue = 0;
  // Each step adds the error of the last candidate and searches again, so positions stop at
  // different candidates. Grey 0x404040 alternates between black after even steps and 0x808080
  // after odd ones.
  for (int i = 0; i < steps; ++i) {
    errorRed += red - Channel(candidate, 2);
    errorGreen += green - Channel(candidate, 1);
    errorBlue += blue - Channel(candidate, 0);
    candidate = palette_[FindNearest(red + errorRed, green + errorGreen, blue + errorBlue)];
  }
  pixel = candidate;
}

TVelmarWebSafeColorFilter::TVelmarWebSafeColorFilter() {
  // Adding 25 rounds to the nearest step: 25 gives 0, 26 gives 51.
  for (int v = 0; v < 256; ++v) table_[v] = static_cast<uint8_t>((v + 25) / 51 * 51);
}

void TVelmarWebSafeColorFilter::Apply(uint32_t& pixel, int, int) const {
  uint32_t result = pixel & 0xFF000000u;
  for (int i = 0; i < 3; ++i) result |= static_cast<uint32_t>(table_[Channel(pixel, i)]) << (8 * i);
  pixel = result;
}

const TVelmarColorFilter* ColorFilterForBits(int bits) {
  if (bits < 15) return PaletteColorFilter;
  if (bits < 24) return HighColorFilter;
  return nullptr;
}

const TVelmarColorFilter* GetDeviceColorFilter(HDC dc) {
  return ColorFilterForBits(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES));
}
