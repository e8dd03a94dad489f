// Hidden utility windows whose messages go to a method of an object (the
// class library's AllocateHWnd). The window is a hidden top-level window,
// so broadcasts reach it as well as posted and sent messages.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/method.h"

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

using TWndMethod = TMethodPointer<void(TMessage& message)>;

constexpr wchar_t kUtilityWindowClassName[] = L"VclUtilityWindow";

// Creates the window under the given window class (registered on first
// use); nullptr when the system refuses. Every message after creation goes
// to Method, which sets Result; an exception that escapes it is shown in
// the application's error box and the message answers 0.
HWND AllocateHWnd(TWndMethod method, const std::wstring& className = kUtilityWindowClassName);
// Destroys a window made by AllocateHWnd; nothing for nullptr.
void DeallocateHWnd(HWND window);
// Whether Window is a live window of the given class (also of another
// process).
bool IsWindowOfClass(HWND window, const std::wstring& className);
