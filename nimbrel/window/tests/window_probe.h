// Looking at and driving a running Nimbrel.exe from another process of the
// same prefix: its frame, the address it shows, its message boxes and its
// exit.
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet::WindowTesting {

// The main frame: the top-level window titled "Quindle Nimbrel" (or the
// title given) of the frame's class kind; null when none appears in time.
HWND WaitForFrame(int timeoutMs, const std::wstring& title = L"Quindle Nimbrel");
// A top-level dialog with the caption, of this process or any other, once
// it is shown (its controls are made and filled then).
HWND WaitForDialog(const std::wstring& caption, int timeoutMs);
// The text of a child control found by id (at any depth).
std::wstring ChildText(HWND window, int id);
// The address edit's text once it starts with "http://"; "" when it does
// not within the time.
std::wstring WaitForAddress(HWND frame, int timeoutMs);
// Posts the exit command and answers its question with Yes (or No); true
// when the question came.
bool AnswerExit(HWND frame, bool yes, int timeoutMs = 10000);

}  // namespace Oxlet::WindowTesting
