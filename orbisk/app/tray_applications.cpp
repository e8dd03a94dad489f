/*
 * Runs a program behind a notification-area icon. RunTrayApplication creates the one application
 * object, and its Run either becomes the first instance or posts a request to the window of the
 * instance that already holds the name. The first instance builds window, icon and menu, then
 * stays in MessageLoop until a quit message arrives. Mouse events on the icon and requests from
 * later instances reach the hidden window, where HandleMessage turns them into virtual calls.
 * Changes to icon and hint go to the shell only while iconAdded_ and iconVisible_ are both set.
 */
#include "orbisk/app/tray_applications.h"

#include <cstring>

#include "orbisk/library/memory_mapped_files.h"
#include "vcl/exceptions.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

namespace {

// Registered when the program starts.
const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

// The record of the shell's first notify-icon form: size, window, id,
// flags, callback message, icon and a tip of 64 bytes.
constexpr DWORD kIconDataSize = 88;
// The shell tells the form of the record by its size. 88 bytes are six 4-byte fields and the
// 64-byte tip, so the build stops where handles take 8 bytes.
static_assert(NOTIFYICONDATAA_V1_SIZE == kIconDataSize);

// A static inside the function exists from the first call on, whatever the order in which static
// objects of other files are built.
TShellNotifyIconProc& NotifyIconSeam() {
  static TShellNotifyIconProc proc;
  return proc;
}

TVelmarTrayApplication* runningApplication = nullptr;

// Loaded without LR_SHARED, so the caller owns the icon and has to destroy it; null when loading
// fails.
HICON LoadSmallIcon(const wchar_t* name) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

}  // namespace

UINT TaskbarCreatedMessage() { return taskbarCreated; }

TShellNotifyIconProc SetShellNotifyIconProc(TShellNotifyIconProc proc) {
  TShellNotifyIconProc previous = std::move(NotifyIconSeam());
  NotifyIconSeam() = std::move(proc);
  return previous;
}

std::string TrayTipText(const std::wstring& hint) {
  size_t count = std::min<size_t>(hint.size(), kTrayTipLength);
  // A pair of surrogates stays whole or goes as a whole.
  if (count > 0 && count < hint.size() && IS_HIGH_SURROGATE(hint[count - 1])) --count;
  // One character can take several bytes in the system code page, so the text is shortened and
  // converted again until it fits: 40 characters of two bytes each (80 bytes) end at 31
  // characters, 62 bytes.
  for (;; --count) {
    std::string text = WideToAnsi(hint.substr(0, count));
    if (text.size() <= static_cast<size_t>(kTrayTipLength) || count == 0) return text.substr(0, kTrayTipLength);
  }
}

// ---------------------------------------------------------------- tray application

TVelmarTrayApplication::TVelmarTrayApplication(std::wstring title) : caption_(title), hint_(std::move(title)) {}

TVelmarTrayApplication::~TVelmarTrayApplication() {
  if (window_) DeallocateHWnd(window_);
  if (trayMenu_) trayMenu_->Free();
  if (ownsIcon_ && icon_) DestroyIcon(icon_);
}

void TVelmarTrayApplication::Run(const std::wstring& instanceName, uint8_t flags) {
  TObjectPtr<TVelmarMutexSharedMemory> block;
  if (!instanceName.empty()) {
    block.reset(TVelmarMutexSharedMemory::Create(instanceName, INVALID_HANDLE_VALUE, true, 4, 0));
    if (!block->Created()) {
      // Another instance owns the name: it stores its window under the
      // block's mutex, so the handle is read only once the mutex is taken.
      uint32_t stored = 0;
      DWORD wait = block->Mutex()->Lock(kInstanceBlockWait);
      // An abandoned mutex also passes to this thread, so both results need the Unlock. After a
      // timeout stored stays 0, and this start ends without a request.
      if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
        std::memcpy(&stored, block->Memory(), sizeof stored);
        block->Unlock();
      }
      PostToFirstInstance(reinterpret_cast<HWND>(static_cast<uintptr_t>(stored)), flags);
      return;
    }
  }

  // Runs on every way out of Run from here on, exceptions included. The handler goes off first, so
  // messages sent while the window is destroyed no longer reach the virtual methods or the freed
  // menu.
  struct TCleanUp {
    TVelmarTrayApplication* self;
    ~TCleanUp() {
      self->handlerEnabled_ = false;
      FreeAndNil(self->trayMenu_);
      if (self->ownsIcon_ && self->icon_) DestroyIcon(self->icon_);
      self->icon_ = nullptr;
      self->ownsIcon_ = false;
      HWND window = self->window_;
      self->window_ = nullptr;
      DeallocateHWnd(window);
    }
  } cleanUp{this};

  window_ = AllocateHWnd(MakeMethod<&TVelmarTrayApplication::WindowProcedure>(this), kTrayWindowClassName);
  if (!window_) throw EOSError(SysErrorMessage(GetLastError()));
  if (block) {
    // Written before Unlock, so a later instance that gets the mutex reads a finished value.
    // Window handles have 32 significant bits, hence the four bytes.
    uint32_t stored = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window_));
    std::memcpy(block->Memory(), &stored, sizeof stored);
    block->Unlock();
  }

  icon_ = LoadSmallIcon(L"MAINICON");
  ownsIcon_ = icon_ != nullptr;
  trayMenu_ = CreateTrayMenu();
  // Until here messages get only default handling, because the virtual methods may use the icon
  // and the menu.
  handlerEnabled_ = true;

  iconData_ = NOTIFYICONDATAA{};
  iconData_.cbSize = kIconDataSize;
  iconData_.hWnd = window_;
  iconData_.uID = kTrayIconId;
  iconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  iconData_.uCallbackMessage = WM_TRAYNOTIFY;
  iconData_.hIcon = icon_;
  std::string tip = TrayTipText(hint_);
  std::memcpy(iconData_.szTip, tip.c_str(), tip.size() + 1);

  // An exception from Initialize leads to the clean-up alone, without Finalize, so an override has
  // to undo its own half-done work. Hiding the icon in it is enough to keep AddTrayIcon from
  // showing it.
  Initialize();
  try {
    AddTrayIcon();
    Startup();
    MessageLoop();
  } catch (...) {
    RemoveTrayIcon();
    Finalize();
    throw;
  }
  RemoveTrayIcon();
  Finalize();
}

void TVelmarTrayApplication::PostToFirstInstance(HWND window, uint8_t flags) {
  // A handle that no longer names the first instance's window (it ended
  // meanwhile, or never stored it) gets nothing.
  if (!IsWindowOfClass(window, kTrayWindowClassName)) return;
  PostMessageW(window, (flags & kTrayExitRequest) ? WM_EXITAPPLICATION : WM_SHOWAPPLICATION, 0, 0);
}

void TVelmarTrayApplication::MessageLoop() {
  // A Terminate called during Startup is not lost by this reset: its quit message still waits in
  // the queue and sets the flag again.
  terminated_ = false;
  for (;;) {
    ProcessMessages();
    // A modal loop of the form library may have taken the quit message.
    if (Application.Terminated()) terminated_ = true;
    if (terminated_) return;
    bool done = true;
    Idle(done);
    // Sleeps until new input comes. An Idle override that sets done to false is called again after
    // the next look at the queue, without a wait.
    if (done) WaitMessage();
  }
}

void TVelmarTrayApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      continue;
    }
    if (Application.IsKeyMsg(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TVelmarTrayApplication::Terminate() {
  if (!CanTerminate() || terminated_) return;
  // Set before Terminating, so a nested Terminate, say from a form being closed, returns at the
  // test above and posts no second quit message.
  terminated_ = true;
  Terminating();
  PostQuitMessage(0);
}

void TVelmarTrayApplication::NotifyIcon(DWORD message) {
  const TShellNotifyIconProc& seam = NotifyIconSeam();
  if (seam) {
    seam(message, iconData_);
  } else {
    Shell_NotifyIconA(message, &iconData_);
  }
}

void TVelmarTrayApplication::AddTrayIcon() {
  if (iconVisible_) NotifyIcon(NIM_ADD);
  // Also set for a hidden icon, so that a later SetIconVisible(true) knows it may add it.
  iconAdded_ = true;
}

void TVelmarTrayApplication::RemoveTrayIcon() {
  if (iconVisible_) NotifyIcon(NIM_DELETE);
  iconAdded_ = false;
}

void TVelmarTrayApplication::PostTrayMenu() { PostMessageW(window_, WM_TRAYMENU, 0, 0); }

void TVelmarTrayApplication::SetIcon(HICON icon) {
  // Without this return an owned icon would be destroyed and then kept in use. A new icon stays
  // the caller's property and has to outlive its use here.
  if (icon == icon_) return;
  if (ownsIcon_ && icon_) DestroyIcon(icon_);
  ownsIcon_ = false;
  icon_ = icon;
  iconData_.hIcon = icon;
  if (iconAdded_ && iconVisible_) NotifyIcon(NIM_MODIFY);
}

void TVelmarTrayApplication::SetIconVisible(bool visible) {
  if (visible == iconVisible_) return;
  iconVisible_ = visible;
  if (iconAdded_) NotifyIcon(visible ? NIM_ADD : NIM_DELETE);
}

void TVelmarTrayApplication::SetHint(const std::wstring& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  std::string tip = TrayTipText(hint);
  std::memcpy(iconData_.szTip, tip.c_str(), tip.size() + 1);
  if (iconAdded_ && iconVisible_) NotifyIcon(NIM_MODIFY);
}

void TVelmarTrayApplication::WindowProcedure(TMessage& message) {
  bool handled = false;
  if (handlerEnabled_) HandleMessage(message, handled);
  if (!handled) message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
}

void TVelmarTrayApplication::HandleMessage(TMessage& message, bool& handled) {
  // The number is known only at run time, so it cannot be a case label. Without the test for 0, a
  // failed registration would make each WM_NULL look like an Explorer restart.
  if (taskbarCreated != 0 && message.Msg == taskbarCreated) {
    // Explorer came back without our icon; a hidden icon stays hidden.
    if (iconAdded_ && iconVisible_) NotifyIcon(NIM_ADD);
    handled = true;
    return;
  }
  switch (message.Msg) {
    case WM_QUERYENDSESSION:
      // Set first, so that QueryEndSession and what it calls can tell a shutdown from a normal
      // exit. The message stays unhandled, and the default procedure answers it with TRUE.
      endingSession_ = true;
      QueryEndSession();
      return;
    case WM_TRAYNOTIFY: {
      UINT mouse = static_cast<UINT>(message.LParam);
      UINT last = lastMouseMessage_;
      switch (mouse) {
        case WM_MOUSEMOVE:
          TrayHover();
          return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
          lastMouseMessage_ = mouse;
          return;
        case WM_LBUTTONUP:
          lastMouseMessage_ = mouse;
          // A click needs its own button's press as the last button message. A double click
          // arrives as down, up, double click, up: the first up is a click, the second is not,
          // since last is then WM_LBUTTONDBLCLK.
          if (last == WM_LBUTTONDOWN) TrayLeftClick();
          break;
        case WM_LBUTTONDBLCLK:
          lastMouseMessage_ = mouse;
          TrayDoubleClick();
          break;
        case WM_RBUTTONUP:
          lastMouseMessage_ = mouse;
          if (last == WM_RBUTTONDOWN) TrayRightClick();
          break;
        default:
          return;
      }
      handled = true;
      return;
    }
    case WM_TRAYMENU:
      PopupTrayMenu();
      handled = true;
      return;
    case WM_SHOWAPPLICATION:
      Reactivate();
      handled = true;
      return;
    case WM_EXITAPPLICATION:
      Terminate();
      handled = true;
      return;
  }
}

void TVelmarTrayApplication::PopupTrayMenu() {
  POINT cursor{};
  GetCursorPos(&cursor);
  trayMenu_->Popup(cursor.x, cursor.y);
}

// An override hands the menu over: Run's clean-up frees it, so it must not be owned by a form that
// is freed earlier.
TPopupMenu* TVelmarTrayApplication::CreateTrayMenu() { return TPopupMenu::Create(nullptr); }

// ---------------------------------------------------------------- form variant

void TVelmarFormTrayApplication::Initialize() {
  inherited::Initialize();
  mainForm_ = CreateMainForm();
}

void TVelmarFormTrayApplication::Finalize() {
  FreeAndNil(mainForm_);
  inherited::Finalize();
}

void TVelmarFormTrayApplication::Reactivate() {
  inherited::Reactivate();
  ShowForm();
}

void TVelmarFormTrayApplication::Terminating() {
  // Terminate goes on to the quit message whatever the form does on Close; only CanTerminate can
  // hold the exit back.
  if (mainForm_ && mainForm_->Visible()) mainForm_->Close();
  inherited::Terminating();
}

void TVelmarFormTrayApplication::PopupTrayMenu() {
  SetForegroundWindow(mainForm_->Handle());
  BringModalFormsToFront();
  inherited::PopupTrayMenu();
  // The menu needs a message to its window after it closes; without one, the next menu may vanish
  // as soon as it opens.
  if (mainForm_) PostMessageW(mainForm_->Handle(), WM_NULL, 0, 0);
}

void TVelmarFormTrayApplication::ShowForm() {
  TCustomForm* taken = nullptr;
  TCustomForm* active = Screen.ActiveForm();
  if (active && active->Visible()) {
    BeforeShowForm();
    mainForm_->Show();
    // Asked again because another form than the main one, such as a modal dialog, may be active
    // after Show and should then get the foreground.
    taken = Screen.ActiveForm();
  } else {
    taken = mainForm_;
    if (!mainForm_->Visible()) {
      BeforeShowForm();
      mainForm_->Show();
    }
  }
  if (!taken) taken = mainForm_;
  SetForegroundWindow(taken->Handle());
  if (IsIconic(mainForm_->Handle())) ShowWindow(mainForm_->Handle(), SW_RESTORE);
  BringModalFormsToFront();
}

void TVelmarFormTrayApplication::BringModalFormsToFront() {
  if (!mainForm_) return;
  HWND behind = mainForm_->Handle();
  for (int i = 0; i < Screen.FormCount(); ++i) {
    TCustomForm* form = Screen.Forms(i);
    if (form == mainForm_ || !form->Modal() || !form->HandleAllocated()) continue;
    SetWindowPos(form->Handle(), behind, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    behind = form->Handle();
  }
}

// ---------------------------------------------------------------- running

TVelmarTrayApplication* TrayApplication() { return runningApplication; }

void RunTrayApplication(const TTrayApplicationFactory& create, const std::wstring& title,
                        const std::wstring& instanceName, uint8_t flags) {
  if (runningApplication) return;
  // A copy, because the application is already freed when a handler below shows the error. The
  // title serves while creation itself fails.
  std::wstring caption = title;
  try {
    TObjectPtr<TVelmarTrayApplication> application(create(title));
    caption = application->Caption();
    runningApplication = application.get();
    // Declared after application and so destroyed before it: TrayApplication() already answers
    // null while the application is being freed.
    struct TForget {
      ~TForget() { runningApplication = nullptr; }
    } forget;
    application->Run(instanceName, flags);
  } catch (const Exception& e) {
    ShowMessageBox(nullptr, e.Message(), caption, MB_OK | MB_ICONERROR);
  } catch (const std::exception& e) {
    ShowMessageBox(nullptr, Utf8ToWide(e.what()), caption, MB_OK | MB_ICONERROR);
  }
}
