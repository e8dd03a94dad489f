// The panel's save and open dialogs for settings files: the default
// extension "xml", XML files and all files; the save dialog asks before it
// overwrites, the open dialog takes only an existing file.
#pragma once

#include <windows.h>

#include <string>

// Shows the save (Save) or the open dialog on FileName (its folder and
// name preset); true with FileName the chosen file on OK.
bool RunSettingsFileDialog(HWND owner, bool save, std::wstring& fileName);
