// nimbrel_window_probe: drives a running Nimbrel.exe of the same prefix.
//   nimbrel_window_probe address [SECONDS]   prints the address the window
//                                            shows once it shows one
//   nimbrel_window_probe exit                runs the exit command and
//                                            answers it with Yes
//   nimbrel_window_probe screenshot NAME     saves the frame as NAME.png
//   nimbrel_window_probe windows             lists the top-level windows
// Exit code 0 on success, 1 when the window or the text never came.
#include <windows.h>

#include <cstdio>
#include <string>

#include "foundation/text_conversion.h"
#include "screenshot.h"
#include "window_probe.h"

namespace {

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
  wchar_t title[256] = {};
  wchar_t className[64] = {};
  ::GetWindowTextW(window, title, 256);
  ::GetClassNameW(window, className, 64);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  std::printf("%p %lu %s [%s]%s\n", static_cast<void*>(window), process, Oxlet::WideToUtf8(title).c_str(),
              Oxlet::WideToUtf8(className).c_str(), ::IsWindowVisible(window) ? " visible" : "");
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wstring(argv[1]) == L"windows") {
    ::EnumWindows(&PrintWindow, 0);
    return 0;
  }
  using namespace Oxlet::WindowTesting;
  const std::wstring command = argc > 1 ? argv[1] : L"";
  const int seconds = argc > 2 ? _wtoi(argv[2]) : 30;
  HWND frame = WaitForFrame(seconds * 1000);
  if (frame == nullptr) {
    std::fprintf(stderr, "No Nimbrel window.\n");
    return 1;
  }
  if (command == L"address") {
    const std::wstring address = WaitForAddress(frame, seconds * 1000);
    if (address.empty()) return 1;
    std::printf("%s\n", Oxlet::WideToUtf8(address).c_str());
    return 0;
  }
  if (command == L"exit") return AnswerExit(frame, true) ? 0 : 1;
  if (command == L"screenshot" && argc > 2) return SaveScreenshot(frame, argv[2]) ? 0 : 1;
  std::fprintf(stderr, "usage: nimbrel_window_probe address [SECONDS] | exit | screenshot NAME\n");
  return 2;
}
