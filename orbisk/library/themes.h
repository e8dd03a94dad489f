// Thin access to the system's visual-style library for self-drawn
// controls: theme handles cached per class, push and tool buttons drawn
// themed or with the classic frame-control calls, parent backgrounds.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include "vcl/geometry.h"
#include "vcl/object.h"

// Classes of the cached handles ("button", "combobox", ... "window").
enum TVelmarThemeClass {
  vtcButton, vtcComboBox, vtcEdit, vtcProgress, vtcScrollBar, vtcSpin, vtcTrackBar, vtcExplorerBar, vtcToolBar,
  vtcWindow, kVelmarThemeClassCount
};
const wchar_t* ThemeClassName(int classIndex);

// Button states of the drawing operations.
enum TVelmarButtonState { vbsNormal, vbsHot, vbsPressed, vbsDisabled, vbsFocused };
// The visual-style state number of a button state (1 to 5).
int ThemedButtonState(int state);
// The classic flags of a push button state; of a tool button state, -1
// for states drawn without a frame.
UINT ClassicPushButtonFlags(int state);
int ClassicToolButtonFlags(int state);

// The visual-style entry points, each possibly missing.
struct TVelmarThemeEntries {
  HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
  HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
  HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
  void* DrawThemeBackgroundEx = nullptr;
  HRESULT(WINAPI* DrawThemeParentBackground)(HWND, HDC, const RECT*) = nullptr;
  void* GetThemeColor = nullptr;
  void* GetThemeSysColor = nullptr;
};

// The library is loaded only on the NT family above version 5.0.
bool ThemeLibraryWanted(DWORD platformId, DWORD major, DWORD minor);

class TVelmarTheme : public TObject {
  VCL_CLASS(TVelmarTheme, TObject)
 public:
  // Available: whether the library was loaded.
  TVelmarTheme(const TVelmarThemeEntries& entries, bool available) : entries_(entries), available_(available) {}
  // Closes every cached handle.
  ~TVelmarTheme() override;

  bool ThemesAvailable() const { return available_; }
  // Opened on first use with the application window and kept (empty when
  // visual styles are off or the entry is missing).
  HTHEME GetThemeHandle(int classIndex);
  void DrawThemePart(HDC dc, const TRect& rect, int classIndex, int part, int state);
  // Draws nothing without the entry point.
  void DrawParentBackground(HWND window, HDC dc);
  // Themed (class "button", part 1) when the button theme opens, else the
  // classic frame; Focused adds a focus rectangle 3 pixels inside.
  void DrawPushButton(HDC dc, const TRect& rect, bool focused, int state);
  // As the push button, themed with class "toolbar" part 2; classic
  // states without a frame draw nothing.
  void DrawToolButton(HDC dc, const TRect& rect, bool focused, int state);

 private:
  void DrawClassicButton(HDC dc, const TRect& rect, bool focused, int state, UINT flags);
  static void DrawFocusInside(HDC dc, const TRect& rect);

  TVelmarThemeEntries entries_;
  bool available_;
  HTHEME handles_[kVelmarThemeClassCount] = {};
};

// The program's theme service, bound on first use.
TVelmarTheme* VelmarTheme();
