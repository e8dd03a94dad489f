// Controls found by their component names: every window the library makes
// for a named control carries the name as a window property (a global
// atom), so a test thread or a helper program of the same session finds a
// form's controls by name without reaching into the objects.
#pragma once

#include <windows.h>

#include <string>

// Puts Name on the window (an empty name takes it off).
void SetWindowComponentName(HWND window, const std::wstring& name);
// Takes the name off; the window's end does it too.
void ClearWindowComponentName(HWND window);
// The name a window carries; empty for none.
std::wstring WindowComponentName(HWND window);
// The first window below Parent (children, their children, ...) that
// carries Name, compared without regard to case; nullptr for none.
HWND FindChildByComponentName(HWND parent, const std::wstring& name);
