// Colour filters for screens below 24 bits per pixel: the self-painted
// colour controls pass every pixel through one before it reaches the
// screen, so the reduction is ordered and position-dependent instead of
// left to the system. Pixels are in the pixel layout (blue in byte 0);
// x and y are the pixel's place in the painting control's client area.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "vcl/object.h"

class TVelmarColorFilter : public TObject {
  VCL_CLASS(TVelmarColorFilter, TObject)
 public:
  virtual void Apply(uint32_t& pixel, int x, int y) const = 0;
};

// Ordered dithering to 5 bits per channel (15- and 16-bit screens).
class TVelmarHighColorFilter : public TVelmarColorFilter {
  VCL_CLASS(TVelmarHighColorFilter, TVelmarColorFilter)
 public:
  TVelmarHighColorFilter();
  void Apply(uint32_t& pixel, int x, int y) const override;

 private:
  uint8_t levels_[33];  // level i = i * 255 / 32, truncated
};

using TVelmarColorPalette = std::vector<uint32_t>;

// The 16 colours of a 4-bit screen, refined by a position pattern.
class TVelmarPaletteColorFilter : public TVelmarColorFilter {
  VCL_CLASS(TVelmarPaletteColorFilter, TVelmarColorFilter)
 public:
  TVelmarPaletteColorFilter();
  void Apply(uint32_t& pixel, int x, int y) const override;
  // The entry nearest to the colour by squared distance; the earlier entry
  // wins a tie. The channels may lie outside 0..255.
  int FindNearest(int red, int green, int blue) const;
  const TVelmarColorPalette& Palette() const { return palette_; }

 private:
  TVelmarColorPalette palette_;
};

// Every channel rounded to the web-safe steps 0, 51, ..., 255.
class TVelmarWebSafeColorFilter : public TVelmarColorFilter {
  VCL_CLASS(TVelmarWebSafeColorFilter, TVelmarColorFilter)
 public:
  TVelmarWebSafeColorFilter();
  void Apply(uint32_t& pixel, int x, int y) const override;

 private:
  uint8_t table_[256];
};

// The process's filters, alive from start-up to exit.
extern const TVelmarColorFilter* const HighColorFilter;
extern const TVelmarColorFilter* const PaletteColorFilter;
extern const TVelmarColorFilter* const WebSafeColorFilter;

// The filter for a colour depth (bits per pixel times planes): the palette
// below 15, high colour from 15 to 23, none (nullptr) from 24.
const TVelmarColorFilter* ColorFilterForBits(int bits);
const TVelmarColorFilter* GetDeviceColorFilter(HDC dc);
