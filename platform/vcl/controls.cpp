/*
 * Builds a tree of controls over Win32: some own a window, others are drawn and given mouse input
 * by the parent's window. System messages enter through one window procedure, which finds the
 * object in a window property and calls its WindowProc; WndProc turns them into method calls and
 * events and passes the rest to the window class's own procedure. Changes of font, color and text
 * travel the same way as CM_ messages sent with Perform. Windows are made on first need, parent
 * before child, and until then bounds, text and flags live in fields. Canvases borrow device
 * contexts, either from a short shared list or from a paint message.
 */
#include "vcl/controls.h"

#include <windowsx.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "vcl/control_names.h"
#include "vcl/exceptions.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/text_utils.h"

LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

const wchar_t kControlProperty[] = L"VclControl";

// The control whose window is being created on this thread: the window
// procedure binds the first window it sees to it.
thread_local TWinControl* creatingControl = nullptr;

// The control that has the mouse captured (a graphic control captures
// through its parent's window).
TControl* captureControl = nullptr;

// Ids run from 101 to 0xFFF0 and then start at 101 again, so they fit the 16 bits in which
// WM_COMMAND carries a control id. After 0xFFF0 the increment gives 0xFFF1, which is over the
// limit and becomes 101.
UINT NextControlId() {
  static UINT next = 100;
  if (++next > 0xFFF0) next = 101;
  return next;
}

// Registers a class once per name and returns the procedure the class had before ControlWindowProc
// took its place; the caller keeps that as defProc_. For a name already in the map the passed
// WindowClass is ignored, so the first control of a class name settles its style and cursor for
// later ones.
WNDPROC RegisterControlClass(const TCreateParams& params) {
  static std::mutex lock;
  static std::map<std::wstring, WNDPROC> registered;
  std::lock_guard<std::mutex> guard(lock);
  auto found = registered.find(params.WinClassName);
  if (found != registered.end()) return found->second;
  WNDCLASSW wc = params.WindowClass;
  WNDPROC defProc = wc.lpfnWndProc ? wc.lpfnWndProc : DefWindowProcW;
  wc.lpfnWndProc = &ControlWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = params.WinClassName.c_str();
  // A description copied from a system class can carry this flag; without it the new class stays
  // local to this module.
  wc.style &= ~CS_GLOBALCLASS;
  if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw EOSError(L"Cannot register window class " + params.WinClassName + L". " + SysErrorMessage(GetLastError()));
  }
  registered[params.WinClassName] = defProc;
  return defProc;
}

TRect ToRect(const RECT& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

}  // namespace

TShiftState MouseShiftState(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift.Include(ssShift);
  if (keys & MK_CONTROL) shift.Include(ssCtrl);
  if (keys & MK_LBUTTON) shift.Include(ssLeft);
  if (keys & MK_RBUTTON) shift.Include(ssRight);
  if (keys & MK_MBUTTON) shift.Include(ssMiddle);
  // Mouse messages carry no flag for Alt, so its state is read from the keyboard.
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

TShiftState KeyboardShiftState(LPARAM keyData) {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  // Bit 29 of a key message's LParam is set while Alt is held down.
  if (keyData & 0x20000000) shift.Include(ssAlt);
  return shift;
}

TWinControl* FindControl(HWND window) {
  if (!window) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The property holds an object pointer, which means something only in the process that stored
  // it, so windows of other processes give nullptr.
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<TWinControl*>(GetPropW(window, kControlProperty));
}

LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TWinControl*>(GetPropW(window, kControlProperty));
  if (!control) {
    // The first messages come while CreateWindowExW is still running, before it has returned a
    // handle. The object is therefore taken from creatingControl and bound here, so that even
    // these early messages reach its WindowProc.
    control = creatingControl;
    if (!control) return DefWindowProcW(window, msg, wParam, lParam);
    // Cleared at once, so that a further window made during this creation isn't bound to the same
    // object.
    creatingControl = nullptr;
    control->handle_ = window;
    SetPropW(window, kControlProperty, control);
  }
  TMessage message{msg, wParam, lParam, 0};
  // Nothing may unwind into the system's message dispatch.
  try {
    control->WindowProc(message);
  } catch (...) {
    // Result stays as the handler left it, 0 if it set nothing, and goes back to the system as
    // usual.
    Application.HandleException(nullptr);
  }
  return message.Result;
}

// TSizeConstraints

void TSizeConstraints::Apply(int& width, int& height) const {
  // A limit of 0 means no limit. The minimum is applied last and wins over a smaller maximum: with
  // MaxWidth 100 and MinWidth 150, a width of 200 becomes 100 and then 150.
  if (MaxWidth > 0 && width > MaxWidth) width = MaxWidth;
  if (MaxHeight > 0 && height > MaxHeight) height = MaxHeight;
  if (MinWidth > 0 && width < MinWidth) width = MinWidth;
  if (MinHeight > 0 && height < MinHeight) height = MinHeight;
}

void TSizeConstraints::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TSizeConstraints*>(source)) {
    MinWidth = other->MinWidth;
    MinHeight = other->MinHeight;
    MaxWidth = other->MaxWidth;
    MaxHeight = other->MaxHeight;
    return;
  }
  inherited::Assign(source);
}

// TControl

TControl::TControl(TComponent* owner)
    : TComponent(owner), font_(TFont::Create()), constraints_(TSizeConstraints::Create()) {
  // ControlWindowProc and Perform both call this field rather than WndProc directly, so replacing
  // it catches system messages and internal notifications alike.
  WindowProc = MakeMethod<&TControl::WndProc>(this);
  font_->OnChange = MakeMethod<&TControl::FontChanged>(this);
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TControl::~TControl() {
  // Otherwise captureControl would go on pointing at the freed object, and
  // RouteMouseToGraphicChild would follow it.
  if (captureControl == this) {
    captureControl = nullptr;
    ReleaseCapture();
  }
  Application.ControlDestroyed(this);
  // At this point the object is no more than a TControl, so the casts to TWinControl in
  // RemoveControl fail and it leaves windows alone. ~TWinControl has already destroyed the window
  // of a windowed control.
  if (parent_) parent_->RemoveControl(this);
  constraints_->Free();
  font_->Free();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  popupMenu_ = menu;
  // Asks the menu to report its end, so that Notification can clear popupMenu_ before the pointer
  // goes stale.
  if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

// The event may change the proposed size or refuse it. Constraints are applied after it, so a
// handler can't get past them. On a refusal the arguments may still hold the handler's values,
// which is why callers put the old size back themselves.
bool TControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
  if (resize) constraints_->Apply(newWidth, newHeight);
  return resize;
}

// Runs the message through WindowProc directly and returns its result, without the system's queue.
// It needs no window, so windowless controls receive messages this way too.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      HandleMouseMessage(message);
      return;
    case CM_PARENTFONTCHANGED:
      if (parentFont_ && parent_) {
        // Tells FontChanged that the change comes from the parent. Without the flag it would take
        // the assignment for a font set on this control and clear parentFont_, and later changes
        // of the parent's font would no longer arrive.
        applyingParentFont_ = true;
        font_->Assign(parent_->Font());
        applyingParentFont_ = false;
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (parentColor_ && parent_) {
        // The field is written directly because SetColor would clear parentColor_ and cut the link
        // to the parent.
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED);
      }
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    default:
      DefaultHandler(message);
  }
}

// Turns a mouse message into events, after the default handling has run. The coordinates are
// relative to this control: a window gets them so from the system, and RouteMouseToGraphicChild
// shifts them for windowless children.
void TControl::HandleMouseMessage(TMessage& message) {
  DefaultHandler(message);
  int x = GET_X_LPARAM(message.LParam);
  int y = GET_Y_LPARAM(message.LParam);
  TShiftState shift = MouseShiftState(message.WParam);
  if (message.Msg != WM_MOUSEMOVE) Application.CancelHint();
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      Application.NoteMouseControl(this);
      Application.HintMouseMessage(this, {x, y});
      MouseMove(shift, x, y);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // Set for the second press of a double click as well, so press, release, double click,
      // release raises Click, DblClick and Click again.
      if (ControlStyle.Contains(csClickEvents)) clicked_ = true;
      if (message.Msg == WM_LBUTTONDBLCLK) {
        shift.Include(ssDouble);
        if (ControlStyle.Contains(csDoubleClicks)) DblClick();
      }
      MouseDown(mbLeft, shift, x, y);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (message.Msg == WM_RBUTTONDBLCLK) shift.Include(ssDouble);
      MouseDown(mbRight, shift, x, y);
      return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (message.Msg == WM_MBUTTONDBLCLK) shift.Include(ssDouble);
      MouseDown(mbMiddle, shift, x, y);
      return;
    case WM_LBUTTONUP: {
      // The capture is given up before the handlers run, so a Click that opens another window
      // doesn't leave the mouse tied to this one.
      if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      bool click = clicked_;
      // Cleared before Click, so a handler that pumps messages can't have the same press counted
      // again.
      clicked_ = false;
      // The capture also delivers a release outside the control; that one ends the press without a
      // Click, while MouseUp still follows.
      if (click && ClientRect().Contains({x, y})) Click();
      MouseUp(mbLeft, shift, x, y);
      return;
    }
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      return;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x, y);
      return;
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // The old parent lets go first, which destroys the control's window; InsertControl then makes a
  // new one if the new parent has a window.
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// Climbs to the topmost control and returns it if it is a form. A form without a parent returns
// itself; a tree not yet placed on a form gives nullptr.
TCustomForm* TControl::GetParentForm() const {
  const TControl* control = this;
  while (control->parent_) control = control->parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

void TControl::StoreBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // A refused resize drops just the new size; a change of position in the same call still goes
  // through.
  if ((width != width_ || height != height_) && !CanResize(width, height)) {
    width = width_;
    height = height_;
  }
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  // A windowless control invalidates its rectangle in the parent's window, so this call covers the
  // old place and the one after StoreBounds the new place.
  Invalidate();
  StoreBounds(left, top, width, height);
  Invalidate();
  RequestAlign();
  if (resized && !Loading()) Resize();
}

// Gives the control's top left corner in screen coordinates by adding its position to the parent's
// client origin. With the parent's client area at (300, 200) and the control at (10, 20) the
// result is (310, 220).
TPoint TControl::ClientOrigin() const {
  if (!parent_) return {left_, top_};
  TPoint origin = parent_->ClientOrigin();
  return {origin.X + left_, origin.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Invalidate does nothing for an invisible control, so the area must be marked while visible_ is
  // still true. When showing, the order is the other way round for the same reason.
  if (!visible) Invalidate();
  visible_ = visible;
  if (visible) Invalidate();
  Perform(CM_VISIBLECHANGED, visible);
  RequestAlign();
}

bool TControl::Showing() const {
  for (const TControl* control = this; control; control = control->parent_) {
    if (!control->visible_) return false;
  }
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::wstring& text) {
  if (text == GetText()) return;
  text_ = text;
  Perform(CM_TEXTCHANGED);
}

void TControl::FontChanged(TObject*) {
  if (!applyingParentFont_) parentFont_ = false;
  Perform(CM_FONTCHANGED);
}

// Switching the link on copies the parent's font at once; switching it off leaves the present font
// in place.
void TControl::SetParentFont(bool parentFont) {
  if (parentFont == parentFont_) return;
  parentFont_ = parentFont;
  if (parentFont) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  parentColor_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool parentColor) {
  if (parentColor == parentColor_) return;
  parentColor_ = parentColor;
  if (parentColor) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  // When SetBounds was itself called from the parent's Realign, the request comes back to the
  // parent and ends at its aligning_ flag.
  if (parent_ && align_ != alNone) parent_->Realign();
}

bool TControl::MouseCapture() const { return captureControl == this; }

void TControl::SetMouseCapture(bool capture) {
  if (capture == MouseCapture()) return;
  if (capture) {
    HWND window = nullptr;
    if (auto* windowed = dynamic_cast<TWinControl*>(this)) {
      window = windowed->Handle();
    } else if (parent_) {
      window = parent_->Handle();
    }
    // Without a window there is nothing to capture with, and captureControl keeps its value.
    if (!window) return;
    captureControl = this;
    SetCapture(window);
  } else {
    // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it returns, and code
    // handling that message then already sees MouseCapture as false.
    captureControl = nullptr;
    ReleaseCapture();
  }
}

void TControl::Invalidate() {
  // Tests for a window instead of asking for Handle(), which would create one just to invalidate
  // it.
  if (!parent_ || !parent_->HandleAllocated() || !visible_) return;
  RECT rect{left_, top_, left_ + width_, top_ + height_};
  InvalidateRect(parent_->handle_, &rect, !ControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Catches up on what waits while the control loads, taking over the parent's font and color and
// then asking for alignment. A parent that is still loading ignores the request in Realign.
void TControl::Loaded() {
  inherited::Loaded();
  if (parent_) {
    if (parentFont_) Perform(CM_PARENTFONTCHANGED);
    if (parentColor_) Perform(CM_PARENTCOLORCHANGED);
  }
  RequestAlign();
}

// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner), brush_(TBrush::Create()), controlId_(NextControlId()) {
  brush_->SetColor(Color());
}

TWinControl::~TWinControl() {
  Destroying();
  // Owned components go first. Child controls among them leave controls_ through their own
  // destructors, so the loop below frees just the children that have another owner or none.
  DestroyComponents();
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    controls_.pop_back();
    // With parent_ cleared, the child's destructor doesn't call back into RemoveControl of this
    // half-destroyed parent.
    last->parent_ = nullptr;
    last->Free();
  }
  if (handle_) {
    // The window goes without passing this half-destroyed object again.
    HWND window = handle_;
    handle_ = nullptr;
    RemovePropW(window, kControlProperty);
    ClearWindowComponentName(window);
    // With the property removed, ControlWindowProc would bind this window to whatever control is
    // being created at the moment. The class's own procedure takes the last messages instead.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defProc_ ? defProc_ : DefWindowProcW));
    DestroyWindow(window);
  }
  brush_->Free();
}

// Asking for the handle creates the window, and the parent's before it. Code that must not cause
// that tests handle_ or HandleAllocated().
HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = text_;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle.Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  // parentWindow_ serves a control that sits in a window without a parent control. CreateWnd
  // refuses a child style when neither gives a window.
  params.WndParent = Parent() ? Parent()->Handle() : parentWindow_;
  params.WindowClass.style = ControlStyle.Contains(csDoubleClicks) ? CS_DBLCLKS : 0;
  params.WindowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  params.WindowClass.lpfnWndProc = DefWindowProcW;
  // The class name of the object names the window class, so controls of one class share a single
  // registration.
  params.WinClassName = AnsiToWide(ClassName());
}

// Replaces the class description with a copy of a system class, including its window procedure.
// WinClassName stays as it is, so RegisterControlClass registers a new class under that name and
// hands back the system procedure as defProc_, which gives the control its native behavior. Call
// it after the base CreateParams, which fills in WindowClass itself.
void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* systemClassName) {
  WNDCLASSW wc{};
  if (!GetClassInfoW(nullptr, systemClassName, &wc)) {
    throw EOSError(std::wstring(L"Unknown window class ") + systemClassName);
  }
  wc.hInstance = nullptr;
  wc.lpszMenuName = nullptr;
  params.WindowClass = wc;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent) {
    throw EInvalidOperation(L"Control '" + Name() + L"' has no parent window");
  }
  // defProc_ has to be set before the window is made, because messages sent during creation
  // already reach DefaultHandler.
  defProc_ = RegisterControlClass(params);
  CreateWindowHandle(params);
  if (!handle_) throw EOSError(L"Error creating window: " + SysErrorMessage(GetLastError()));
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  // Saved and restored because creations can nest: making one window may lead to making another
  // before this call returns.
  TWinControl* previous = creatingControl;
  creatingControl = this;
  // For a child window this argument is its id, for other windows it would be a menu handle, so
  // those pass nullptr.
  HMENU id = (params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId_)) : nullptr;
  HWND window = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style,
                                params.X, params.Y, params.Width, params.Height, params.WndParent, id,
                                GetModuleHandleW(nullptr), params.Param);
  creatingControl = previous;
  // Normally ControlWindowProc has bound the window by now. This covers a window whose first
  // messages didn't pass through it.
  if (window && !handle_) {
    handle_ = window;
    SetPropW(window, kControlProperty, this);
  }
  if (handle_) SetWindowComponentName(handle_, Name());
}

void TWinControl::SetName(const std::wstring& name) {
  inherited::SetName(name);
  if (handle_) SetWindowComponentName(handle_, name);
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  // A parent that makes its window makes those of its children too, this
  // one's among them; a second window would be left bound to this object.
  if (Parent()) Parent()->HandleNeeded();
  // Tested again because creating the parent's window may have created this one along with it.
  if (handle_) return;
  CreateWnd();
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
  // The system may have given the window another position or size than the one asked for, so the
  // fields are read back.
  UpdateBounds();
  // Works on a copy of the list, since creating a child's window runs code that may add or remove
  // controls.
  for (TControl* control : std::vector<TControl*>(controls_)) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->HandleNeeded();
  }
  // Alignment comes last because the true client area is known only once the window exists.
  Realign();
}

void TWinControl::DestroyWnd() {
  if (!handle_) return;
  // The window holds the current text, so it is saved in text_ before the window goes, and
  // CreateParams uses it as the caption of the next one. For "abc" the length is 3, the buffer has
  // 4 places for the terminator, and the final size is the 3 characters copied.
  int length = GetWindowTextLengthW(handle_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(GetWindowTextW(handle_, text.data(), length + 1));
  text_ = text;
  ClearWindowComponentName(handle_);
  DestroyWindow(handle_);
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Children go first so that each saves its own text; destroying the parent's window would take
  // theirs along before DestroyWnd had read them.
  for (TControl* control : controls_) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->DestroyHandle();
  }
  DestroyWnd();
  handle_ = nullptr;
}

void TWinControl::RecreateWnd() {
  // Without a window nothing has to be redone, because the next CreateParams reads the current
  // fields anyway.
  if (!handle_) return;
  DestroyHandle();
  CreateHandle();
}

void TWinControl::UpdateBounds() {
  if (!handle_) return;
  RECT rect;
  GetWindowRect(handle_, &rect);
  HWND parent = GetParent(handle_);
  // GetParent also returns the owner of a top-level window, so the style decides whether the
  // bounds are relative to a parent. With the parent's client area at (100, 50), a child at screen
  // rectangle (110, 70)-(210, 95) is stored as left 10, top 20, width 100, height 25.
  if (parent && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  // StoreBounds just writes the fields; going through SetBounds would move the window again.
  StoreBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  // Font and color are taken over before the window is made, so the window starts with the right
  // ones.
  if (control->parentFont_) control->Perform(CM_PARENTFONTCHANGED);
  if (control->parentColor_) control->Perform(CM_PARENTCOLORCHANGED);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    if (handle_) {
      // A control that comes from another parent lost its window in RemoveControl. One that had a
      // window but no parent control keeps it and is moved under this one.
      if (windowed->handle_) {
        ::SetParent(windowed->handle_, handle_);
      } else {
        windowed->HandleNeeded();
      }
    }
  } else {
    control->Invalidate();
  }
  control->RequestAlign();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  // Must come before parent_ is cleared, since a windowless control finds the area to repaint
  // through its parent.
  control->Invalidate();
  controls_.erase(it);
  if (TCustomForm* form = GetParentForm()) form->ControlRemoved(control);
  control->parent_ = nullptr;
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    if (!windowed->IsDestroying()) windowed->DestroyHandle();
  }
  if (control->align_ != alNone) Realign();
}

TControl* TWinControl::ControlAtPos(TPoint point) const {
  // Searches from the end because PaintControls draws in list order, which puts later controls on
  // top. Windowed children are passed over, as the system sends them their mouse messages itself,
  // and so are disabled ones, which leaves the point to whatever lies below.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = *it;
    if (dynamic_cast<TWinControl*>(control)) continue;
    if (control->Visible() && control->Enabled() && control->BoundsRect().Contains(point)) return control;
  }
  return nullptr;
}

void TWinControl::SetTabStop(bool tabStop) {
  if (tabStop == tabStop_) return;
  tabStop_ = tabStop;
  if (handle_) {
    LONG style = GetWindowLongW(handle_, GWL_STYLE);
    SetWindowLongW(handle_, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

bool TWinControl::CanFocus() const {
  for (const TControl* control = this; control; control = control->Parent()) {
    if (!control->Visible() || !control->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if (!handle_) {
    TControl::SetBounds(left, top, width, height);
    return;
  }
  if ((width != width_ || height != height_) && !CanResize(width, height)) {
    width = width_;
    height = height_;
  }
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // The fields aren't written here. The move brings WM_SIZE and WM_WINDOWPOSCHANGED, whose
  // handlers call UpdateBounds, so what is stored is the size the system granted.
  SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinControl::ClientRect() const {
  if (!handle_) return TControl::ClientRect();
  RECT rect;
  GetClientRect(handle_, &rect);
  return ToRect(rect);
}

TPoint TWinControl::ClientOrigin() const {
  if (!handle_) return TControl::ClientOrigin();
  POINT origin{0, 0};
  ::ClientToScreen(handle_, &origin);
  return {static_cast<int>(origin.x), static_cast<int>(origin.y)};
}

void TWinControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (handle_) ShowWindow(handle_, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  Perform(CM_VISIBLECHANGED, visible);
  RequestAlign();
}

void TWinControl::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  TControl::SetEnabled(enabled);
  if (handle_) EnableWindow(handle_, enabled);
}

std::wstring TWinControl::GetText() const {
  // Once there is a window its text counts, because the user may have edited it since text_ was
  // last written.
  if (!handle_) return text_;
  int length = GetWindowTextLengthW(handle_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(GetWindowTextW(handle_, text.data(), length + 1));
  return text;
}

void TWinControl::SetText(const std::wstring& text) {
  if (text == GetText()) return;
  text_ = text;
  if (handle_) SetWindowTextW(handle_, text.c_str());
  Perform(CM_TEXTCHANGED);
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (!handle_) return;
  message.Result = CallWindowProcW(defProc_ ? defProc_ : DefWindowProcW, handle_, message.Msg, message.WParam,
                                   message.LParam);
}

// Hands out the client area from the edges inward: top and bottom take the full width first, left
// and right share the height that remains, and alClient gets the rest. In an area of 200 by 100
// with a top control 20 high and a left one 50 wide, the left one gets (0, 20) at 50 by 80 and the
// client one (50, 20) at 150 by 80. Controls with the same alignment stack in list order.
void TWinControl::Realign() {
  // SetBounds on a child may ask for alignment again, and aligning_ ends that recursion.
  if (aligning_ || Loading()) return;
  aligning_ = true;
  TRect rect = ClientRect();
  static const TAlign kOrder[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign align : kOrder) {
    for (TControl* control : controls_) {
      if (control->align_ != align || !control->Visible()) continue;
      int w = control->Width();
      int h = control->Height();
      switch (align) {
        case alTop:
          control->SetBounds(rect.Left, rect.Top, rect.Width(), h);
          rect.Top += h;
          break;
        case alBottom:
          control->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
          rect.Bottom -= h;
          break;
        case alLeft:
          control->SetBounds(rect.Left, rect.Top, w, rect.Height());
          rect.Left += w;
          break;
        case alRight:
          control->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
          rect.Right -= w;
          break;
        default:
          control->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
      }
    }
  }
  aligning_ = false;
}

bool TWinControl::RouteMouseToGraphicChild(TMessage& message) {
  TControl* target = nullptr;
  POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  // While this window holds the capture, the position doesn't matter: the capturing child gets the
  // message even when the mouse is outside it. If the window captured for itself, target stays
  // nullptr and the window handles the message.
  if (handle_ && GetCapture() == handle_) {
    if (captureControl && captureControl->parent_ == this) target = captureControl;
  } else {
    target = ControlAtPos({static_cast<int>(point.x), static_cast<int>(point.y)});
  }
  if (!target) return false;
  // Converts to the child's coordinates: (50, 30) over a child at (40, 25) becomes (10, 5). Under
  // capture the result may be negative; -3 is packed as 0xFFFD, and GET_X_LPARAM reads it back as
  // -3.
  LPARAM moved = MAKELPARAM(point.x - target->left_, point.y - target->top_);
  message.Result = target->Perform(message.Msg, message.WParam, moved);
  return true;
}

// Windows sends a control's notifications to its parent window; this hands them back to the
// control they concern. A window that isn't one of our controls, or is this one, gets the default
// handling, so a control can't reflect a message to itself.
void TWinControl::ReflectToChild(TMessage& message, HWND child, UINT notification) {
  if (TWinControl* control = FindControl(child); control && control != this) {
    message.Result = control->Perform(notification, message.WParam, message.LParam);
  } else {
    DefaultHandler(message);
  }
}

void TWinControl::HandleSetCursor(TMessage& message) {
  // WParam names the window under the mouse, which may be a child whose default handling passed
  // the message up, so the parent acts just for its own client area.
  if (LOWORD(message.LParam) == HTCLIENT && reinterpret_cast<HWND>(message.WParam) == handle_) {
    TCursor cursor = Screen.Cursor();
    if (cursor == crDefault) {
      POINT point;
      GetCursorPos(&point);
      TPoint local = ScreenToClient({static_cast<int>(point.x), static_cast<int>(point.y)});
      TControl* child = ControlAtPos(local);
      // A cursor set on the screen object comes first, then that of the windowless child under the
      // mouse, then this control's. If the one chosen is crDefault, the default handling picks the
      // cursor.
      cursor = child ? child->Cursor() : Cursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(Screen.Cursors(cursor));
      message.Result = 1;
      return;
    }
  }
  DefaultHandler(message);
}

// Offers a key to menu shortcuts and dialog navigation before the control gets it as ordinary
// input. A Result of 1 says that the key has been used, 0 that it should go on to the control.
void TWinControl::HandleKeyNotification(TMessage& message) {
  message.Result = 0;
  if (message.Msg != CN_KEYDOWN && message.Msg != CN_SYSKEYDOWN) return;
  WORD key = static_cast<WORD>(message.WParam);
  // The form's menu bar sees its shortcuts before the control does.
  if (TCustomForm* form = GetParentForm(); form && form->IsShortCut(key, KeyboardShiftState(message.LParam))) {
    message.Result = 1;
    return;
  }
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
  }
  // A control can claim such a key through its WM_GETDLGCODE answer. Tab in a control that doesn't
  // report DLGC_WANTTAB goes on to the form as CM_DIALOGKEY; where the control does report it,
  // Result stays 0.
  if (!mask || (Perform(WM_GETDLGCODE) & mask)) return;
  TCustomForm* form = GetParentForm();
  if (form && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) message.Result = 1;
}

void TWinControl::PaintHandler(TMessage& message) {
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  PAINTSTRUCT paint{};
  // A context in WParam belongs to the sender, so BeginPaint and EndPaint are used just when there
  // is none.
  if (!dc) dc = BeginPaint(handle_, &paint);
  try {
    if (DoubleBuffered && !message.WParam) {
      PaintBuffered(dc, paint.rcPaint);
    } else {
      PaintWindow(dc);
      PaintControls(dc);
    }
  } catch (...) {
    // EndPaint must match BeginPaint even when painting throws, or the window would be left in the
    // middle of a paint.
    if (!message.WParam) EndPaint(handle_, &paint);
    throw;
  }
  if (!message.WParam) EndPaint(handle_, &paint);
}

void TWinControl::PaintBuffered(HDC dc, const RECT& update) {
  RECT client;
  GetClientRect(handle_, &client);
  HDC memory = CreateCompatibleDC(dc);
  // The bitmap is made to match dc, since a new memory context is still monochrome and would yield
  // a monochrome bitmap. An empty client area is raised to 1 by 1.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
  HGDIOBJ old = SelectObject(memory, bitmap);
  IntersectClipRect(memory, update.left, update.top, update.right, update.bottom);
  try {
    // WM_ERASEBKGND draws nothing for a buffered control, so PaintWindow has to cover the
    // background of the update area itself.
    PaintWindow(memory);
    PaintControls(memory);
  } catch (...) {
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    throw;
  }
  BitBlt(dc, update.left, update.top, update.right - update.left, update.bottom - update.top, memory, update.left,
         update.top, SRCCOPY);
  // A bitmap can't be deleted while it is selected, so the old one is put back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void TWinControl::PaintControls(HDC dc) {
  for (TControl* control : controls_) {
    if (dynamic_cast<TWinControl*>(control) || !control->Visible()) continue;
    RECT bounds{control->left_, control->top_, control->left_ + control->width_, control->top_ + control->height_};
    if (!RectVisible(dc, &bounds)) continue;
    int saved = SaveDC(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    // Moves the origin so that the child draws from its own (0, 0). The offset is added to the
    // present origin, which may already be shifted. The clipping that follows uses the moved
    // coordinates and keeps the child inside its bounds, until RestoreDC undoes both.
    SetViewportOrgEx(dc, origin.x + control->left_, origin.y + control->top_, nullptr);
    IntersectClipRect(dc, 0, 0, control->width_, control->height_);
    control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

void TWinControl::WndProc(TMessage& message) {
  UINT msg = message.Msg;
  // A mouse message that belongs to a windowless child ends here, so this control raises no mouse
  // event of its own for it.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK && msg != WM_MOUSEWHEEL && RouteMouseToGraphicChild(message)) {
    return;
  }
  switch (msg) {
    case WM_PAINT:
      // A control built on a system class paints itself through its default procedure, so just our
      // own classes come to PaintHandler.
      if (OwnWindowClass()) {
        PaintHandler(message);
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (OwnWindowClass() && DoubleBuffered) {
        // The buffer is copied over the whole update area, so erasing the screen first would
        // merely flicker. The 1 reports the background as done.
        message.Result = 1;
        return;
      }
      if (OwnWindowClass()) {
        RECT rect;
        GetClientRect(handle_, &rect);
        brush_->SetColor(Color());
        FillRect(reinterpret_cast<HDC>(message.WParam), &rect, brush_->Handle());
        message.Result = 1;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(message);
      // A move without a change of size brings no WM_SIZE, so the bounds are taken here as well.
      UpdateBounds();
      return;
    case WM_SIZE:
      DefaultHandler(message);
      // Sent from inside the move, before WM_WINDOWPOSCHANGED comes back
      // here: the bounds are taken now, so Resize sees the new size.
      UpdateBounds();
      Realign();
      if (!Loading()) Resize();
      return;
    case WM_SETCURSOR:
      HandleSetCursor(message);
      return;
    case WM_SETFOCUS:
      DefaultHandler(message);
      // The form learns of the new focus first, then the parents from the inside out, and OnEnter
      // runs last.
      if (TCustomForm* form = GetParentForm(); form && form != this) form->ControlFocused(this);
      for (TWinControl* parent = Parent(); parent; parent = parent->Parent())
        parent->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(this));
      DoEnter();
      return;
    case WM_KILLFOCUS:
      DefaultHandler(message);
      DoExit();
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      // A key set to 0 by a handler counts as used up and never reaches the default procedure.
      if (!DoKeyDown(key, KeyboardShiftState(message.LParam))) DefaultHandler(message);
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(message.WParam);
      if (!DoKeyUp(key, KeyboardShiftState(message.LParam))) DefaultHandler(message);
      return;
    }
    case WM_CHAR: {
      wchar_t key = static_cast<wchar_t>(message.WParam);
      if (!DoKeyPress(key)) {
        // A handler may replace the character, so the default procedure gets the changed one: an
        // 'a' turned into 'A' is entered as 'A'.
        message.WParam = key;
        DefaultHandler(message);
      }
      return;
    }
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
      HandleKeyNotification(message);
      return;
    case CM_DIALOGKEY:
      // Offered to every child until one takes it (default and cancel
      // buttons, for instance).
      for (TControl* control : std::vector<TControl*>(controls_)) {
        if (control->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0) {
          message.Result = 1;
          return;
        }
      }
      message.Result = 0;
      return;
    case WM_COMMAND:
      // LParam is 0 for menu commands and accelerators, which have no control to go back to.
      if (message.LParam) {
        ReflectToChild(message, reinterpret_cast<HWND>(message.LParam), CN_COMMAND);
        return;
      }
      break;
    case WM_NOTIFY:
      ReflectToChild(message, reinterpret_cast<NMHDR*>(message.LParam)->hwndFrom, CN_NOTIFY);
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (message.LParam) {
        ReflectToChild(message, reinterpret_cast<HWND>(message.LParam), msg + CN_BASE);
        return;
      }
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      ReflectToChild(message, reinterpret_cast<HWND>(message.LParam), msg + CN_BASE);
      return;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(message.WParam);
      SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
      SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
      brush_->SetColor(Color());
      // The system uses the brush after this returns, so it must be the control's own lasting
      // brush and not a temporary one.
      message.Result = reinterpret_cast<LRESULT>(brush_->Handle());
      return;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
      if (item->CtlType != ODT_MENU) {
        ReflectToChild(message, item->hwndItem, CN_DRAWITEM);
        return;
      }
      break;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
      if (item->CtlType != ODT_MENU) {
        // The structure carries no window handle, just the id that CreateWindowHandle gave the
        // child, so the child is looked up by that number.
        HWND child = GetDlgItem(handle_, static_cast<int>(item->CtlID));
        TWinControl* control = FindControl(child);
        if (!control) control = creatingControl;
        if (control && control != this) {
          message.Result = control->Perform(CN_MEASUREITEM, message.WParam, message.LParam);
        } else {
          DefaultHandler(message);
        }
        return;
      }
      break;
    }
    case WM_CONTEXTMENU:
      if (TPopupMenu* menu = PopupMenu()) {
        TPoint at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        // Both coordinates are -1 when the menu was asked for from the keyboard; it then opens at
        // the control's top left corner.
        if (at.X == -1 && at.Y == -1) at = ClientOrigin();
        menu->PopupComponent = this;
        menu->Popup(at.X, at.Y);
        message.Result = 0;
        return;
      }
      break;
    case WM_NCDESTROY: {
      // This is the last message a window gets. DefaultHandler still needs handle_, so it is
      // cleared afterwards. The object lives on even if the system destroyed the window together
      // with its parent, and Handle() can then make a new one.
      HWND window = handle_;
      DefaultHandler(message);
      if (window) RemovePropW(window, kControlProperty);
      handle_ = nullptr;
      return;
    }
    case CM_FONTCHANGED:
      if (handle_) {
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
        InvalidateRect(handle_, nullptr, TRUE);
      }
      // Children react just while their parentFont_ is set; those with windows of their own pass
      // the change further down in this same branch.
      for (TControl* control : controls_) control->Perform(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      brush_->SetColor(Color());
      Invalidate();
      for (TControl* control : controls_) control->Perform(CM_PARENTCOLORCHANGED);
      return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      return;
  }
  TControl::WndProc(message);
}

TWinControl* TWinControl::PreviewForm() const {
  TCustomForm* form = GetParentForm();
  // Leaving out the form itself ends the chain: when DoKeyDown runs on the form, this returns
  // nullptr and the form goes straight to its own event.
  return form && form != this && form->KeyPreview ? form : nullptr;
}

bool TWinControl::DoKeyDown(WORD& key, TShiftState shift) {
  // With KeyPreview the form sees the key first. The key is passed by reference, so a form that
  // sets it to 0 keeps it from the control, and one that changes it hands on the new value.
  if (TWinControl* form = PreviewForm(); form && form->DoKeyDown(key, shift)) return true;
  KeyDown(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyUp(WORD& key, TShiftState shift) {
  if (TWinControl* form = PreviewForm(); form && form->DoKeyUp(key, shift)) return true;
  KeyUp(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(wchar_t& key) {
  if (TWinControl* form = PreviewForm(); form && form->DoKeyPress(key)) return true;
  KeyPress(key);
  return key == 0;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(wchar_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Canvases of controls.

namespace {

// The canvases that hold a window's device context, the oldest first.
std::vector<TControlCanvas*>& HeldCanvases() {
  static std::vector<TControlCanvas*> list;
  return list;
}

}  // namespace

void TControlCanvas::CreateHandle() {
  if (!control_) return;
  auto& held = HeldCanvases();
  // At most four contexts are held at a time. With A, B, C and D in the list, a request from E
  // frees A's and leaves B, C, D and E.
  if (held.size() >= 4) held.front()->FreeHandle();
  HWND window = nullptr;
  int dx = 0, dy = 0;
  if (auto* windowed = dynamic_cast<TWinControl*>(control_)) {
    window = windowed->Handle();
  } else if (control_->Parent()) {
    // A windowless control draws on its parent's window, with the origin and clipping set to its
    // own bounds below.
    window = control_->Parent()->Handle();
    dx = control_->Left();
    dy = control_->Top();
  }
  if (!window) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  Font()->Assign(control_->Font());
  if (dx || dy) {
    SetViewportOrgEx(dc, dx, dy, nullptr);
    IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
  }
  window_ = window;
  windowDc_ = dc;
  held.push_back(this);
  SetHandle(dc);
}

void TControlCanvas::FreeHandle() {
  // windowDc_ is set just for contexts obtained by CreateHandle, so one lent through PaintOn is
  // never released here.
  if (!windowDc_) return;
  SetHandle(nullptr);
  ReleaseDC(window_, windowDc_);
  windowDc_ = nullptr;
  window_ = nullptr;
  auto& held = HeldCanvases();
  held.erase(std::remove(held.begin(), held.end(), this), held.end());
}

// Lends the canvas a context for the length of one paint call. The caller keeps ownership, so the
// handle is taken away again on the normal path and on an exception, and the canvas can't draw on
// it later.
void TControlCanvas::PaintOn(HDC dc, const std::function<void()>& paint) {
  // A context the canvas holds itself must be returned first, since SetHandle puts another in its
  // place.
  FreeHandle();
  SetHandle(dc);
  try {
    Font()->Assign(control_->Font());
    paint();
  } catch (...) {
    SetHandle(nullptr);
    throw;
  }
  SetHandle(nullptr);
}

void TControlCanvas::FreeDeviceContexts() {
  // A copy, because FreeHandle removes the canvas from the shared list during the loop.
  auto held = HeldCanvases();
  for (TControlCanvas* canvas : held) canvas->FreeHandle();
}

// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), canvas_(NewObject<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() { canvas_->Free(); }

TControlCanvas* TGraphicControl::Canvas() const { return canvas_; }

void TGraphicControl::WndProc(TMessage& message) {
  if (message.Msg == WM_PAINT) {
    // The message comes from the parent's PaintControls with a context already moved and clipped
    // to this control, so no BeginPaint is needed.
    canvas_->PaintOn(reinterpret_cast<HDC>(message.WParam), [this] { Paint(); });
    return;
  }
  TControl::WndProc(message);
}

// TCustomControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), canvas_(NewObject<TControlCanvas>(this)) {
  // CreateParams answers this style with WS_CLIPCHILDREN, which keeps the control's painting off
  // its child windows.
  ControlStyle.Include(csAcceptsControls);
}

TCustomControl::~TCustomControl() { canvas_->Free(); }

TControlCanvas* TCustomControl::Canvas() const { return canvas_; }

void TCustomControl::PaintWindow(HDC dc) {
  // The context may be the screen's or the memory one of PaintBuffered; Paint draws through the
  // canvas either way. Windowless children are painted after it and so lie on top.
  canvas_->PaintOn(dc, [this] { Paint(); });
}
