/*
 * Keeps one process-wide slot per system call, created on first use, and sends callers through it.
 * A call copies the slot's function under the lock and runs the copy after releasing it; an empty
 * slot leads to the system's own function. The setters return what was installed before, so the
 * caller can put it back later.
 */
#include "window/share_seams.h"

#include <shlobj.h>

#include <utility>

#include "foundation/critical_section.h"

namespace Oxlet {

namespace {

// One installed replacement of a call.
template <typename Function>
class Installed {
 public:
  Function Exchange(Function replacement) {
    ScopedLock guard(lock_);
    return std::exchange(function_, std::move(replacement));
  }
  // Returns a copy, so a replacement may run long or install another one without holding the lock,
  // and a swap from another thread cannot destroy the function while it runs.
  Function Get() {
    ScopedLock guard(lock_);
    return function_;
  }

 private:
  CriticalSection lock_;
  Function function_;
};

Installed<FileAttributeReader>& AttributeReaders() {
  static Installed<FileAttributeReader> installed;
  return installed;
}

Installed<PopupMenuTracker>& MenuTrackers() {
  static Installed<PopupMenuTracker> installed;
  return installed;
}

Installed<FolderBrowser>& FolderBrowsers() {
  static Installed<FolderBrowser> installed;
  return installed;
}

int CALLBACK SelectStartFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
  // The browser's window can take a selection only from this message on. TRUE in the message below
  // says that the start folder is passed as a path, not as an item list.
  if (message == BFFM_INITIALIZED) {
    const auto* request = reinterpret_cast<const FolderBrowseRequest*>(data);
    ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(request->startFolder.c_str()));
  }
  return 0;
}

bool ShellBrowseForFolder(const FolderBrowseRequest& request, std::wstring& chosen) {
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = request.owner;
  info.pszDisplayName = displayName;
  info.lpszTitle = request.title.c_str();
  info.ulFlags = request.flags;
  info.lpfn = &SelectStartFolder;
  // Passing the address is enough, since the browser is modal and the request outlives the call.
  info.lParam = reinterpret_cast<LPARAM>(&request);
  PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&info);
  if (item == nullptr) return false;
  wchar_t path[MAX_PATH] = {};
  const bool found = ::SHGetPathFromIDListW(item, path) != FALSE;
  ::CoTaskMemFree(item);
  // Virtual folders have no file system path; they count as cancelled and leave chosen untouched.
  if (!found) return false;
  chosen = path;
  return true;
}

}  // namespace

FileAttributeReader SetFileAttributeReader(FileAttributeReader reader) {
  return AttributeReaders().Exchange(std::move(reader));
}

DWORD ReadFileAttributes(const std::wstring& path) {
  if (FileAttributeReader reader = AttributeReaders().Get()) return reader(path);
  return ::GetFileAttributesW(path.c_str());
}

PopupMenuTracker SetPopupMenuTracker(PopupMenuTracker tracker) { return MenuTrackers().Exchange(std::move(tracker)); }

BOOL TrackPopup(HMENU popup, UINT flags, int x, int y, HWND owner) {
  if (PopupMenuTracker tracker = MenuTrackers().Get()) return tracker(popup, flags, x, y, owner);
  return ::TrackPopupMenu(popup, flags, x, y, 0, owner, nullptr);
}

FolderBrowser SetFolderBrowser(FolderBrowser browser) { return FolderBrowsers().Exchange(std::move(browser)); }

bool BrowseForFolder(const FolderBrowseRequest& request, std::wstring& chosen) {
  if (FolderBrowser browser = FolderBrowsers().Get()) return browser(request, chosen);
  return ShellBrowseForFolder(request, chosen);
}

}  // namespace Oxlet
