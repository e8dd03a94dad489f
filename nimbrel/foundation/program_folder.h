// The program's folder, which Nimbrel keeps as its current directory: every
// relative path of the server ("skin\", "Language\", "plugin\", "Log\",
// "mount.ini") depends on it.
#pragma once

#include <string>

namespace Oxlet {

// The folder of the program file, without a trailing backslash.
std::wstring GetProgramFolder();

// Makes the program's folder the current directory; failure is ignored.
void SetCurrentDirectoryToModule();
// Makes the folder (with or without trailing backslash; "C:" is the root of
// drive C) the current directory; failure is ignored.
void SetCurrentDirectoryToFolder(const std::wstring& folder);

// The part of a program path before its last backslash (a backslash at the
// very first position does not count); "" when there is none.
std::wstring FolderOfProgramPath(const std::wstring& programPath);

}  // namespace Oxlet
