// What the panel's tool commands write and propose, without a window: the
// name of the next settings backup and the lines of "autorun.inf".
#pragma once

#include <string>
#include <vector>

// SettingsFile without its extension, "Backup", the first number from 1 up
// that names no existing file, and ".xml".
std::wstring NumberedBackupFileName(const std::wstring& settingsFile);

// The root folder of an autorun file: with a trailing backslash ("\" for
// an empty one).
std::wstring AutorunRoot(const std::wstring& root);
// The lines of "autorun.inf" for the program file below Root: the section,
// OPEN and ICON with the program's path relative to the root (its full
// path on another drive) and, for USB drives, the action.
std::vector<std::wstring> AutorunLines(const std::wstring& programFile, const std::wstring& root, bool usb);
// Creates (or empties) Root + "autorun.inf" and writes the lines, each
// ended by CR LF, in the system code page. Raises the file stream's errors.
void WriteAutorunFile(const std::wstring& programFile, const std::wstring& root, bool usb);
