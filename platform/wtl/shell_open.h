// The one road from the framework (and the programs on it) to the shell's
// open verbs: hyperlinks and "open in the browser" commands call
// OpenWithShell. A test installs its own opener, so that no browser or
// explorer window ever starts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace wtl {

struct ShellOpenCall {
  HWND owner = nullptr;
  std::wstring verb;
  std::wstring file;
  std::wstring parameters;
  std::wstring folder;
  int show = SW_SHOWNORMAL;
};

// Answers whether the shell started something.
using ShellOpener = std::function<bool(const ShellOpenCall&)>;

// Replaces the opener (any thread) and returns the previous one; an empty
// opener means ShellExecuteW.
ShellOpener SetShellOpener(ShellOpener opener);

// ShellExecuteW through the installed opener; true when it succeeded.
bool OpenWithShell(HWND owner, const wchar_t* verb, const std::wstring& file, const wchar_t* parameters = nullptr,
                   const wchar_t* folder = nullptr, int show = SW_SHOWNORMAL);

}  // namespace wtl
