// Screenshots of windows for a person to look at: the window's DC copied
// with BitBlt into a bitmap and written as PNG.
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet::WindowTesting {

// build/nimbrel/window/tests/screenshots (created on demand).
std::wstring ScreenshotFolder();
// Writes the whole window (frame included) to ScreenshotFolder()\name.png;
// false when nothing could be captured or written.
bool SaveScreenshot(HWND window, const std::wstring& name);

}  // namespace Oxlet::WindowTesting
