// Mouse sensors: invisible topmost windows one pixel thick along the edges
// and in the corners of the screen. A button released on one of them runs
// the action that the settings give that place (show the panel or open the
// tray menu). The start application creates, places and frees them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "vcl/controls.h"
#include "vcl/geometry.h"
#include "vcl/method.h"
#include "vcl/object.h"

constexpr wchar_t kMouseSensorClassName[] = L"OrbiskMouseSensor";
// Places 0 to 11: top, left, right, bottom edge, then two strips (one
// horizontal, one vertical) for each of the corners top left, top right,
// bottom left and bottom right.
constexpr int kMouseSensorCount = 12;
// The sensors are put on top of the topmost band again this often, so other
// topmost windows cannot cover them for long.
constexpr UINT kMouseSensorRaiseInterval = 2000;

class TMouseSensor;

// Button 0 (mbLeft) or 1 (mbRight); x and y inside the sensor.
using TMouseSensorEvent =
    TMethodPointer<void(TMouseSensor* sender, TMouseButton button, TShiftState shift, int x, int y)>;

// The window of one place.
struct TSensorBounds {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// The bounds of place Index (0 to 11) in Area (right and bottom exclusive)
// with corners CornerSize pixels long.
TSensorBounds MouseSensorBounds(int index, const TRect& area, int cornerSize);

// The area the sensors cover by the monitor setting: 0 the union of all
// Monitors (with the point 0, 0); n from 2 to their number the n-th; 1, a
// negative value or a number past the last the primary screen (0, 0,
// PrimaryWidth, PrimaryHeight).
TRect MouseSensorArea(int monitorSetting, const std::vector<TRect>& monitors, int primaryWidth, int primaryHeight);

class TMouseSensor : public TObject {
  VCL_CLASS(TMouseSensor, TObject)
 public:
  // A visible, transparent, topmost tool window owned by Parent (the tray
  // application's utility window), raised again by its timer.
  TMouseSensor(HWND parent, int x, int y, int width, int height);
  // Stops the timer and destroys the window.
  ~TMouseSensor() override;

  HWND Window() const { return window_; }
  // The place, set by the owner.
  int32_t Kind = 0;
  TMouseSensorEvent OnMouseUp;

  // Moves and sizes the window without activating, redrawing, copying its
  // bits or changing its z-order.
  void SetBounds(int x, int y, int width, int height);

  // The sensor of a window; nullptr for any other window.
  static TMouseSensor* FindByWindow(HWND window);

 private:
  HWND window_ = nullptr;
};
