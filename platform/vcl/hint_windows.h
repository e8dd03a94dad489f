// Hint windows of the class library: a small borderless-looking popup that
// shows a text near the mouse without taking the activation, and the
// application's choice of hint-window class.
//
// The application shows a control's hint when the mouse rests over a
// control with ShowHint for Application.HintPause milliseconds, and hides
// it when the mouse leaves the place the hint belongs to, a button or key
// is pressed, or HintHidePause has passed. A control may choose its text
// and place per point by answering CM_HINTSHOW (the tree controls give
// every node its own hint).
#pragma once

#include <windows.h>

#include <string>

#include "vcl/controls.h"

// Sent to the control before its hint shows; LParam is a THintInfo*. A
// non-zero result shows no hint.
constexpr UINT CM_HINTSHOW = CM_BASE + 48;

struct THintInfo {
  TControl* HintControl = nullptr;
  // The mouse, in the control's client coordinates.
  TPoint CursorPos;
  // Where the hint goes (screen coordinates of its top left corner).
  TPoint HintPos;
  int HintMaxWidth = 0;
  // The control's Hint; the control may change it (empty: no hint).
  std::wstring HintStr;
  // The hint stays while the mouse is inside (client coordinates); the
  // whole control unless the control narrows it.
  TRect CursorRect;
};

class THintWindow : public TCustomControl {
  VCL_CLASS(THintWindow, TCustomControl)
 public:
  // Hidden, in the hint colour and the system's status font, with a
  // one-pixel border.
  explicit THintWindow(TComponent* owner);

  // The window's bounds for a text broken into lines no wider than
  // MaxWidth, at (0, 0).
  virtual TRect CalcHintRect(int maxWidth, const std::wstring& text);
  // Shows the text in the rectangle (screen coordinates) on top of
  // everything, without activating the window.
  virtual void ActivateHint(const TRect& rect, const std::wstring& text);
  // Hides the window and destroys its handle.
  void ReleaseHandle();
  bool Shown() const { return HandleAllocated() && IsWindowVisible(handle_); }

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
