/*
 * Creates the one-pixel windows that report released mouse buttons, and works out where they go.
 * MouseSensorArea picks the rectangle to cover, and MouseSensorBounds gives one strip along its
 * border. The sensors share one window class and one table from window handle to object, both set
 * up on first use. Through that table the window procedure gets from a message to the sensor's
 * OnMouseUp.
 */
#include "orbisk/app/mouse_sensors.h"

#include <algorithm>

#include "orbisk/library/hashes.h"
#include "vcl/exceptions.h"
#include "vcl/forms.h"

namespace {

constexpr UINT_PTR kRaiseTimer = 0;

// The sensors by window handle, and the window class, while the program runs.
class TSensorUnit {
 public:
  TSensorUnit() : table_(TVelmarIntHash::Create(100)) {
    WNDCLASSW wc{};
    wc.style = 0;
    wc.lpfnWndProc = &WindowProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    wc.hCursor = LoadCursorW(wc.hInstance, L"ORBISKCURSOR");
    // A null brush paints no background, so the strip leaves no mark on the screen.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = kMouseSensorClassName;
    registered_ = RegisterClassW(&wc) != 0;
  }
  ~TSensorUnit() {
    if (registered_) UnregisterClassW(kMouseSensorClassName, GetModuleHandleW(nullptr));
  }
  TVelmarIntHash& Table() { return *table_; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

  TObjectPtr<TVelmarIntHash> table_;
  bool registered_ = false;
};

TSensorUnit& SensorUnit() {
  // Built on the first call, which registers the class before a sensor window is created.
  static TSensorUnit unit;
  return unit;
}

// Window handles have only 32 significant bits, even in a 64-bit process, so the shortened keys
// stay distinct.
int32_t KeyOf(HWND window) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(window)); }

void ReportMouseUp(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMouseSensor* sensor = TMouseSensor::FindByWindow(window);
  if (!sensor || !sensor->OnMouseUp) return;
  // Nothing may unwind into the system's message dispatch.
  try {
    // The coordinates are signed words: a low word of 0xFFFF means x = -1, not 65535.
    sensor->OnMouseUp(sensor, msg == WM_LBUTTONUP ? mbLeft : mbRight, MouseShiftState(wParam),
                      static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  } catch (...) {
    Application.HandleException(nullptr);
  }
}

LRESULT CALLBACK TSensorUnit::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_TIMER:
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      ReportMouseUp(window, msg, wParam, lParam);
      break;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

// An edge strip is shortened by a corner at both ends, so it does not overlap the corner strips.
// For an area of 0, 0, 1920, 1080 and corners of 20, place 0 gives x 20, y 0, width 1880, height
// 1, and place 11 gives x 1919, y 1060, width 1, height 20. An index outside 0 to 11 gives a strip
// of no size.
TSensorBounds MouseSensorBounds(int index, const TRect& area, int cornerSize) {
  const int l = area.Left, t = area.Top, r = area.Right, b = area.Bottom, c = cornerSize;
  switch (index) {
    case 0:
      return {l + c, t, r - l - 2 * c, 1};
    case 1:
      return {l, t + c, 1, b - t - 2 * c};
    case 2:
      return {r - 1, t + c, 1, b - t - 2 * c};
    case 3:
      return {l + c, b - 1, r - l - 2 * c, 1};
    case 4:
      return {l, t, c, 1};
    case 5:
      return {l, t, 1, c};
    case 6:
      return {r - c, t, c, 1};
    case 7:
      return {r - 1, t, 1, c};
    case 8:
      return {l, b - 1, c, 1};
    case 9:
      return {l, b - c, 1, c};
    case 10:
      return {r - c, b - 1, c, 1};
    case 11:
      return {r - 1, b - c, 1, c};
    default:
      return {};
  }
}

TRect MouseSensorArea(int monitorSetting, const std::vector<TRect>& monitors, int primaryWidth, int primaryHeight) {
  if (monitorSetting == 0) {
    // Monitors at 0, 0, 1920, 1080 and -1280, 0, 0, 1024 give -1280, 0, 1920, 1080; an empty list
    // leaves the area empty.
    TRect area{0, 0, 0, 0};
    for (const TRect& monitor : monitors) {
      area.Left = std::min(area.Left, monitor.Left);
      area.Top = std::min(area.Top, monitor.Top);
      area.Right = std::max(area.Right, monitor.Right);
      area.Bottom = std::max(area.Bottom, monitor.Bottom);
    }
    return area;
  }
  if (monitorSetting >= 2 && monitorSetting <= static_cast<int>(monitors.size())) return monitors[monitorSetting - 1];
  return {0, 0, primaryWidth, primaryHeight};
}

// ---------------------------------------------------------------- sensor

TMouseSensor::TMouseSensor(HWND parent, int x, int y, int width, int height) {
  // Needed before CreateWindowExW, since the first call registers the window class.
  TSensorUnit& unit = SensorUnit();
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST, kMouseSensorClassName,
                            kMouseSensorClassName, WS_POPUP | WS_VISIBLE, x, y, width, height, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) throw EOSError(SysErrorMessage(GetLastError()));
  // Messages sent during the creation arrive before this entry exists and so find no sensor.
  unit.Table().Add(KeyOf(window_), this);
  SetTimer(window_, kRaiseTimer, kMouseSensorRaiseInterval, nullptr);
}

TMouseSensor::~TMouseSensor() {
  if (!window_) return;
  KillTimer(window_, kRaiseTimer);
  DestroyWindow(window_);
  SensorUnit().Table().Remove(KeyOf(window_));
}

void TMouseSensor::SetBounds(int x, int y, int width, int height) {
  SetWindowPos(window_, nullptr, x, y, width, height,
               SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_NOZORDER);
}

TMouseSensor* TMouseSensor::FindByWindow(HWND window) {
  return static_cast<TMouseSensor*>(SensorUnit().Table().GetValue(KeyOf(window)));
}
