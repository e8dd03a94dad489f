// The six colour models of the colour dialog and its chart and bar: which
// component the bar varies and which two the 256 x 256 chart spans, the
// pixel colour at a point of either, and the selections that stand for a
// colour. One colour is held in both models at once: 16-bit hue,
// saturation and brightness and 8-bit red, green and blue.
#pragma once

#include <cstdint>

#include "vcl/type_info.h"

VCL_ENUM(TVelmarColorComponent, vccHue, vccSaturation, vccBrightness, vccRed, vccGreen, vccBlue);

inline bool IsHSBModel(TVelmarColorComponent model) { return model <= vccBrightness; }

// The pixel colour of (x, y, z), each 16 bits: the chart spans x and y,
// the bar varies z.
uint32_t ModelColor(TVelmarColorComponent model, uint32_t x, uint32_t y, uint32_t z);

struct TVelmarColorValues {
  uint32_t Hue = 0;         // 0..65535
  uint32_t Saturation = 0;  // 0..65536
  uint32_t Brightness = 0;  // 0..65536
  uint8_t Red = 0, Green = 0, Blue = 0;

  // Each stores its model and derives the other one.
  void SetHSB(uint32_t hue, uint32_t saturation, uint32_t brightness);
  void SetRGB(uint8_t red, uint8_t green, uint8_t blue);
};

// The chart's selection of a colour (each component >> 8 or the byte,
// at most 255), and a colour whose two
// plane components are taken from a selection, the rest kept.
void ChartSelectionOf(TVelmarColorComponent model, const TVelmarColorValues& values, int& selX, int& selY);
void ApplyChartSelection(TVelmarColorComponent model, int selX, int selY, TVelmarColorValues& values);
// The same for the bar's one component.
int BarSelectionOf(TVelmarColorComponent model, const TVelmarColorValues& values);
void ApplyBarSelection(TVelmarColorComponent model, int value, TVelmarColorValues& values);

// The component the chart keeps fixed while painting (16 bits), and the
// two the bar paints with (the hue bar always at full saturation and
// brightness).
uint32_t ChartFixedComponent(TVelmarColorComponent model, const TVelmarColorValues& values);
void BarPlaneComponents(TVelmarColorComponent model, const TVelmarColorValues& values, uint32_t& p, uint32_t& q);

// The edits' units: hue in degrees, saturation and brightness in per
// cent, each way rounded.
int HueToDegrees(uint32_t hue);
uint32_t DegreesToHue(int degrees);
int ValueToPercent(uint32_t value);
uint32_t PercentToValue(int percent);
