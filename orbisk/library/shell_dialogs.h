// The shell's own dialogs: a file's properties and the folder picker.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The shell's properties dialog of a file; true when the shell took the
// request.
bool ShowFileProperties(HWND owner, const std::wstring& file);

using TVelmarFolderValidator = std::function<bool(const std::string& path)>;
using TVelmarWideFolderValidator = std::function<bool(const std::wstring& path)>;

// Whether the picker lets the user confirm Path: the validator decides when
// there is one; otherwise, with a required file name, that file must lie in
// the folder; otherwise the folder must exist.
bool FolderPickerAccepts(const std::wstring& path, const std::wstring& requiredFile,
                         const TVelmarWideFolderValidator& validator);

// The shell's folder picker, starting at Folder (below Root when a root is
// given), with the status line showing the current path and OK enabled by
// FolderPickerAccepts. Flags go to the picker unchanged. True and the chosen
// folder when the user confirmed; false and Folder unchanged otherwise.
bool WideBrowseForFolder(HWND owner, std::wstring& folder, const std::wstring& title,
                         const std::wstring& requiredFile, const TVelmarWideFolderValidator& validator, UINT flags,
                         const std::wstring& root);
// The same on 8-bit texts in the system code page.
bool BrowseForFolder(HWND owner, std::string& folder, const std::string& title, const std::string& requiredFile,
                     const TVelmarFolderValidator& validator, UINT flags, const std::string& root);
