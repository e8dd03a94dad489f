/*
 * Checks that system colour constants resolve to the current GetSysColor values, while plain RGB
 * values and clNone pass through unchanged.
 */
#include "vcl/graphics.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ColorToRGB, ResolvesSystemColoursAndKeepsOthers) {
  EXPECT_EQ(ColorToRGB(clWindow), static_cast<int32_t>(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
  EXPECT_EQ(ColorToRGB(clNone), clNone.Value);
}

}  // namespace
