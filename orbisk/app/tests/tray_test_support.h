// What the tray and start-list tests share: a recorder of the shell's
// starts, a recorder of the tray calls, and a message pump that leaves the
// quit message for the tray application's own loop.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/tray_applications.h"
#include "vcl/forms.h"

// Answers the shell's part of every start while it lives.
struct TShellRecorder {
  struct TCall {
    std::wstring File, Parameters, Directory;
    int Show;
  };
  std::vector<TCall> Calls;
  INT_PTR Answer = 42;
  std::function<void()> During;

  TShellRecorder() {
    previous_ = SetShellExecuteProc(
        [this](const std::wstring& file, const std::wstring& parameters, const std::wstring& directory, int show) {
          Calls.push_back({file, parameters, directory, show});
          if (During) During();
          return Answer;
        });
  }
  ~TShellRecorder() { SetShellExecuteProc(previous_); }
  TShellRecorder(const TShellRecorder&) = delete;
  TShellRecorder& operator=(const TShellRecorder&) = delete;
  std::vector<std::wstring> Files() const {
    std::vector<std::wstring> files;
    for (const TCall& call : Calls) files.push_back(call.File);
    return files;
  }

 private:
  TShellExecuteProc previous_;
};

// Takes every tray call while it lives; the shell sees none.
struct TTrayRecorder {
  struct TCall {
    DWORD Message;
    NOTIFYICONDATAA Data;
  };
  std::vector<TCall> Calls;

  TTrayRecorder() {
    previous_ = SetShellNotifyIconProc([this](DWORD message, const NOTIFYICONDATAA& data) {
      Calls.push_back({message, data});
      return TRUE;
    });
  }
  ~TTrayRecorder() { SetShellNotifyIconProc(previous_); }
  TTrayRecorder(const TTrayRecorder&) = delete;
  TTrayRecorder& operator=(const TTrayRecorder&) = delete;
  int Count(DWORD message) const {
    int count = 0;
    for (const TCall& call : Calls) count += call.Message == message ? 1 : 0;
    return count;
  }

 private:
  TShellNotifyIconProc previous_;
};

// Handles the thread's waiting messages as the tray application's loop
// does; a quit message is put back and ends the pump, so the loop still
// sees it.
inline void PumpPosted() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (Application.IsKeyMsg(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
