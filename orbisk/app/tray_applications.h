// The skeleton of a program that lives in the notification area: one
// application object owns a hidden utility window, the tray icon and its
// popup menu, lets only one instance run per instance name, runs its own
// message loop with an idle step, and turns tray-icon mouse events, the
// show and exit requests of a second instance, Windows shutdown and
// Explorer restarts into virtual operations that a program overrides. The
// form variant shows and hides one main form.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/object.h"
#include "vcl/utility_windows.h"

// Messages of the framework.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 113;       // tray icon callback; lParam is the mouse message
constexpr UINT WM_TRAYMENU = WM_USER + 114;         // open the tray menu at the cursor
constexpr UINT WM_SHOWAPPLICATION = WM_USER + 170;  // a second instance asks the first to show itself
constexpr UINT WM_EXITAPPLICATION = WM_USER + 174;  // a second instance started with the exit option

// Bit of Run's flags: the start asks a running instance to end.
constexpr uint8_t kTrayExitRequest = 1;
constexpr UINT kTrayIconId = 113;
// The window class of the utility window; a second instance posts only to
// a live window of this class.
constexpr wchar_t kTrayWindowClassName[] = L"VelmarTrayWindow";
// How long a later start waits for the first instance to store its window.
constexpr DWORD kInstanceBlockWait = 5000;
// The tip of the tray icon holds at most this many characters.
constexpr int kTrayTipLength = 63;

// "TaskbarCreated": Explorer (re)started; 0 when the registration failed.
UINT TaskbarCreatedMessage();

// The tray seam: every call of the shell's notify-icon operation goes here
// (message NIM_ADD, NIM_MODIFY or NIM_DELETE and the record). Empty
// restores the shell; answers the previous seam.
using TShellNotifyIconProc = std::function<BOOL(DWORD message, const NOTIFYICONDATAA& data)>;
TShellNotifyIconProc SetShellNotifyIconProc(TShellNotifyIconProc proc);

// The tip text of the icon record: the first 63 characters of Hint in the
// system code page, cut at a character boundary so that it fits the record
// with its terminating zero.
std::string TrayTipText(const std::wstring& hint);

class TVelmarTrayApplication : public TObject {
  VCL_CLASS(TVelmarTrayApplication, TObject)
 public:
  // Caption and Hint become Title; the icon is visible.
  explicit TVelmarTrayApplication(std::wstring title);
  ~TVelmarTrayApplication() override;

  // The single-instance check, then (first instance) the utility window,
  // icon and menu, Initialize, the icon, Startup, the message loop, the
  // icon removed, Finalize and the clean-up; in a later instance the show
  // or (Flags bit 0) exit request posted to the first. An empty instance
  // name runs without the check.
  void Run(const std::wstring& instanceName, uint8_t flags);
  // When CanTerminate answers true and the application is not terminating
  // yet: Terminated, Terminating, the quit message.
  void Terminate();

  // When IconVisible, adds the icon; IconAdded in any case.
  void AddTrayIcon();
  // When IconVisible, deletes the icon; IconAdded cleared.
  void RemoveTrayIcon();
  // Posts WM_TRAYMENU, so the menu opens after the current message.
  void PostTrayMenu();
  HICON Icon() const { return icon_; }
  // Shown at once when the icon is in the tray.
  void SetIcon(HICON icon);
  bool IconVisible() const { return iconVisible_; }
  // Adds or deletes the icon when it is meant to be in the tray.
  void SetIconVisible(bool visible);
  const std::wstring& Hint() const { return hint_; }
  // The tip shows the first 63 characters.
  void SetHint(const std::wstring& hint);

  const std::wstring& Caption() const { return caption_; }
  HWND Window() const { return window_; }
  bool HandlerEnabled() const { return handlerEnabled_; }
  const NOTIFYICONDATAA& IconData() const { return iconData_; }
  TPopupMenu* TrayMenu() const { return trayMenu_; }
  bool IconAdded() const { return iconAdded_; }
  UINT LastMouseMessage() const { return lastMouseMessage_; }
  bool Terminated() const { return terminated_; }
  bool EndingSession() const { return endingSession_; }

 protected:
  // Messages of the utility window reach it while HandlerEnabled; an
  // unhandled one goes to the default window procedure.
  virtual void HandleMessage(TMessage& message, bool& handled);
  virtual void Initialize() {}
  virtual void Startup() {}
  virtual void Finalize() {}
  virtual void QueryEndSession() { Terminate(); }
  virtual void Terminating() {}
  virtual void Idle(bool& done) { (void)done; }
  virtual bool CanTerminate() { return true; }
  virtual void Reactivate() {}
  virtual void TrayHover() {}
  virtual void TrayLeftClick() {}
  virtual void TrayRightClick() { PostTrayMenu(); }
  virtual void TrayDoubleClick() {}
  // Pops the tray menu up at the cursor.
  virtual void PopupTrayMenu();
  virtual TPopupMenu* CreateTrayMenu();

  // Handles every waiting message (a quit message sets Terminated, the
  // queue is still drained); keys are offered to the form library first.
  void ProcessMessages();

 private:
  void WindowProcedure(TMessage& message);
  void MessageLoop();
  void NotifyIcon(DWORD message);
  // The second instance's part: the request to the first one's window.
  static void PostToFirstInstance(HWND window, uint8_t flags);

  std::wstring caption_;
  HWND window_ = nullptr;
  bool handlerEnabled_ = false;
  NOTIFYICONDATAA iconData_{};
  TPopupMenu* trayMenu_ = nullptr;
  HICON icon_ = nullptr;
  bool ownsIcon_ = false;
  bool iconVisible_ = true;
  bool iconAdded_ = false;
  std::wstring hint_;
  UINT lastMouseMessage_ = 0;
  bool terminated_ = false;
  bool endingSession_ = false;
};

class TVelmarFormTrayApplication : public TVelmarTrayApplication {
  VCL_CLASS(TVelmarFormTrayApplication, TVelmarTrayApplication)
 public:
  using inherited::inherited;

  TCustomForm* MainForm() const { return mainForm_; }
  // Shows the main form (or brings the active form forward), makes it the
  // foreground window, restores a minimised main form and brings the
  // modal forms to the front.
  void ShowForm();
  // Every form shown modally moves right behind the main form (the next
  // behind the one before) without being activated, moved or sized.
  void BringModalFormsToFront();

 protected:
  // Inherited, then MainForm := CreateMainForm.
  void Initialize() override;
  // Frees MainForm, then inherited.
  void Finalize() override;
  void Reactivate() override;
  // Closes a visible MainForm, then inherited.
  void Terminating() override;
  void TrayLeftClick() override { ShowForm(); }
  // With MainForm in the foreground, so that the menu closes when the
  // user clicks elsewhere.
  void PopupTrayMenu() override;
  virtual TCustomForm* CreateMainForm() = 0;
  virtual void BeforeShowForm() {}

 private:
  TCustomForm* mainForm_ = nullptr;
};

// The running tray application (at most one per process); none outside Run.
TVelmarTrayApplication* TrayApplication();

using TTrayApplicationFactory = std::function<TVelmarTrayApplication*(const std::wstring& title)>;
// Nothing when a tray application exists already; otherwise creates one
// with Title, remembers it as the running application, runs it, shows an
// error that escapes in an error box captioned with the application's
// Caption, and frees it in every case.
void RunTrayApplication(const TTrayApplicationFactory& create, const std::wstring& title,
                        const std::wstring& instanceName, uint8_t flags);
template <class T>
void RunTrayApplication(const std::wstring& title, const std::wstring& instanceName, uint8_t flags) {
  RunTrayApplication([](const std::wstring& t) -> TVelmarTrayApplication* { return T::Create(t); }, title,
                     instanceName, flags);
}
