// Controls of the class library: TControl (bounds, parent, visibility,
// caption, font, colour, cursor, alignment, mouse events) with its
// WindowProc, the method every message passes first; TWinControl, a real
// window whose window class is the C++ class name (superclassing a system
// class where a control wraps one), with key events and the reflection of
// a child's notifications back to the child as message + 0xBC00;
// TGraphicControl, painted and fed mouse messages by its parent;
// TCustomControl, a window that paints itself on its canvas.
//
// Every message of a windowed control goes WindowProc -> WndProc ->
// DefaultHandler (the system's procedure of the window class). Hooks
// replace WindowProc and pass on to the method they saved.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/geometry.h"
#include "vcl/graphics.h"
#include "vcl/persistent.h"
#include "vcl/utility_windows.h"

// Messages of the class library.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
// Told to every parent of a control that took the focus (LParam: the control).
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_RELEASE = CM_BASE + 33;

// Notifications a parent hands back to the child control they concern.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

// Cursors by the library's numbers (Screen.Cursors maps them to handles).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

VCL_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
VCL_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
VCL_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);
VCL_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);
VCL_ENUM(TShiftStateMember, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateMember>;
VCL_ENUM(TControlStyleMember, csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
         csDoubleClicks);
using TControlStyle = TSet<TControlStyleMember>;
// Owner-draw states, bit for bit the system's ODS_ flags.
VCL_ENUM(TOwnerDrawStateMember, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
         odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit);
using TOwnerDrawState = TSet<TOwnerDrawStateMember>;

using TMouseEvent = TMethodPointer<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = TMethodPointer<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = TMethodPointer<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = TMethodPointer<void(TObject* sender, wchar_t& key)>;

// The shift state of a mouse message's key flags and of the keyboard.
TShiftState MouseShiftState(WPARAM keys);
TShiftState KeyboardShiftState(LPARAM keyData);

class TWinControl;
class TCustomForm;
class TControlCanvas;
class TPopupMenu;

// The smallest and largest size a control may take; 0 leaves a side free.
class TSizeConstraints : public TPersistent {
  VCL_CLASS(TSizeConstraints, TPersistent)
 public:
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
  // Width and Height brought within the limits.
  void Apply(int& width, int& height) const;
  void Assign(TPersistent* source) override;

  static void DeclareProperties(TPropertyBuilder<TSizeConstraints>& p) {
    p.Property("MaxHeight", &TSizeConstraints::MaxHeight).Default(0);
    p.Property("MaxWidth", &TSizeConstraints::MaxWidth).Default(0);
    p.Property("MinHeight", &TSizeConstraints::MinHeight).Default(0);
    p.Property("MinWidth", &TSizeConstraints::MinWidth).Default(0);
  }
};

// Asked before a control takes a new size; Resize false keeps the old one.
using TCanResizeEvent = TMethodPointer<void(TObject* sender, int& newWidth, int& newHeight, bool& resize)>;

class TControl : public TComponent {
  VCL_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // The first stop of every message; a hook replaces it and passes on to
  // the method it saved. Initially WndProc of this control.
  TWndMethod WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  // Where a message ends that nothing answered: nothing for a graphic
  // control, the window class's procedure for a windowed one.
  virtual void DefaultHandler(TMessage& message) { (void)message; }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form the control sits on (the form itself for a form).
  TCustomForm* GetParentForm() const;

  // Bounds in the parent's client coordinates (screen coordinates for a
  // control without parent, such as a form).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }
  virtual void SetClientWidth(int width) { SetWidth(width_ - ClientWidth() + width); }
  virtual void SetClientHeight(int height) { SetHeight(height_ - ClientHeight() + height); }
  // The screen position of the client area's top left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all parents.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // The caption and the text are one value (the window text of a windowed
  // control).
  std::wstring Caption() const { return GetText(); }
  void SetCaption(const std::wstring& caption) { SetText(caption); }
  std::wstring Text() const { return GetText(); }
  virtual std::wstring GetText() const { return text_; }
  virtual void SetText(const std::wstring& text);
  std::wstring Hint;
  bool ShowHint = false;

  TFont* Font() const { return font_; }
  void SetFont(TFont* font) { font_->Assign(font); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);
  TCursor Cursor() const { return cursor_; }
  virtual void SetCursor(TCursor cursor);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TControlStyle ControlStyle;
  // Every new size is kept within these.
  TSizeConstraints* Constraints() const { return constraints_; }
  void SetConstraints(TSizeConstraints* constraints) { constraints_->Assign(constraints); }
  // OnCanResize's answer for a new size (which it may change), then the
  // constraints; false keeps the size the control has.
  virtual bool CanResize(int& newWidth, int& newHeight);

  bool MouseCapture() const;
  void SetMouseCapture(bool capture);
  virtual void Invalidate();
  virtual void Update();
  void Repaint() {
    Invalidate();
    Update();
  }
  void Refresh() { Repaint(); }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  // Opens on the control's context-menu request (the right button's
  // release, the menu key) at the mouse, or at the client origin for a
  // request by the keyboard.
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  void Notification(TComponent* component, TOperation operation) override;

  virtual void Click();
  virtual void DblClick();

  static void DeclareProperties(TPropertyBuilder<TControl>& p) {
    p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Property("Color", &TControl::Color, &TControl::SetColor);
    p.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    p.Property("Font", &TControl::Font, &TControl::SetFont);
    p.Property("Height", &TControl::Height, &TControl::SetHeight);
    p.Property("Hint", &TControl::Hint);
    p.Property("Left", &TControl::Left, &TControl::SetLeft);
    p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Property("ShowHint", &TControl::ShowHint).Default(false);
    p.Property("Top", &TControl::Top, &TControl::SetTop);
    p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    p.Property("Width", &TControl::Width, &TControl::SetWidth);
  }

 protected:
  void Loaded() override;
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Resize();
  // Asks the parent to lay out its aligned controls again.
  void RequestAlign();
  // Bounds as they now are, without moving anything.
  void StoreBounds(int left, int top, int width, int height);

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::wstring text_;
  bool visible_ = true;

 private:
  friend class TWinControl;
  void FontChanged(TObject* sender);
  void HandleMouseMessage(TMessage& message);

  TWinControl* parent_ = nullptr;
  bool enabled_ = true;
  TFont* font_;
  TSizeConstraints* constraints_;
  TPopupMenu* popupMenu_ = nullptr;
  bool parentFont_ = true;
  bool applyingParentFont_ = false;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  bool clicked_ = false;
};

// What CreateParams hands to the window's creation.
struct TCreateParams {
  std::wstring Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSW WindowClass{};
  std::wstring WinClassName;
};

class TWinControl : public TControl {
  VCL_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner);
  // Frees the child controls (also those of other owners), then the window.
  ~TWinControl() override;

  // The window, created on first use (with the parent's window first).
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // The parent window of a control without parent control.
  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND window) { parentWindow_ = window; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  // The topmost visible and enabled graphic child at a client point.
  TControl* ControlAtPos(TPoint point) const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);
  bool Focused() const;
  virtual bool CanFocus() const;
  virtual void SetFocus();

  void SetBounds(int left, int top, int width, int height) override;
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  std::wstring GetText() const override;
  void SetText(const std::wstring& text) override;
  // The window carries the name (control_names.h).
  void SetName(const std::wstring& name) override;
  void Invalidate() override;
  void Update() override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  // Lays out the aligned child controls in the client area.
  void Realign();
  // Paints into an off-screen bitmap that is copied to the window at the
  // end, and leaves the background unerased.
  bool DoubleBuffered = false;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  static void DeclareProperties(TPropertyBuilder<TWinControl>& p) {
    p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  }

 protected:
  virtual void CreateParams(TCreateParams& params);
  // Lets the window be of a system class: the class's procedure becomes
  // the default handler of every message.
  void CreateSubClass(TCreateParams& params, const wchar_t* systemClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  // Runs before the window goes; the base keeps the window text.
  virtual void DestroyWnd();
  void CreateHandle();
  void DestroyHandle();
  // Destroys the window and makes it again (after a style change).
  void RecreateWnd();
  // Paints the client area's own content (nothing in the base); the
  // graphic children are painted after it.
  virtual void PaintWindow(HDC dc) { (void)dc; }
  void PaintControls(HDC dc);
  // Paints the update rectangle through an off-screen bitmap.
  void PaintBuffered(HDC dc, const RECT& update);
  // Whether the window is of a class of our own, painted by the library.
  bool OwnWindowClass() const { return defProc_ == DefWindowProcW || defProc_ == nullptr; }
  // Updates the bounds after the window moved or changed its size.
  virtual void UpdateBounds();

  // Keys: true when the key was taken (a handler cleared it).
  virtual bool DoKeyDown(WORD& key, TShiftState shift);
  virtual bool DoKeyUp(WORD& key, TShiftState shift);
  virtual bool DoKeyPress(wchar_t& key);
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(wchar_t& key);
  virtual void DoEnter();
  virtual void DoExit();

  HWND handle_ = nullptr;
  TBrush* brush_;

 private:
  friend class TControl;
  friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool RouteMouseToGraphicChild(TMessage& message);
  void ReflectToChild(TMessage& message, HWND child, UINT notification);
  void HandleSetCursor(TMessage& message);
  void HandleKeyNotification(TMessage& message);
  void PaintHandler(TMessage& message);
  // The form that sees this control's keys first (KeyPreview), if any.
  TWinControl* PreviewForm() const;

  std::vector<TControl*> controls_;
  WNDPROC defProc_ = nullptr;
  HWND parentWindow_ = nullptr;
  bool tabStop_ = false;
  bool aligning_ = false;
  UINT controlId_;
};

// The control of a window of this process that the library made; nullptr
// for any other window.
TWinControl* FindControl(HWND window);

// A canvas on a control: the paint context while it paints, otherwise a
// context asked from the window (a graphic control's parent window, moved
// and clipped to the control), kept until the application is idle.
class TControlCanvas : public TCanvas {
  VCL_CLASS(TControlCanvas, TCanvas)
 public:
  explicit TControlCanvas(TControl* control) : control_(control) {}
  ~TControlCanvas() override { FreeHandle(); }
  TControl* Control() const { return control_; }
  // Lets go of a context asked from the window.
  void FreeHandle();
  // Runs Paint with the canvas on DC (a paint or item-drawing context) and
  // the control's font, and lets the context go afterwards.
  void PaintOn(HDC dc, const std::function<void()>& paint);
  // Frees every context held by control canvases.
  static void FreeDeviceContexts();

 protected:
  void CreateHandle() override;

 private:
  TControl* control_;
  HDC windowDc_ = nullptr;
  HWND window_ = nullptr;
};

class TGraphicControl : public TControl {
  VCL_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TControlCanvas* Canvas() const;
  void WndProc(TMessage& message) override;

 protected:
  virtual void Paint() {}

 private:
  TControlCanvas* canvas_;
};

class TCustomControl : public TWinControl {
  VCL_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TControlCanvas* Canvas() const;

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  TControlCanvas* canvas_;
};
