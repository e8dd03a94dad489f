/*
 * Checks the thin strips that line the edges and corners of a screen area, first as plain geometry
 * and then as real windows. The table tests feed fixed rectangles to the two calculating
 * functions, so they need no window. The window tests create a sensor, read its state back through
 * Win32 and post mouse messages to it, and a listener records what comes out for comparison after
 * the queue has been pumped.
 */
#include "orbisk/app/mouse_sensors.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "tray_test_support.h"

namespace {

struct TRecordedUp {
  TMouseSensor* Sensor;
  TMouseButton Button;
  int X, Y;
};

class TUpListener {
 public:
  void Up(TMouseSensor* sender, TMouseButton button, TShiftState, int x, int y) {
    ups.push_back({sender, button, x, y});
  }
  std::vector<TRecordedUp> ups;
};

bool SameBounds(const TSensorBounds& a, const TSensorBounds& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

// Index 0 to 3 are the top, left, right and bottom edges; 4 to 11 are the corners, each a
// horizontal arm followed by a vertical one. Index 12 is out of range and gives an empty
// rectangle. With corner 20, the top edge starts at 20 and is 1280 - 2 * 20 = 1240 wide.
TEST(MouseSensorBounds, CoverTheEdgesAndTheCornersOfTheArea) {
  const TRect screen{0, 0, 1280, 1024};
  struct TCase {
    int Index;
    // Left, top, right and bottom, with right and bottom exclusive, so the last column of a 1280
    // wide area is 1279. Bounds below holds a position and a size instead.
    TRect Area;
    int Corner;
    TSensorBounds Bounds;
  } cases[] = {
      {0, screen, 20, {20, 0, 1240, 1}},
      {1, screen, 20, {0, 20, 1, 984}},
      {2, screen, 20, {1279, 20, 1, 984}},
      {3, screen, 20, {20, 1023, 1240, 1}},
      {4, screen, 20, {0, 0, 20, 1}},
      {5, screen, 20, {0, 0, 1, 20}},
      {6, screen, 20, {1260, 0, 20, 1}},
      {7, screen, 20, {1279, 0, 1, 20}},
      {8, screen, 20, {0, 1023, 20, 1}},
      {9, screen, 20, {0, 1004, 1, 20}},
      {10, screen, 20, {1260, 1023, 20, 1}},
      {11, screen, 20, {1279, 1004, 1, 20}},
      // x 20 to 1003 of row 0 on a 1024 x 768 screen.
      {0, {0, 0, 1024, 768}, 20, {20, 0, 984, 1}},
      // Without corners the edges run the whole way and the corners vanish.
      {0, screen, 0, {0, 0, 1280, 1}},
      {2, screen, 0, {1279, 0, 1, 1024}},
      {10, screen, 0, {1280, 1023, 0, 1}},
      // A second monitor right of the first.
      {7, {1280, 0, 2304, 768}, 10, {2303, 0, 1, 10}},
      {12, screen, 20, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TSensorBounds bounds = MouseSensorBounds(c.Index, c.Area, c.Corner);
    EXPECT_TRUE(SameBounds(bounds, c.Bounds))
        << c.Index << ": " << bounds.X << "," << bounds.Y << " " << bounds.Width << "x" << bounds.Height;
  }
}

// Settings from 1 pick a monitor and 0 joins them all: the left edge is min(0, -1024) = -1024 and
// the bottom is max(1024, 868) = 1024. A negative setting gives the 1280 x 1024 area.
TEST(MouseSensorArea, FollowsTheMonitorSetting) {
  const std::vector<TRect> two{{0, 0, 1280, 1024}, {-1024, 100, 0, 868}};
  const std::vector<TRect> offPrimary{{100, 100, 900, 700}};
  struct TCase {
    int Setting;
    const std::vector<TRect>* Monitors;
    TRect Area;
  } cases[] = {
      {1, &two, {0, 0, 1280, 1024}},
      {-1, &two, {0, 0, 1280, 1024}},
      {2, &two, {-1024, 100, 0, 868}},
      {3, &two, {0, 0, 1280, 1024}},  // fewer monitors than asked for
      {0, &two, {-1024, 0, 1280, 1024}},
      // The union always holds the point 0, 0.
      {0, &offPrimary, {0, 0, 900, 700}},
  };
  for (const TCase& c : cases) {
    TRect area = MouseSensorArea(c.Setting, *c.Monitors, 1280, 1024);
    EXPECT_EQ(area, c.Area) << c.Setting << ": " << area.Left << "," << area.Top << "," << area.Right << ","
                            << area.Bottom;
  }
}

TEST(MouseSensor, IsATopmostToolWindowThatReportsButtonReleases) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // Declared before the sensor so that it is destroyed after it, since the sensor's event points
  // here.
  TUpListener listener;
  TObjectPtr<TMouseSensor> sensor(TMouseSensor::Create(owner, 20, 0, 1240, 1));
  sensor->OnMouseUp = MakeMethod<&TUpListener::Up>(&listener);
  HWND window = sensor->Window();
  EXPECT_EQ(TMouseSensor::FindByWindow(window), sensor.get());
  EXPECT_TRUE(IsWindowOfClass(window, kMouseSensorClassName));
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(title, L"OrbiskMouseSensor");
  LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(exStyle & WS_EX_TRANSPARENT);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  RECT rect;
  GetWindowRect(window, &rect);
  // Right and bottom are exclusive: 20 + 1240 = 1260 and 0 + 1 = 1.
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.right, 1260);
  EXPECT_EQ(rect.bottom, 1);

  // Mouse positions are in client coordinates, so 7 is reported as 7 although the strip starts at
  // screen x 20.
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(7, 0));
  PostMessageW(window, WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(3, 0));
  PumpPosted();
  // Stops the test here on a wrong count, as the lines below index both entries.
  ASSERT_EQ(listener.ups.size(), 2u);
  EXPECT_EQ(listener.ups[0].Sensor, sensor.get());
  EXPECT_EQ(listener.ups[0].Button, mbLeft);
  EXPECT_EQ(listener.ups[0].X, 7);
  EXPECT_EQ(listener.ups[1].Button, mbRight);
  EXPECT_EQ(listener.ups[1].X, 3);

  sensor->SetBounds(1279, 1004, 1, 20);
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 1279);
  EXPECT_EQ(rect.top, 1004);
  EXPECT_EQ(rect.bottom, 1024);

  // The sensor goes before its owner, because destroying an owner window also destroys the windows
  // it owns and would hide whether the sensor cleans up itself.
  sensor.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(TMouseSensor::FindByWindow(window), nullptr);
  DestroyWindow(owner);
}

TEST(MouseSensor, AClosedSensorWindowIsGone) {
  TObjectPtr<TMouseSensor> sensor(TMouseSensor::Create(nullptr, 0, 0, 1, 20));
  HWND window = sensor->Window();
  // Sent rather than posted, so the close has been handled when the call returns and no pumping is
  // needed.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}
