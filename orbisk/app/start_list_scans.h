// Start-list groups filled from folders: a Windows start menu read into a
// tree (folders become groups, links and other files become items), and a
// folder tree searched for programs into one flat group.
#pragma once

#include <functional>
#include <string>

#include "orbisk/app/start_lists.h"

// Appends every entry of Folder (a path ending in a backslash) to Group in
// the order the file system lists them: a sub-folder as a group filled the
// same way, a file as an item captioned with its name without extension
// whose path is the file's; hidden and system files are left out. A folder
// that cannot be listed adds nothing.
void ScanStartMenuFolder(TStartFolder* group, const std::wstring& folder);

// Makes the item of a program (not yet in a group).
using TCreateFileItemProc = std::function<TStartFile*(TStartFolder* folder, const std::wstring& path)>;

// Appends an item made by CreateFileItem for every ".exe" and ".scr" file
// (the extension in any case) of Folder (ending in a backslash) and of all
// folders below it to Group. Links to folders (reparse points) are not
// entered, so a link loop ends.
void ScanExecutables(const std::wstring& folder, TStartFolder* group, const TCreateFileItemProc& createFileItem);
