// The calls of the window that a test must be able to feel without the
// system: the tray icon and the keyboard state the key filter reads. (Shell
// opens go through wtl::OpenWithShell, message boxes through
// Oxlet::ShowMessageBox.)
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>

namespace Oxlet {

// Shell_NotifyIconW unless a test installed another; answers its result.
using TrayNotifier = std::function<BOOL(DWORD message, const NOTIFYICONDATAW& data)>;
TrayNotifier SetTrayNotifier(TrayNotifier notifier);
BOOL NotifyTray(DWORD message, NOTIFYICONDATAW& data);

// Whether a key is down now (GetAsyncKeyState unless a test installed
// another reader).
using KeyStateReader = std::function<bool(int virtualKey)>;
KeyStateReader SetKeyStateReader(KeyStateReader reader);
bool IsKeyDown(int virtualKey);

}  // namespace Oxlet
