/*
 * Starts the program and takes it down again. RunProgram creates the named mutex; when the
 * settings demand a single instance, a later one wakes the first one's window and leaves.
 * Otherwise it sets up the crash handler, COM, the common controls and the module, runs the
 * message loop around the main frame, and then ends the module before COM.
 */
#include "window/program_entry.h"

#include <commctrl.h>
#include <objbase.h>

#include "foundation/crash_reporter.h"
#include "foundation/quindle_config.h"
#include "foundation/string_utils.h"
#include "window/main_frame.h"
#include "server/skin_pages.h"
#include "window/window_messages.h"
#include "wtl/app_module.h"

namespace Oxlet {

namespace {

BOOL CALLBACK MatchTitle(HWND window, LPARAM found) {
  wchar_t title[64] = {};
  // TRUE keeps the enumeration going, FALSE ends it at the first match. Titles are cut at 63
  // characters, far beyond the 15 of the one sought, so a cut title cannot match.
  if (::GetWindowTextW(window, title, 64) <= 0 || lstrcmpW(title, kMainWindowTitle) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

wtl::CAppModule g_module;

}  // namespace

std::wstring CrashReportTitle() { return FormatWide(260, L"Quindle Nimbrel  (Revision %d)", kServerRevision); }

std::wstring CrashReportPrefix() { return FormatWide(260, L"Nimbrel%d", kServerRevision); }

HWND FindFirstInstance() {
  HWND found = nullptr;
  ::EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&found));
  return found;
}

void WakeFirstInstance(HWND window) {
  if (window == nullptr) return;
  ::SendMessageW(window, WM_TRAY_NOTIFY, 0, WM_LBUTTONDBLCLK);
  ::SetForegroundWindow(window);
  ::FlashWindow(window, TRUE);
}

int RunMessageLoop(LPWSTR, int showCommand) {
  wtl::CMessageLoop loop;
  g_module.AddMessageLoop(&loop);
  int result = 0;
  {
    CMainFrame frame;
    // Set before CreateEx, so code run while the window is being created already finds the frame.
    g_mainFrame = &frame;
    if (frame.CreateEx() != nullptr) {
      frame.ShowWindow(showCommand);
      result = loop.Run();
    }
    g_module.RemoveMessageLoop();
  }
  g_mainFrame = nullptr;
  return result;
}

int RunProgram(HINSTANCE instance, LPWSTR commandLine, int showCommand) {
  // 1., 2. One instance at a time unless the settings allow more; a failed
  // creation counts as the first instance.
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  // Read right after CreateMutexW, before another call can replace the error code.
  const bool existed = mutex != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (GetConfig().singleInstance && existed) {
    WakeFirstInstance(FindFirstInstance());
    return 0;
  }
  // An instance that only woke the first one has returned by now and does not switch this on.
  GetConfig().SetSaveOnExit(true);
  // 3. - 7.
  InstallCrashHandler(CrashReportTitle().c_str(), L"Error", CrashReportPrefix().c_str());
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_COOL_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  g_module.Init(instance);
  // 8., 9.
  const int result = RunMessageLoop(commandLine, showCommand);
  g_module.Term();
  ::CoUninitialize();
  if (mutex != nullptr) ::ReleaseMutex(mutex);
  return result;
}

}  // namespace Oxlet
