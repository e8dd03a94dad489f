// The calls of the share view and the share commands that a test must be
// able to feel without the system: the attributes of a share's path, the
// tracking of a popup menu and the shell's folder browser. Each is the
// system's call unless a test installed a replacement (any thread).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace Oxlet {

// GetFileAttributesW.
using FileAttributeReader = std::function<DWORD(const std::wstring& path)>;
FileAttributeReader SetFileAttributeReader(FileAttributeReader reader);
DWORD ReadFileAttributes(const std::wstring& path);

// TrackPopupMenu (flags, screen point, owner); its answer.
using PopupMenuTracker = std::function<BOOL(HMENU popup, UINT flags, int x, int y, HWND owner)>;
PopupMenuTracker SetPopupMenuTracker(PopupMenuTracker tracker);
BOOL TrackPopup(HMENU popup, UINT flags, int x, int y, HWND owner);

// What the folder browser is asked: its owner, title and BIF_ flags, and
// the folder it selects when it opens.
struct FolderBrowseRequest {
  HWND owner = nullptr;
  std::wstring title;
  UINT flags = 0;
  std::wstring startFolder;
};
// True with the chosen file or folder; false when cancelled.
using FolderBrowser = std::function<bool(const FolderBrowseRequest& request, std::wstring& chosen)>;
FolderBrowser SetFolderBrowser(FolderBrowser browser);
bool BrowseForFolder(const FolderBrowseRequest& request, std::wstring& chosen);

}  // namespace Oxlet
