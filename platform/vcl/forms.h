// Forms, the screen and the application object of the class library.
//
// A form is a top-level window owned by the application's hidden window
// (when Application.Initialize made one). Forms are built in code: the
// constructor of a form class creates its components (owner, name, parent,
// designed values) while the form is loading; once the whole constructor
// chain has run, Loaded is called on the form and on each component in the
// order of creation, then OnCreate. Make forms with Create.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vcl/controls.h"
#include "vcl/geometry.h"
#include "vcl/strings.h"

VCL_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
VCL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
VCL_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
VCL_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
VCL_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
         poMainFormCenter, poOwnerFormCenter);
VCL_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;

class TMainMenu;

using TCloseEvent = TMethodPointer<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = TMethodPointer<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TWinControl {
  VCL_CLASS(TCustomForm, TWinControl)
 public:
  // Starts loading (see above) and joins Screen's forms; hidden.
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  // Loaded for the form and its designed components, then OnCreate.
  void AfterConstruction() override;
  // OnDestroy, then the components go.
  void BeforeDestruction() override;

  // Before the window exists, the client size is the whole size; a
  // client size set then is kept for the window when it is made.
  TRect ClientRect() const override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetClientWidth(int width) override;
  void SetClientHeight(int height) override;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  TPosition Position = poDesigned;
  // Keys of the form's controls reach the form's key events first.
  bool KeyPreview = false;
  TModalResult ModalResult() const { return modalResult_; }
  // While the form is modal a result also wakes its message loop, which
  // may be waiting while a message sent from another thread sets it.
  void SetModalResult(TModalResult result);
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  bool Active() const { return active_; }
  TControlCanvas* Canvas() const;
  // The menu bar; its entries' commands and shortcuts reach it through the
  // form's window and keys.
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  // A key with its modifiers for the menu bar's shortcuts; true when an
  // entry ran.
  virtual bool IsShortCut(WORD key, TShiftState shift);
  void Notification(TComponent* component, TOperation operation) override;

  // Show: visible and in front. Hide: OnHide, then hidden.
  void SetVisible(bool visible) override;
  void Show();
  void BringToFront();
  // Modal: ModalResult becomes mrCancel. Otherwise OnCloseQuery may refuse,
  // OnClose chooses the action (caHide by default).
  void Close();
  virtual bool CloseQuery();
  // Shows the form and runs messages until ModalResult is set (a close
  // gives mrCancel, so does the end of the application); every other
  // visible window of the thread is disabled meanwhile. Raises
  // EInvalidOperation "Cannot make a visible window modal" for a shown form.
  virtual int ShowModal();
  bool Modal() const { return modal_; }
  // Frees the form once the messages waiting now are handled.
  void Release();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;

  void WndProc(TMessage& message) override;

  // Told by its controls.
  void ControlFocused(TWinControl* control) { activeControl_ = control; }
  void ControlRemoved(TControl* control);

  static void DeclareProperties(TPropertyBuilder<TCustomForm>& p) {
    p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    p.Property("KeyPreview", &TCustomForm::KeyPreview).Default(false);
    p.Property("Position", &TCustomForm::Position).Default(poDesigned);
    p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void UpdateBounds() override;
  void PaintWindow(HDC dc) override;
  virtual void Paint();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  // Moves the focus to the next (or previous) control that takes it.
  void SelectNext(bool forward);

 private:
  void CloseModal();
  void PlaceForShowing();

  TControlCanvas* canvas_;
  TMainMenu* menu_ = nullptr;
  TWindowState windowState_ = wsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TFormStyle formStyle_ = fsNormal;
  TModalResult modalResult_ = mrNone;
  TWinControl* activeControl_ = nullptr;
  bool active_ = false;
  bool modal_ = false;
  bool placed_ = false;
  int wantedClientWidth_ = -1;
  int wantedClientHeight_ = -1;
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
  TScreen();
  ~TScreen();

  // The monitors as the system enumerates them (asked anew on each call).
  std::vector<TMonitor> Monitors() const;
  int MonitorCount() const { return static_cast<int>(Monitors().size()); }
  // The work area of the primary monitor.
  TRect WorkAreaRect() const;
  // The primary screen's size.
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;

  // Every form, in the order of creation.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const { return forms_.at(index); }
  // The form whose window was activated last (nullptr when it went).
  TCustomForm* ActiveForm() const { return activeForm_; }

  // The cursor of the whole program; crDefault lets each control choose.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // The handle of a cursor number (the arrow for an unknown one).
  HCURSOR Cursors(TCursor cursor) const;
  void SetCursors(TCursor cursor, HCURSOR handle);

  // The installed font families, sorted; read on first use. A test may
  // change the list; ResetFonts reads it again.
  TWideStrings* Fonts();
  void ResetFonts();
  // The system's menu font, read on first use.
  TFont* MenuFont();

  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form) { activeForm_ = form; }

 private:
  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
  TCursor cursor_ = crDefault;
  std::map<TCursor, HCURSOR> cursors_;
  TWideStringList* fonts_ = nullptr;
  TFont* menuFont_ = nullptr;
};

extern TScreen Screen;

class THintWindow;

using TIdleEvent = TMethodPointer<void(TObject* sender, bool& done)>;
using TExceptionEvent = TMethodPointer<void(TObject* sender, const std::exception& error)>;

class TApplication {
 public:
  // Makes the application's hidden window (class "TApplication"); once.
  void Initialize();
  // The application's message box; goes through ShowMessageBox, so tests
  // can answer it.
  int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);
  HWND Handle() const { return handle_; }
  void SetHandle(HWND handle) { handle_ = handle; }
  const std::wstring& Title() const { return title_; }
  void SetTitle(const std::wstring& title);
  // Hints (hint_windows.h): shown at all; milliseconds the mouse rests
  // before one shows, and how long it stays.
  bool ShowHint = true;
  int HintPause = 500;
  int HintHidePause = 2500;
  // The one hint window, made on first use.
  THintWindow* HintWindow();
  bool HintShown() const;
  // The mouse moved over Control (at a client point): a shown hint stays
  // while the mouse keeps to its place, otherwise it goes and the wait for
  // the control's hint starts again.
  void HintMouseMessage(TControl* control, TPoint point);
  // Hides the hint and forgets the control that waited for one.
  void CancelHint();

  // Takes one waiting message and handles it; false when none waited. A
  // quit message ends the application (Terminated).
  bool ProcessMessage();
  // Handles every waiting message.
  void ProcessMessages();
  // Handles one message, or runs the idle step and waits for the next.
  void HandleMessage();
  // Keys (0x100 to 0x108) go first to the control they belong to, as
  // message + 0xBC00: to the window that has the mouse captured when it is
  // this program's, else to the first window up the parent chain that is
  // a control of the library (the message's own window when none is).
  // True when that control took the key, which is then not dispatched.
  bool IsKeyMsg(MSG& msg);
  // The idle step: mouse enter and leave, canvases let go, OnIdle, and a
  // wait for the next message unless OnIdle cleared Done.
  void Idle();
  bool Terminated() const { return terminated_; }
  void SetTerminated(bool terminated) { terminated_ = terminated; }
  // Posts the quit message.
  void Terminate();

  // Shows the exception being handled (call inside a catch) in an error
  // box, unless OnException takes it.
  void HandleException(TObject* sender);
  void ShowException(const std::wstring& message);

  TIdleEvent OnIdle;
  TExceptionEvent OnException;

  // The control under the mouse: a change sends CM_MOUSELEAVE to the old
  // one and CM_MOUSEENTER to the new one.
  TControl* MouseControl() const { return mouseControl_; }
  void NoteMouseControl(TControl* control);
  void ControlDestroyed(TControl* control);

 private:
  void CheckMouseControl();
  void HintTimer(TMessage& message);
  void StartHintTimer(UINT_PTR id, int milliseconds);
  void ActivateHint();
  void HideHint();
  void HintControlDestroyed(TControl* control);

  HWND handle_ = nullptr;
  std::wstring title_;
  bool terminated_ = false;
  TControl* mouseControl_ = nullptr;
  POINT lastCursor_{-1, -1};
};

extern TApplication Application;
