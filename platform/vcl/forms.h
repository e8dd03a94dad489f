// Forms, the screen with its monitors, and the application object of the
// class library, as far as the program needs them: a form's bounds, client
// size and window state (kept on the window once it has one), the monitors'
// work areas, and the application's message box.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/geometry.h"
#include "vcl/persistent.h"

VCL_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);

class TCustomForm : public TComponent {
  VCL_CLASS(TCustomForm, TComponent)
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Creates the form's window (a plain top-level window) on first use.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  void SetClientWidth(int width) { SetWidth(width + (Width() - ClientWidth())); }
  void SetClientHeight(int height) { SetHeight(height + (Height() - ClientHeight())); }

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

 protected:
  virtual DWORD WindowStyle() const { return WS_OVERLAPPEDWINDOW; }

 private:
  void ReadBoundsFromWindow() const;

  HWND handle_ = nullptr;
  mutable TRect bounds_{0, 0, 320, 240};
  mutable TRect clientFrame_{};  // client inset from the outer bounds
  TWindowState windowState_ = wsNormal;
};

class TForm : public TCustomForm {
  VCL_CLASS(TForm, TCustomForm)
 public:
  using inherited::inherited;
};

class TMonitor {
 public:
  TMonitor(HMONITOR handle, TRect bounds, TRect workArea, bool primary)
      : handle_(handle), bounds_(bounds), workArea_(workArea), primary_(primary) {}
  HMONITOR Handle() const { return handle_; }
  const TRect& BoundsRect() const { return bounds_; }
  const TRect& WorkareaRect() const { return workArea_; }
  bool Primary() const { return primary_; }

 private:
  HMONITOR handle_;
  TRect bounds_;
  TRect workArea_;
  bool primary_;
};

class TScreen {
 public:
  // The monitors as the system enumerates them (asked anew on each call).
  std::vector<TMonitor> Monitors() const;
  int MonitorCount() const { return static_cast<int>(Monitors().size()); }
  // The work area of the primary monitor.
  TRect WorkAreaRect() const;
};

extern TScreen Screen;

class TApplication {
 public:
  // The application's message box; goes through ShowMessageBox, so tests
  // can answer it.
  int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);
  HWND Handle() const { return handle_; }
  void SetHandle(HWND handle) { handle_ = handle; }
  const std::wstring& Title() const { return title_; }
  void SetTitle(const std::wstring& title) { title_ = title; }

 private:
  HWND handle_ = nullptr;
  std::wstring title_;
};

extern TApplication Application;
