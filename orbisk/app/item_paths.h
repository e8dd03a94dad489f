// Paths of new and edited items as the edit dialogs and the panel store
// them: in portable mode a path on the settings folder's drive is kept
// relative to the settings folder, so the items go with the drive
// whatever its letter; every other path stays as it is.
#pragma once

#include <string>

// "C:" of a drive path, "\\server\share" of a network path; empty for a
// relative path.
std::wstring PathDrive(const std::wstring& path);
// Path relative to Folder (a folder, with or without trailing backslash):
// the parts they share dropped, one ".." for each further part of Folder,
// letter case ignored; Path's trailing backslash dropped. "" for Folder
// itself. Path unchanged when it lies on another drive or either is not
// absolute.
std::wstring RelativePath(const std::wstring& folder, const std::wstring& path);
// What an item stores for a chosen path: in portable mode and on the
// settings folder's drive the path relative to the settings folder ("."
// for the folder itself), otherwise the path unchanged.
std::wstring ItemPathFor(const std::wstring& path, const std::wstring& settingsFolder, bool portable);
// Whether the program runs in portable mode (its installation's mode).
bool PortableMode();
