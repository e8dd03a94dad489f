// Orbisk.exe as the end-to-end tests start it: one process with the
// message boxes answered "no" and logged, its top-level windows found by
// class, and the waits that end after 20 s.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/tray_applications.h"
#include "orbisk/library/tests/started_programs.h"
#include "vcl/file_utils.h"
#include "vcl/utility_windows.h"

inline constexpr DWORD kWait = 20000;
inline const std::wstring kBoxLog = L"C:\\orb\\boxes.txt";

inline std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return ExtractFilePath(self);
}

inline bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds = kWait) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
  return true;
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// One start of Orbisk.exe, ended by its handle should it outlive the case.
class TOrbisk : public TStartedProgram {
 public:
  explicit TOrbisk(const std::wstring& arguments, bool traced = false)
      : TStartedProgram(ProgramFolder() + L"Orbisk.exe", L"\"" + ProgramFolder() + L"Orbisk.exe\" " + arguments,
                        {{L"WINEDEBUG", traced ? L"+systray" : L"-all"},
                         {L"VCL_MESSAGEBOX_ANSWER", L"no"},
                         {L"VCL_MESSAGEBOX_LOG", kBoxLog}}) {}

  DWORD Wait(DWORD milliseconds = kWait) { return TStartedProgram::Wait(milliseconds); }

  // The top-level windows of this process with that class.
  std::vector<HWND> Windows(const std::wstring& className) const {
    TSearch search{Id(), &className, {}};
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
    return search.Found;
  }
  HWND Window(const std::wstring& className) const {
    std::vector<HWND> windows = Windows(className);
    return windows.empty() ? nullptr : windows[0];
  }
  // Waits for the utility window and the panel; the utility window then
  // holds the instance block.
  bool WaitUntilUp() {
    return WaitFor([&] { return !Running() || (Window(kTrayWindowClassName) && Window(L"TMainForm")); }) &&
           Running();
  }
  HWND TrayWindow() const { return Window(kTrayWindowClassName); }
  HWND Panel() const { return Window(L"TMainForm"); }
  bool PanelVisible() const { return IsWindowVisible(Panel()) != FALSE; }
  // A visible popup menu of this process.
  HWND Menu() const {
    for (HWND menu : Windows(L"#32768")) {
      if (IsWindowVisible(menu)) return menu;
    }
    return nullptr;
  }

 private:
  struct TSearch {
    DWORD Process;
    const std::wstring* Class;
    std::vector<HWND> Found;
  };
  static BOOL CALLBACK Collect(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->Process && IsWindowOfClass(window, *search->Class)) search->Found.push_back(window);
    return TRUE;
  }
};

// The request of a second start: it ends with 0 at once.
inline DWORD Request(const std::wstring& arguments) {
  TOrbisk second(arguments);
  return second.Wait();
}

