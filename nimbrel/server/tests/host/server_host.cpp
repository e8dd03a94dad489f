// The share server without its window: installs the crash reporter as the
// program does, builds the server object with the transfer table, starts
// it, prints the address and serves until Ctrl+C (or, with --stop-event
// NAME, until that named event is set). With --reload-event NAME each
// setting of that event reloads the resources on the host's thread, as
// Ctrl+F5 does in the window, and prints "Reloaded.". --port N serves on
// that port whatever "mount.ini" says. Like the program, it
// keeps "mount.ini", "Log\", the skins and the plugins in its own folder,
// so it is copied into the folder it serves from. Message boxes and log
// lines go to the console.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/crash_reporter.h"
#include "foundation/log_queue.h"
#include "foundation/log_writer.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/quindle_config.h"
#include "foundation/resource_reload.h"
#include "foundation/text_conversion.h"
#include "server/quindle_server.h"
#include "server/skin_pages.h"
#include "server/transfer_table.h"

namespace {

using namespace Oxlet;

constexpr UINT kAddressStored = WM_APP + 1;
constexpr UINT kLogQueued = WM_APP + 2;
constexpr UINT kReload = WM_APP + 3;
constexpr UINT kMessageBoxQueued = WM_APP + 4;

QuindleServer* g_server = nullptr;
HWND g_window = nullptr;

void Print(const std::wstring& text) {
  const std::string bytes = WideToUtf8(text) + "\n";
  fwrite(bytes.data(), 1, bytes.size(), stdout);
  fflush(stdout);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kAddressStored:
      if (g_server != nullptr) Print(L"Address: " + Utf8ToWide(g_server->GetAddress()));
      return 0;
    case kLogQueued: {
      LogEntry entry;
      while (GetLogQueue().Pop(entry)) Print(entry.text);
      return 0;
    }
    case kReload:
      ReloadResources();
      Print(L"Reloaded.");
      return 0;
    case kMessageBoxQueued:
      ShowQueuedMessageBoxes();
      return 0;
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  Print(L"Console event " + std::to_wstring(event) + L".");
  PostMessageW(g_window, WM_CLOSE, 0, 0);
  return TRUE;
}

DWORD WINAPI WaitForReloadEvent(void* event) {
  while (WaitForSingleObject(static_cast<HANDLE>(event), INFINITE) == WAIT_OBJECT_0) {
    PostMessageW(g_window, kReload, 0, 0);
  }
  return 0;
}

DWORD WINAPI WaitForStopEvent(void* event) {
  WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
  Print(L"The stop event was set.");
  PostMessageW(g_window, WM_CLOSE, 0, 0);
  return 0;
}

HWND CreateHostWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &HostWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"NimbrelServerHost";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         windowClass.hInstance, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring revision = std::to_wstring(kServerRevision);
  InstallCrashHandler((L"Quindle Nimbrel  (Revision " + revision + L")").c_str(), L"Error",
                      (L"Nimbrel" + revision).c_str());
  HANDLE stopEvent = nullptr;
  HANDLE reloadEvent = nullptr;
  int port = -1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::wstring(argv[i]) == L"--stop-event") stopEvent = OpenEventW(SYNCHRONIZE, FALSE, argv[i + 1]);
    if (std::wstring(argv[i]) == L"--reload-event") reloadEvent = OpenEventW(SYNCHRONIZE, FALSE, argv[i + 1]);
    if (std::wstring(argv[i]) == L"--port") port = _wtoi(argv[i + 1]);
  }
  if (port >= 0) GetConfig().port = static_cast<uint16_t>(port);

  SetMessageBoxAnswerer([](const MessageBoxCall& call) {
    Print(call.caption + L": " + call.text);
    return IDOK;
  });
  g_window = CreateHostWindow();
  if (g_window == nullptr) {
    Print(L"The host window could not be made.");
    return 1;
  }
  GetLogQueue().SetTarget(g_window, kLogQueued, 0, 0);
  SetMessageBoxNotice(g_window, kMessageBoxQueued);
  SetConsoleCtrlHandler(&OnConsoleControl, TRUE);

  int result = 0;
  {
    QuindleServer server(GetTransferStatusAggregator());
    g_server = &server;
    server.SetAddressNotice(g_window, kAddressStored);
    Print(L"Folder: " + GetProgramFolder());
    if (server.Start()) {
      Print(L"Port: " + std::to_wstring(server.GetPort()));
      if (stopEvent != nullptr) CloseHandle(CreateThread(nullptr, 0, &WaitForStopEvent, stopEvent, 0, nullptr));
      if (reloadEvent != nullptr) CloseHandle(CreateThread(nullptr, 0, &WaitForReloadEvent, reloadEvent, 0, nullptr));
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
      Print(L"Stopping.");
    } else {
      result = 2;
    }
    g_server = nullptr;
  }
  LogEntry entry;
  while (GetLogQueue().Pop(entry)) Print(entry.text);
  DestroyWindow(g_window);
  return result;
}
