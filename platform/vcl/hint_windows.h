// Hint windows of the class library: a small borderless-looking popup that
// shows a text near the mouse without taking the activation, and the
// application's choice of hint-window class.
#pragma once

#include <string>

#include "vcl/controls.h"

class THintWindow : public TCustomControl {
  VCL_CLASS(THintWindow, TCustomControl)
 public:
  // Hidden, in the hint colour, with a one-pixel border.
  explicit THintWindow(TComponent* owner);

  // The window's bounds for a text broken into lines no wider than
  // MaxWidth, at (0, 0).
  virtual TRect CalcHintRect(int maxWidth, const std::wstring& text);
  // Shows the text in the rectangle (screen coordinates) on top of
  // everything, without activating the window.
  virtual void ActivateHint(const TRect& rect, const std::wstring& text);
  // Hides the window and destroys its handle.
  void ReleaseHandle();

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  // Draws the non-client frame; the base draws a raised edge.
  virtual void NCPaint(HDC dc);
};

using THintWindowClass = THintWindow* (*)(TComponent* owner);
// The class of the application's hint windows; THintWindow by default.
extern THintWindowClass HintWindowClass;
THintWindow* CreateDefaultHintWindow(TComponent* owner);
