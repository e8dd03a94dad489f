/*
 * Checks the arithmetic that ties a two-dimensional colour chart and a one-dimensional bar to a
 * set of colour values. Positions run from 0 to 255 on either control, and the model names the
 * component that the bar varies and the chart leaves fixed. Each write through an Apply function
 * is read back from the values, so HSB and RGB must stay in step. The values object is carried
 * from one step to the next, so the order of the steps inside a test matters.
 */
#include "orbisk/library/color_models.h"

#include <gtest/gtest.h>

#include "orbisk/library/color_utils.h"

namespace {

TEST(ModelColor, SpansTheTwoPlaneComponentsAndTheBarsThird) {
  struct Case {
    TVelmarColorComponent model;
    uint32_t x, y, z, pixel;
  } cases[] = {
      {vccHue, 65536, 65536, 21845, HSBToPixel(21845, 65536, 65536)},
      {vccSaturation, 21845, 65536, 0, HSBToPixel(21845, 0, 65536)},
      {vccBrightness, 43690, 65536, 32768, HSBToPixel(43690, 65536, 32768)},
      {vccRed, 0x1100, 0x2200, 0x3300, MakePixel(0x33, 0x11, 0x22)},
      {vccGreen, 0x1100, 0x2200, 0x3300, MakePixel(0x11, 0x33, 0x22)},
      {vccBlue, 0x1100, 0x2200, 0x3300, MakePixel(0x11, 0x22, 0x33)},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelColor(c.model, c.x, c.y, c.z), c.pixel) << c.model;
}

TEST(ChartSelection, TakesThePlaneComponentsAndKeepsTheRest) {
  TVelmarColorValues v;
  v.SetHSB(1000, 3000, 5000);
  // The top-right pixel of the plane in the hue model.
  ApplyChartSelection(vccHue, 255, 255, v);
  EXPECT_EQ(v.Hue, 1000u);
  EXPECT_EQ(v.Saturation, 65536u);
  EXPECT_EQ(v.Brightness, 65536u);
  int x = 0, y = 0;
  ChartSelectionOf(vccHue, v, x, y);
  EXPECT_EQ(x, 255);
  EXPECT_EQ(y, 255);
  uint8_t r, g, b;
  SplitPixel(HSBToPixel(1000, 65536, 65536), r, g, b);
  EXPECT_EQ(v.Red, r);
  EXPECT_EQ(v.Green, g);
  EXPECT_EQ(v.Blue, b);
  // A hue of 255 wraps to 0.
  ApplyChartSelection(vccSaturation, 255, 128, v);
  EXPECT_EQ(v.Hue, 0u);
  EXPECT_EQ(v.Saturation, 65536u);
  EXPECT_EQ(v.Brightness, 32897u);  // MulDiv(128, 65536, 255), rounded
  // RGB models take the bytes and derive HSB.
  v.SetRGB(10, 20, 30);
  ApplyChartSelection(vccGreen, 200, 100, v);
  EXPECT_EQ(v.Red, 200);
  EXPECT_EQ(v.Green, 20);
  EXPECT_EQ(v.Blue, 100);
  uint32_t h, s, br;
  PixelToHSB(MakePixel(200, 20, 100), h, s, br);
  EXPECT_EQ(v.Hue, h);
  ChartSelectionOf(vccBlue, v, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 20);
}

// Hue stays out of the loop because its last position wraps to 0 and could not be read back as
// 255. Saturation 17 is stored as 4369, which is 16.9997 on the way back, so rounding is needed to
// get 17.
TEST(BarSelection, VariesTheThirdComponent) {
  TVelmarColorValues v;
  v.SetRGB(10, 20, 30);
  struct Case {
    TVelmarColorComponent model;
    int value;
  } cases[] = {{vccRed, 99}, {vccGreen, 0}, {vccBlue, 255}, {vccSaturation, 17}, {vccBrightness, 255}};
  for (const Case& c : cases) {
    ApplyBarSelection(c.model, c.value, v);
    EXPECT_EQ(BarSelectionOf(c.model, v), c.value) << c.model;
  }
  ApplyBarSelection(vccHue, 255, v);
  EXPECT_EQ(v.Hue, 0u);
  uint32_t p = 0, q = 0;
  BarPlaneComponents(vccHue, v, p, q);
  EXPECT_EQ(p, 65536u);  // the hue bar ignores saturation and brightness
  EXPECT_EQ(q, 65536u);
  BarPlaneComponents(vccGreen, v, p, q);
  EXPECT_EQ(p, uint32_t{v.Red} << 8);
  EXPECT_EQ(q, uint32_t{v.Blue} << 8);
  EXPECT_EQ(ChartFixedComponent(vccBlue, v), uint32_t{v.Blue} << 8);
  EXPECT_EQ(ChartFixedComponent(vccSaturation, v), v.Saturation);
}

TEST(EditUnits, RoundBothWays) {
  EXPECT_EQ(DegreesToHue(359), 65354u);
  EXPECT_EQ(HueToDegrees(65535), 360);  // the edit's maximum limits it to 359
  EXPECT_EQ(HueToDegrees(21845), 120);
  EXPECT_EQ(ValueToPercent(65536), 100);
  EXPECT_EQ(ValueToPercent(32768), 50);
  EXPECT_EQ(PercentToValue(100), 65536u);
  EXPECT_EQ(PercentToValue(33), 21627u);
}

}  // namespace
