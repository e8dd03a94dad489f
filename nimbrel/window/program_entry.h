// The program's start: the single-instance rule, the process set-up and
// the message loop that runs the one main frame.
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet {

constexpr wchar_t kInstanceMutexName[] = L"Quindle.Nimbrel";
constexpr wchar_t kMainWindowTitle[] = L"Quindle Nimbrel";

// The top-level window whose title is exactly "Quindle Nimbrel", hidden or
// not, of any class; null without one.
HWND FindFirstInstance();
// Restores the first instance's window and brings it to the front; no
// window: nothing happens.
void WakeFirstInstance(HWND window);

// The crash reporter's title and file prefix: "Quindle Nimbrel  (Revision
// 1157)" and "Nimbrel1157"; its folder is "Error".
std::wstring CrashReportTitle();
std::wstring CrashReportPrefix();

// wWinMain's body; the process exit code.
int RunProgram(HINSTANCE instance, LPWSTR commandLine, int showCommand);
// Creates the main frame and runs the thread's message loop until the
// frame ends it; 0 when the frame cannot be created.
int RunMessageLoop(LPWSTR commandLine, int showCommand);

}  // namespace Oxlet
