/*
 * Runs top-level windows, the screen's shared resources and the message loop. A form keeps its
 * wished size, state and menu in fields until its window exists, then creation and showing apply
 * them. Forms register with Screen, which tracks the active one. Application takes messages from
 * the queue, offers keys to the controls first and idles when nothing waits; a modal form runs
 * that same loop itself until its result is set. Closing passes through a query and an action, and
 * freeing is posted as a message so that running handlers can finish.
 */
#include "vcl/forms.h"

#include <algorithm>

#include "vcl/exceptions.h"
#include "vcl/menus.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

// Globals of one source file are built in order and destroyed in reverse, so Screen exists before
// Application and outlives it.
TScreen Screen;
TApplication Application;

namespace {

TRect FromRECT(const RECT& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

// Enumeration callback; data is the list to fill. cbSize must be set before the query, a monitor
// whose query fails is left out, and TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<TMonitor>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    list->emplace_back(monitor, FromRECT(info.rcMonitor), FromRECT(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0);
  }
  return TRUE;
}

// The windows one modal call has disabled, so that it enables exactly these again; Keep is the
// modal form's own window.
struct TDisabledWindows {
  HWND Keep = nullptr;
  std::vector<HWND> Windows;
};

// Windows already disabled are not recorded. With nested modal forms the inner one therefore
// leaves alone what the outer one disabled, and those windows stay disabled when the inner one
// ends.
BOOL CALLBACK DisableThreadWindow(HWND window, LPARAM data) {
  auto* disabled = reinterpret_cast<TDisabledWindows*>(data);
  if (window != disabled->Keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
    disabled->Windows.push_back(window);
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

// Lists tab stops depth first, a parent before its children. A control that is no tab stop itself
// is still searched, while the children of a hidden control are skipped.
void CollectFocusable(TWinControl* parent, std::vector<TWinControl*>& list) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!control) continue;
    if (control->TabStop() && control->CanFocus()) list.push_back(control);
    if (control->Visible()) CollectFocusable(control, list);
  }
}

}  // namespace

// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), canvas_(NewObject<TControlCanvas>(this)) {
  // Matched by EndLoading in AfterConstruction, so the constructors of derived forms run while the
  // form still counts as loading.
  BeginLoading();
  visible_ = false;
  ControlStyle.Include(csAcceptsControls);
  StoreBounds(0, 0, 320, 240);
  Screen.AddForm(this);
}

TCustomForm::~TCustomForm() {
  Screen.RemoveForm(this);
  canvas_->Free();
}

void TCustomForm::AfterConstruction() {
  inherited::AfterConstruction();
  EndLoading();
  // Runs after EndLoading, so the handler sees a form that has finished loading.
  if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
  // The handler runs before the inherited teardown step, while the form is still whole.
  if (OnDestroy) OnDestroy(this);
  inherited::BeforeDestruction();
}

TControlCanvas* TCustomForm::Canvas() const { return canvas_; }

TRect TCustomForm::ClientRect() const { return TWinControl::ClientRect(); }

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  if (!HandleAllocated()) {
    // A new outer size overrides a client size wished for earlier. A mere move passes the old
    // width and height and keeps the wish.
    if (width != width_) wantedClientWidth_ = -1;
    if (height != height_) wantedClientHeight_ = -1;
  }
  inherited::SetBounds(left, top, width, height);
}

// Without a window the frame's thickness is not known, so the client width is remembered and
// stored as a provisional outer width. CreateParams adds an estimated frame and CreateWnd corrects
// it.
void TCustomForm::SetClientWidth(int width) {
  if (!HandleAllocated()) {
    wantedClientWidth_ = width;
    StoreBounds(left_, top_, width, height_);
    return;
  }
  TWinControl::SetClientWidth(width);
}

// Works as SetClientWidth does, for the height; here a menu bar also matters, which only CreateWnd
// can measure.
void TCustomForm::SetClientHeight(int height) {
  if (!HandleAllocated()) {
    wantedClientHeight_ = height;
    StoreBounds(left_, top_, width_, height);
    return;
  }
  TWinControl::SetClientHeight(height);
}

// Before the window is visible the state is only noted, and SetVisible picks the matching show
// command from it later.
void TCustomForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (HandleAllocated() && IsWindowVisible(handle_)) {
    ShowWindow(handle_, state == wsMaximized ? SW_MAXIMIZE : state == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  // The border is made of window styles chosen in CreateParams, so an existing window has to be
  // made anew.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  formStyle_ = style;
  if (HandleAllocated()) {
    // The topmost state can change on a live window, so no recreation is needed; a window created
    // later gets it from CreateParams.
    SetWindowPos(handle_, style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) menu_->Form = nullptr;
  menu_ = menu;
  if (menu_) {
    menu_->Form = this;
    // Asks to be told when the menu is destroyed, so that Notification can drop the pointer and
    // detach the menu from the window.
    menu_->FreeNotification(this);
  }
  if (HandleAllocated()) {
    ::SetMenu(handle_, menu_ ? menu_->Handle() : nullptr);
    if (menu_) menu_->Rebuild();
  }
}

bool TCustomForm::IsShortCut(WORD key, TShiftState shift) {
  return menu_ && menu_->IsShortCut(ShortCut(key, shift));
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == menu_) {
    menu_ = nullptr;
    if (HandleAllocated()) ::SetMenu(handle_, nullptr);
  }
}

// On an inactive form the control is only remembered, and WM_ACTIVATE gives it the focus later.
// Null clears the choice.
void TCustomForm::SetActiveControl(TWinControl* control) {
  activeControl_ = control;
  if (control && active_ && control->CanFocus()) control->SetFocus();
}

void TCustomForm::ControlRemoved(TControl* control) {
  // Otherwise the next activation would give the focus to a control that has left the form.
  if (activeControl_ == control) activeControl_ = nullptr;
}

void TCustomForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // Turns the inherited child-window styles into those of a top-level window.
  params.Style &= ~(WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS);
  params.Style |= WS_CLIPCHILDREN;
  // A form without a parent is owned by the application's window.
  params.WndParent = ParentWindow() ? ParentWindow() : Application.Handle();
  // A copy, since the border styles below narrow the icons for this window without changing the
  // property.
  TBorderIcons icons = borderIcons_;
  switch (borderStyle_) {
    case bsNone:
      params.Style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow:
      params.Style |= WS_CAPTION | WS_BORDER;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      // The product of the sets is their intersection: a dialog loses its minimise and maximise
      // buttons whatever the property says.
      icons = icons * TBorderIcons{biSystemMenu, biHelp};
      break;
  }
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) {
    params.ExStyle |= WS_EX_TOOLWINDOW;
    icons = icons * TBorderIcons{biSystemMenu};
  }
  if (borderStyle_ != bsNone) {
    if (icons.Contains(biSystemMenu)) params.Style |= WS_SYSMENU;
    if (icons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
  }
  if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  if (wantedClientWidth_ >= 0 || wantedClientHeight_ >= 0) {
    // A client area of 100 by 100 is grown by the frame, and the excess over 100 is the frame's
    // share. If the width grows to 116, a wished client width of 300 gives an outer width of 316.
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
    if (wantedClientWidth_ >= 0) params.Width = wantedClientWidth_ + (frame.right - frame.left - 100);
    if (wantedClientHeight_ >= 0) params.Height = wantedClientHeight_ + (frame.bottom - frame.top - 100);
  }
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  // The menu goes on before the client area is measured below, because its bar takes height from
  // it.
  if (menu_) {
    ::SetMenu(handle_, menu_->Handle());
    menu_->Rebuild();
  }
  if (wantedClientWidth_ >= 0 || wantedClientHeight_ >= 0) {
    // The system's frame may differ from the estimate: take its own.
    RECT client;
    GetClientRect(handle_, &client);
    RECT outer;
    GetWindowRect(handle_, &outer);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    // The client rectangle starts at 0, so client.right is its width. With 300 wished and 296
    // found, the outer width grows by 4.
    if (wantedClientWidth_ >= 0) width += wantedClientWidth_ - client.right;
    if (wantedClientHeight_ >= 0) height += wantedClientHeight_ - client.bottom;
    // The wish is used up; from here on the real window's size counts.
    wantedClientWidth_ = wantedClientHeight_ = -1;
    SetWindowPos(handle_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TCustomForm::UpdateBounds() {
  // A minimised or maximised form keeps its normal bounds.
  if (!HandleAllocated() || IsIconic(handle_) || IsZoomed(handle_)) return;
  RECT rect;
  GetWindowRect(handle_, &rect);
  StoreBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void TCustomForm::PlaceForShowing() {
  if (placed_) return;
  // Placement happens once, so a form hidden and shown again stays where the user left it.
  placed_ = true;
  TRect area = Screen.WorkAreaRect();
  auto* ownerForm = dynamic_cast<TCustomForm*>(Owner());
  bool onOwner = (Position == poOwnerFormCenter || Position == poMainFormCenter) && ownerForm;
  if (onOwner) {
    TRect bounds = ownerForm->BoundsRect();
    // Half the difference in size goes on each side: an owner at 100 with width 800 puts a form of
    // width 300 at 350.
    SetBounds(bounds.Left + (bounds.Width() - width_) / 2, bounds.Top + (bounds.Height() - height_) / 2, width_,
              height_);
  } else if (Position == poScreenCenter || Position == poDesktopCenter || Position == poOwnerFormCenter ||
             Position == poMainFormCenter) {
    // Without a form to centre on, the screen.
    SetBounds(area.Left + (area.Width() - width_) / 2, area.Top + (area.Height() - height_) / 2, width_, height_);
  }
}

// On showing, the window is created and placed before OnShow runs and appears only afterwards, so
// the handler can still prepare it unseen. On hiding, OnHide runs while the form still counts as
// visible.
void TCustomForm::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (visible) {
    HandleNeeded();
    PlaceForShowing();
    // Set before OnShow so that a handler which hides the form again takes the hiding branch, and
    // so that WM_SIZE sent while showing updates the window state.
    visible_ = true;
    DoShow();
    // OnShow may have hidden the form or lost its window, and then nothing is left to show.
    if (!visible_ || !HandleAllocated()) return;
    ShowWindow(handle_, windowState_ == wsMaximized   ? SW_SHOWMAXIMIZED
                        : windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                                                      : SW_SHOWNORMAL);
  } else {
    DoHide();
    visible_ = false;
    if (HandleAllocated()) ShowWindow(handle_, SW_HIDE);
  }
  Perform(CM_VISIBLECHANGED, visible);
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::BringToFront() {
  if (HandleAllocated()) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modal_) {
    // The modal loop sees this result and runs CloseModal, where the query and OnClose take place.
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // Hiding is the default; OnClose may change it.
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    case caNone:
      break;
  }
}

// Asks whether the modal form may end. A refused query, the action caNone or an exception resets
// the result to mrNone, which keeps ShowModal's loop running.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  try {
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
  } catch (...) {
    modalResult_ = mrNone;
    // Must be called inside the catch block, since HandleException fetches the exception being
    // handled.
    Application.HandleException(this);
    return;
  }
  if (action == caNone) modalResult_ = mrNone;
  if (action == caFree) Release();
}

void TCustomForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Wakes the loop if it sleeps in WaitMessage: a result set while a sent message is handled
  // leaves nothing in the queue to end the wait.
  if (modal_ && result != mrNone && HandleAllocated()) PostMessageW(Handle(), WM_NULL, 0, 0);
}

// Disables the thread's other visible windows, shows the form and handles messages until a result
// stands. The form must be hidden, enabled and not already modal, otherwise EInvalidOperation is
// thrown before anything changes.
int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  // Lets a window that holds the mouse end its drag or menu, as it would otherwise keep receiving
  // the mouse input meant for this form.
  if (GetCapture()) SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  modal_ = true;
  TDisabledWindows disabled;
  disabled.Keep = Handle();
  EnumThreadWindows(GetCurrentThreadId(), &DisableThreadWindow, reinterpret_cast<LPARAM>(&disabled));
  // Serves both the normal end and the exception path. A window may have been destroyed in the
  // meantime, hence the IsWindow test.
  auto enableAgain = [&] {
    for (HWND window : disabled.Windows) {
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    modal_ = false;
  };
  int result = mrNone;
  // Cleared before the window shows: a button pressed while it is being
  // shown and activated (which handles messages sent from other threads)
  // still counts.
  modalResult_ = mrNone;
  try {
    Show();
    try {
      do {
        Application.HandleMessage();
        if (Application.Terminated()) {
          // At program end the loop stops without asking CloseQuery.
          modalResult_ = mrCancel;
        } else if (modalResult_ != mrNone) {
          CloseModal();
        }
      } while (modalResult_ == mrNone);
      // Copied before Hide, whose handlers could still change the field.
      result = modalResult_;
    } catch (...) {
      Hide();
      throw;
    }
    // The other windows come back before this one goes, so the system
    // activates the owner rather than some other program.
    enableAgain();
    Hide();
  } catch (...) {
    enableAgain();
    throw;
  }
  return result;
}

// Frees the form later, when WndProc receives the posted message. A form can thus release itself
// from its own event handler without being destroyed beneath it.
void TCustomForm::Release() {
  if (HandleAllocated()) PostMessageW(handle_, CM_RELEASE, 0, 0);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC dc) {
  canvas_->PaintOn(dc, [this] { Paint(); });
}

// Moves the focus one tab stop on or back, wrapping at both ends. With five controls, forward from
// index 4 gives 0 and back from 0 gives (0 + 4) % 5 = 4. When the focus is on none of them, it
// starts at the first or the last.
void TCustomForm::SelectNext(bool forward) {
  std::vector<TWinControl*> list;
  CollectFocusable(this, list);
  if (list.empty()) return;
  TWinControl* current = FindControl(GetFocus());
  auto it = std::find(list.begin(), list.end(), current);
  size_t index;
  if (it == list.end()) {
    index = forward ? 0 : list.size() - 1;
  } else {
    size_t at = static_cast<size_t>(it - list.begin());
    // The size is added before 1 is taken off, since the unsigned index would wrap below zero.
    index = forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
  }
  list[index]->SetFocus();
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_INITMENUPOPUP:
      if (menu_ && TMenuItem::FindByHandle(reinterpret_cast<HMENU>(message.WParam))) {
        // Popups that belong to known menu items are handled by the window shared for popup menus,
        // as are the measuring and drawing of entries below.
        message.Result = SendMessageW(PopupListWindow(), message.Msg, message.WParam, message.LParam);
        return;
      }
      break;
    case WM_COMMAND:
      // A menu entry (0) or an accelerator (1), not a control's notice.
      if (menu_ && message.LParam == 0 && HIWORD(message.WParam) <= 1 &&
          menu_->DispatchCommand(LOWORD(message.WParam))) {
        message.Result = 0;
        return;
      }
      break;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      // A WParam of 0 means the message comes from a menu and not from a control.
      if (menu_ && message.WParam == 0) {
        message.Result = SendMessageW(PopupListWindow(), message.Msg, message.WParam, message.LParam);
        return;
      }
      break;
    case WM_CLOSE:
      // Takes the place of the default handling, which would destroy the window without a query.
      Close();
      message.Result = 0;
      return;
    case CM_RELEASE:
      // The form is gone after this, so no member may be touched before returning.
      Free();
      return;
    case WM_ACTIVATE:
      // The default handling comes first because it moves the focus to the form itself; the active
      // control then takes it from there.
      DefaultHandler(message);
      if (LOWORD(message.WParam) != WA_INACTIVE) {
        // Set before OnActivate runs, so a handler that chooses another active control moves the
        // focus at once.
        active_ = true;
        Screen.SetActiveForm(this);
        Activate();
        if (activeControl_ && activeControl_->CanFocus()) activeControl_->SetFocus();
      } else {
        active_ = false;
        Deactivate();
      }
      return;
    case WM_GETMINMAXINFO: {
      // The system's limits are filled in first, and only constraints above 0 replace them.
      DefaultHandler(message);
      auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
      const TSizeConstraints* limits = Constraints();
      if (limits->MinWidth > 0) info->ptMinTrackSize.x = limits->MinWidth;
      if (limits->MinHeight > 0) info->ptMinTrackSize.y = limits->MinHeight;
      if (limits->MaxWidth > 0) info->ptMaxTrackSize.x = limits->MaxWidth;
      if (limits->MaxHeight > 0) info->ptMaxTrackSize.y = limits->MaxHeight;
      return;
    }
    case WM_WINDOWPOSCHANGING: {
      // Sizes that come from outside (the user's drag, another program)
      // pass the same checks as SetBounds.
      auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
      if (!(pos->flags & SWP_NOSIZE) && !IsIconic(handle_) && !IsZoomed(handle_) &&
          (pos->cx != Width() || pos->cy != Height())) {
        int width = pos->cx;
        int height = pos->cy;
        if (CanResize(width, height)) {
          pos->cx = width;
          pos->cy = height;
        } else {
          // A refused size drops only the resizing; a move in the same message still goes through.
          pos->flags |= SWP_NOSIZE;
        }
      }
      break;
    }
    case WM_SIZE:
      // Size messages that arrive before the form is shown must not overwrite the state it is
      // meant to open in.
      if (visible_) {
        if (message.WParam == SIZE_MAXIMIZED) windowState_ = wsMaximized;
        if (message.WParam == SIZE_MINIMIZED) windowState_ = wsMinimized;
        if (message.WParam == SIZE_RESTORED) windowState_ = wsNormal;
      }
      break;
    case CM_DIALOGKEY:
      // GetKeyState is negative while a key is down, so Tab counts only without Alt and Ctrl.
      // Shift reverses the direction.
      if (message.WParam == VK_TAB && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        SelectNext(GetKeyState(VK_SHIFT) >= 0);
        message.Result = 1;
        return;
      }
      break;
  }
  inherited::WndProc(message);
}

// TScreen

TScreen::TScreen() = default;

TScreen::~TScreen() {
  if (fonts_) fonts_->Free();
  if (menuFont_) menuFont_->Free();
}

std::vector<TMonitor> TScreen::Monitors() const {
  std::vector<TMonitor> list;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

// The primary monitor's area without the taskbar.
TRect TScreen::WorkAreaRect() const {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return FromRECT(area);
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

int TScreen::PixelsPerInch() const {
  HDC dc = GetDC(nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  // Keeps the pointer to the active form from outliving the form.
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor != crDefault) {
    ::SetCursor(Cursors(cursor));
    return;
  }
  POINT point;
  GetCursorPos(&point);
  HWND window = WindowFromPoint(point);
  if (FindControl(window)) {
    // Going back to the default has no fixed shape to set, so the window under the pointer is
    // asked to choose one, as if the mouse had moved there. This is done only for a window that
    // belongs to a control.
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), WM_MOUSEMOVE));
  }
}

// Registered cursors win over the built-in ones, so SetCursors can replace a standard number.
// crNone gives a null handle, which hides the pointer, and an unlisted number gives the arrow.
HCURSOR TScreen::Cursors(TCursor cursor) const {
  auto custom = cursors_.find(cursor);
  if (custom != cursors_.end()) return custom->second;
  LPCWSTR id = IDC_ARROW;
  switch (cursor) {
    case crNone:
      return nullptr;
    case crCross:
      id = IDC_CROSS;
      break;
    case crIBeam:
      id = IDC_IBEAM;
      break;
    case crSizeNESW:
      id = IDC_SIZENESW;
      break;
    case crSizeNS:
      id = IDC_SIZENS;
      break;
    case crSizeNWSE:
      id = IDC_SIZENWSE;
      break;
    case crSizeWE:
      id = IDC_SIZEWE;
      break;
    case crUpArrow:
      id = IDC_UPARROW;
      break;
    case crHourGlass:
      id = IDC_WAIT;
      break;
    case crNo:
      id = IDC_NO;
      break;
    case crAppStart:
      id = IDC_APPSTARTING;
      break;
    case crHelp:
      id = IDC_HELP;
      break;
    case crHandPoint:
      id = IDC_HAND;
      break;
    case crSizeAll:
      id = IDC_SIZEALL;
      break;
  }
  return LoadCursorW(nullptr, id);
}

void TScreen::SetCursors(TCursor cursor, HCURSOR handle) { cursors_[cursor] = handle; }

namespace {

int CALLBACK CollectFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* list = reinterpret_cast<TWideStringList*>(data);
  // Names with a leading @ are the vertical-writing variants of fonts listed anyway.
  if (font->lfFaceName[0] != L'@') list->Add(font->lfFaceName);
  return 1;
}

}  // namespace

// Built on first use and owned by the screen. Windows reports a family once per character set, and
// the sorted list that ignores duplicates reduces these to one name, so both settings come before
// the filling.
TWideStrings* TScreen::Fonts() {
  if (!fonts_) {
    fonts_ = TWideStringList::Create();
    fonts_->SetDuplicates(dupIgnore);
    fonts_->SetSorted(true);
    LOGFONTW pattern{};
    pattern.lfCharSet = DEFAULT_CHARSET;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &pattern, &CollectFontFamily, reinterpret_cast<LPARAM>(fonts_), 0);
    ReleaseDC(nullptr, dc);
  }
  return fonts_;
}

// The next call of Fonts reads the system's list afresh; pointers it returned earlier are no
// longer valid.
void TScreen::ResetFonts() {
  if (fonts_) fonts_->Free();
  fonts_ = nullptr;
}

TFont* TScreen::MenuFont() {
  if (!menuFont_) {
    menuFont_ = TFont::Create();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the query fails, the font keeps the defaults it was created with.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      menuFont_->AssignLogFont(metrics.lfMenuFont);
    }
  }
  return menuFont_;
}

// TApplication

namespace {

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

// Creates the window that owns forms without a parent. It has no size and is not made visible
// here. Calling again does nothing once the window exists, and a class already registered is
// accepted.
void TApplication::Initialize() {
  if (handle_) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ApplicationWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TApplication";
  wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
  if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
  handle_ = CreateWindowExW(0, L"TApplication", title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, wc.hInstance, nullptr);
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) {
  return ShowMessageBox(handle_, text, caption, flags);
}

void TApplication::SetTitle(const std::wstring& title) {
  // Kept even without a window, because Initialize uses it as the caption.
  title_ = title;
  if (handle_) SetWindowTextW(handle_, title.c_str());
}

// Offers a keyboard message to a control before normal dispatch, shifted by CN_BASE. A nonzero
// answer means it was used up, and ProcessMessage then neither translates nor dispatches it.
bool TApplication::IsKeyMsg(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYFIRST + 8) return false;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) CancelHint();
  HWND target = nullptr;
  if (HWND capture = GetCapture()) {
    DWORD process = 0;
    GetWindowThreadProcessId(capture, &process);
    // With the mouse captured by another process, the key goes the normal way.
    if (process != GetCurrentProcessId()) return false;
    target = capture;
  } else {
    // Climbs from the window with the key to the nearest one that belongs to a control, since a
    // control may contain plain system windows.
    for (HWND window = msg.hwnd; window; window = GetParent(window)) {
      if (FindControl(window)) {
        target = window;
        break;
      }
    }
    if (!target) target = msg.hwnd;
  }
  return target && SendMessageW(target, msg.message + CN_BASE, msg.wParam, msg.lParam) != 0;
}

// Takes at most one message. False means the queue was empty; WM_QUIT counts as a message and sets
// the flag that ends the modal loop.
bool TApplication::ProcessMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  if (!IsKeyMsg(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

// Empties the queue without idling. Event handlers can run inside this call, so the caller's state
// may have changed when it returns.
void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) Idle();
}

void TApplication::Idle() {
  CheckMouseControl();
  TControlCanvas::FreeDeviceContexts();
  bool done = true;
  if (OnIdle) OnIdle(nullptr, done);
  // Sleeps until the next message. An OnIdle handler that sets done to false is called again
  // without the wait.
  if (done) WaitMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

// Works only while an exception is being caught; otherwise there is none to fetch and it returns.
// Rethrowing sorts the exception by type, and the first matching handler wins, so Exception is
// tried before std::exception.
void TApplication::HandleException(TObject* sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  std::wstring message;
  try {
    std::rethrow_exception(current);
  } catch (const Exception& e) {
    if (OnException) {
      OnException(sender, e);
      return;
    }
    message = e.Message();
  } catch (const std::exception& e) {
    if (OnException) {
      OnException(sender, e);
      return;
    }
    message = Utf8ToWide(e.what());
  } catch (...) {
    // Anything that is neither type has no text to show and does not reach OnException.
    message = L"Unknown error";
  }
  ShowException(message);
}

void TApplication::ShowException(const std::wstring& message) {
  ShowMessageBox(handle_, message, title_, MB_OK | MB_ICONSTOP);
}

void TApplication::NoteMouseControl(TControl* control) {
  if (control == mouseControl_) return;
  TControl* old = mouseControl_;
  // Updated before the old control hears of it, so code run by CM_MOUSELEAVE already sees the new
  // state.
  mouseControl_ = control;
  if (old) old->Perform(CM_MOUSELEAVE);
  // The leave handler may have destroyed the control or moved the mouse on, so it is told only if
  // it is still the current one.
  if (control && control == mouseControl_) control->Perform(CM_MOUSEENTER);
}

// Clears the pointer so that the next mouse change sends no leave message to a dead control.
void TApplication::ControlDestroyed(TControl* control) {
  if (mouseControl_ == control) mouseControl_ = nullptr;
  HintControlDestroyed(control);
}

void TApplication::CheckMouseControl() {
  // Only a real movement of the mouse changes the control under it, so
  // messages posted by a test keep the control they chose.
  POINT point;
  if (!GetCursorPos(&point)) return;
  if (point.x == lastCursor_.x && point.y == lastCursor_.y) return;
  lastCursor_ = point;
  TWinControl* window = FindControl(WindowFromPoint(point));
  TControl* control = window;
  if (window) {
    // Controls without a window of their own are found by position inside the window that holds
    // them. With neither, the result is null and the old control just gets its leave message.
    if (TControl* child = window->ControlAtPos(window->ScreenToClient({static_cast<int>(point.x), static_cast<int>(point.y)}))) {
      control = child;
    }
  }
  NoteMouseControl(control);
}
