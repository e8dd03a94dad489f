#include "orbisk/library/magnifier_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(MagnifierView, HoldsTheOddNumberOfPixelsThatFit) {
  // The defaults: 87 x 87, zoom 5, border 1: 17 x 17 pixels of 5 x 5 from
  // 1 pixel inside, the target in the middle.
  const TMagnifierView view = MagnifierViewOf({100, 200}, 87, 87, 5, 1);
  EXPECT_EQ(view.Source, (TRect{92, 192, 109, 209}));
  EXPECT_EQ(view.Destination, (TRect{1, 1, 86, 86}));
  struct Case {
    int width, height, zoom, border;
    int cols, rows, offsetX, offsetY;
  } cases[] = {
      {87, 87, 5, 0, 19, 19, -4, -4},  // the destination may start outside
      {87, 40, 5, 10, 15, 5, 6, 7},
      {10, 10, 5, 1, 3, 3, -2, -2},
      {90, 90, 1, 1, 89, 89, 0, 0},
      {20, 20, 3, 1, 7, 7, 0, 0},
  };
  for (const Case& c : cases) {
    const TMagnifierView v = MagnifierViewOf({0, 0}, c.width, c.height, c.zoom, c.border);
    EXPECT_EQ(v.Source.Width(), c.cols) << c.width << "x" << c.height;
    EXPECT_EQ(v.Source.Height(), c.rows) << c.width << "x" << c.height;
    EXPECT_EQ(v.Source.Left, -(c.cols / 2));
    EXPECT_EQ(v.Destination.Left, c.offsetX) << c.width;
    EXPECT_EQ(v.Destination.Top, c.offsetY) << c.height;
    EXPECT_EQ(v.Destination.Width(), c.cols * c.zoom);
  }
}

TEST(MagnifierIndicators, NameTargetColourAndZoom) {
  EXPECT_EQ(MagnifierIndicatorText(vmiCaption, L"Pick", {3, 4}, clBlack, 5), L"Pick");
  EXPECT_EQ(MagnifierIndicatorText(vmiCursorPos, L"", {-3, 40}, clBlack, 5), L"-3 / 40");
  EXPECT_EQ(MagnifierIndicatorText(vmiHexCode, L"", {0, 0}, TColor(0xCC6633), 5), L"3366CC");
  EXPECT_EQ(MagnifierIndicatorText(vmiHexCode, L"", {0, 0}, NoColor, 5), L"");
  EXPECT_EQ(MagnifierIndicatorText(vmiZoom, L"", {0, 0}, clBlack, 5), L"5x");
  EXPECT_EQ(MagnifierIndicatorText(vmiNone, L"Pick", {0, 0}, clBlack, 5), L"");
}

TEST(MagnifierPlacement, OpensBesideTheAnchorAwayFromCursorAndEdges) {
  const TRect work{0, 0, 1280, 1024};
  const TRect window{0, 0, 87, 87};
  struct Case {
    TPoint anchor, cursor;
    TPoint place;
  } cases[] = {
      {{500, 500}, {530, 530}, {397, 397}},    // the cursor where it would open: far side
      {{500, 500}, {300, 300}, {516, 516}},    // cursor away: below right
      {{1250, 500}, {900, 300}, {1147, 516}},  // near the right edge: to the left
      {{500, 1010}, {300, 300}, {516, 907}},   // near the bottom: above
      {{10, 10}, {900, 900}, {26, 26}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceMagnifierNear(window, c.anchor, c.cursor, true, work), c.place)
        << c.anchor.X << "," << c.anchor.Y;
  }
  // A cursor approaching the placed window pushes it to the other side.
  const TRect placed{516, 516, 603, 603};
  EXPECT_EQ(PlaceMagnifierNear(placed, {500, 500}, {600, 600}, false, work), (TPoint{397, 397}));
  EXPECT_EQ(PlaceMagnifierNear(placed, {500, 500}, {700, 700}, false, work), (TPoint{516, 516}));
}

}  // namespace
