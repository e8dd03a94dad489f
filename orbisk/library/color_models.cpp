/*
 * Translates between a colour held as both HSB and RGB and the 0..255 selections of a chart and a
 * bar. A selection goes in through ApplyChartSelection or ApplyBarSelection, which replace the
 * chosen components and let SetHSB or SetRGB derive the other model; the two SelectionOf functions
 * read it back. For painting, ChartFixedComponent and BarPlaneComponents supply the 16-bit
 * arguments that ModelColor turns into a pixel. The switches must agree on which component is x, y
 * and z for a model, or the marker and the painted colours drift apart.
 */
#include "orbisk/library/color_models.h"

#include <windows.h>

#include "orbisk/library/color_utils.h"

namespace {

// A selected 0..255 as a 16-bit component (255 gives 65536).
uint32_t Widen(int selected) { return static_cast<uint32_t>(MulDiv(selected, 65536, 255)); }

// Undoes the << 8 that ChartFixedComponent and BarPlaneComponents apply to bytes. An argument of
// 65536 would wrap to 0, so red, green and blue components have to stay below it.
uint8_t Narrow(uint32_t value) { return static_cast<uint8_t>(value >> 8); }

// A 16-bit component as a selection: 65536 selects 255.
int Select(uint32_t value) { return value >= 65536 ? 255 : static_cast<int>(value >> 8); }

}  // namespace

uint32_t ModelColor(TVelmarColorComponent model, uint32_t x, uint32_t y, uint32_t z) {
  switch (model) {
    case vccHue:
      return HSBToPixel(z, x, y);
    case vccSaturation:
      return HSBToPixel(x, z, y);
    case vccBrightness:
      return HSBToPixel(x, y, z);
    case vccRed:
      return MakePixel(Narrow(z), Narrow(x), Narrow(y));
    case vccGreen:
      return MakePixel(Narrow(x), Narrow(z), Narrow(y));
    case vccBlue:
      return MakePixel(Narrow(x), Narrow(y), Narrow(z));
  }
  return 0;
}

// Hue, saturation and brightness are stored as given, not recomputed from the rounded bytes. At
// brightness 0 the bytes are all 0, yet hue and saturation survive, so raising the brightness
// again brings the same colour back.
void TVelmarColorValues::SetHSB(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  Hue = hue;
  Saturation = saturation;
  Brightness = brightness;
  SplitPixel(HSBToPixel(hue, saturation, brightness), Red, Green, Blue);
}

// A grey has no hue of its own: with three equal bytes, hue and saturation both become 0 and the
// earlier values are lost.
void TVelmarColorValues::SetRGB(uint8_t red, uint8_t green, uint8_t blue) {
  Red = red;
  Green = green;
  Blue = blue;
  PixelToHSB(MakePixel(red, green, blue), Hue, Saturation, Brightness);
}

void ChartSelectionOf(TVelmarColorComponent model, const TVelmarColorValues& v, int& selX, int& selY) {
  switch (model) {
    case vccHue:
      selX = Select(v.Saturation), selY = Select(v.Brightness);
      break;
    case vccSaturation:
      selX = Select(v.Hue), selY = Select(v.Brightness);
      break;
    case vccBrightness:
      selX = Select(v.Hue), selY = Select(v.Saturation);
      break;
    case vccRed:
      selX = v.Green, selY = v.Blue;
      break;
    case vccGreen:
      selX = v.Red, selY = v.Blue;
      break;
    case vccBlue:
      selX = v.Red, selY = v.Green;
      break;
  }
}

void ApplyChartSelection(TVelmarColorComponent model, int selX, int selY, TVelmarColorValues& v) {
  // The selection is cut to a byte, so callers must keep it within 0..255; 256 would act as 0.
  const uint8_t x = static_cast<uint8_t>(selX), y = static_cast<uint8_t>(selY);
  switch (model) {
    case vccHue:
      v.SetHSB(v.Hue, Widen(x), Widen(y));
      break;
    case vccSaturation:
      // Widen(255) is 65536, a full turn; the mask makes it hue 0, the same red, and keeps Hue
      // within 16 bits. Saturation and brightness stay unmasked because 65536 is their full value.
      v.SetHSB(Widen(x) & 0xFFFF, v.Saturation, Widen(y));
      break;
    case vccBrightness:
      v.SetHSB(Widen(x) & 0xFFFF, Widen(y), v.Brightness);
      break;
    case vccRed:
      v.SetRGB(v.Red, x, y);
      break;
    case vccGreen:
      v.SetRGB(x, v.Green, y);
      break;
    case vccBlue:
      v.SetRGB(x, y, v.Blue);
      break;
  }
}

int BarSelectionOf(TVelmarColorComponent model, const TVelmarColorValues& v) {
  switch (model) {
    case vccHue:
      return Select(v.Hue);
    case vccSaturation:
      return Select(v.Saturation);
    case vccBrightness:
      return Select(v.Brightness);
    case vccRed:
      return v.Red;
    case vccGreen:
      return v.Green;
    case vccBlue:
      return v.Blue;
  }
  return 0;
}

void ApplyBarSelection(TVelmarColorComponent model, int value, TVelmarColorValues& v) {
  const uint8_t z = static_cast<uint8_t>(value);
  switch (model) {
    case vccHue:
      // Hue wraps as in the chart, so selection 255 is stored as 0 and BarSelectionOf then returns
      // 0.
      v.SetHSB(Widen(z) & 0xFFFF, v.Saturation, v.Brightness);
      break;
    case vccSaturation:
      v.SetHSB(v.Hue, Widen(z), v.Brightness);
      break;
    case vccBrightness:
      v.SetHSB(v.Hue, v.Saturation, Widen(z));
      break;
    case vccRed:
      v.SetRGB(z, v.Green, v.Blue);
      break;
    case vccGreen:
      v.SetRGB(v.Red, z, v.Blue);
      break;
    case vccBlue:
      v.SetRGB(v.Red, v.Green, z);
      break;
  }
}

uint32_t ChartFixedComponent(TVelmarColorComponent model, const TVelmarColorValues& v) {
  switch (model) {
    case vccHue:
      return v.Hue;
    case vccSaturation:
      return v.Saturation;
    case vccBrightness:
      return v.Brightness;
    case vccRed:
      // A plain shift lets ModelColor recover the exact byte: 255 becomes 65280 and narrows to 255
      // again.
      return uint32_t{v.Red} << 8;
    case vccGreen:
      return uint32_t{v.Green} << 8;
    case vccBlue:
      return uint32_t{v.Blue} << 8;
  }
  return 0;
}

void BarPlaneComponents(TVelmarColorComponent model, const TVelmarColorValues& v, uint32_t& p, uint32_t& q) {
  switch (model) {
    case vccHue:
      p = 65536, q = 65536;
      break;
    case vccSaturation:
      // p and q follow the x and y order of ModelColor, here hue then brightness; swapping them
      // would paint the bar in the wrong colours.
      p = v.Hue, q = v.Brightness;
      break;
    case vccBrightness:
      p = v.Hue, q = v.Saturation;
      break;
    case vccRed:
      p = uint32_t{v.Green} << 8, q = uint32_t{v.Blue} << 8;
      break;
    case vccGreen:
      p = uint32_t{v.Red} << 8, q = uint32_t{v.Blue} << 8;
      break;
    case vccBlue:
      p = uint32_t{v.Red} << 8, q = uint32_t{v.Green} << 8;
      break;
  }
}

int HueToDegrees(uint32_t hue) { return MulDiv(static_cast<int>(hue), 360, 65536); }
// 120 degrees gives 21845, which HueToDegrees rounds back to 120. 360 gives 65536, unmasked;
// HSBToPixel wraps it to red, but code that needs a hue below 65536 must mask it.
uint32_t DegreesToHue(int degrees) { return static_cast<uint32_t>(MulDiv(degrees, 65536, 360)); }
int ValueToPercent(uint32_t value) { return MulDiv(static_cast<int>(value), 100, 65536); }
uint32_t PercentToValue(int percent) { return static_cast<uint32_t>(MulDiv(percent, 65536, 100)); }
