// Helpers of the GUI tests: screenshots of windows (BitBlt of the window's
// device context into a BMP file) and running the messages a test posted.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Paints the window now (unless Repaint is false, for a window of another
// thread such as an open menu) and writes what it shows to
// Folder\Name.bmp, making the folder when missing. Answers the file's path.
std::wstring SaveWindowScreenshot(HWND window, const std::wstring& folder, const std::wstring& name,
                                  bool repaint = true);

// The colour (0x00BBGGRR) the window shows at a client point.
COLORREF WindowPixel(HWND window, int x, int y);

// Dispatches the thread's waiting messages through the class library's
// message handling until none is left.
void RunPendingMessages();

// Runs Action on a helper thread once a visible popup menu window
// ("#32768") of this process shows, passing it that window; waits at most
// TimeoutMs. Join with the returned handle (WaitForSingleObject) and close
// it.
HANDLE WhenPopupMenuShows(std::function<void(HWND menu)> action, DWORD timeoutMs = 10000);
