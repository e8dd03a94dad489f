/*
 * Opens the shell's property sheet for a file and runs its folder picker. WideBrowseForFolder puts
 * the start folder, required file and validator in a TPickerState and passes its address to
 * PickerCallback, which selects the start folder and switches OK by FolderPickerAccepts.
 * BrowseForFolder converts its 8-bit texts, calls the wide version and converts the chosen folder
 * back.
 */
#include "orbisk/library/shell_dialogs.h"

#include <shlobj.h>
#include <shellapi.h>

#include "orbisk/library/shell_utils.h"
#include "vcl/com_objects.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

struct TPickerState {
  std::wstring Folder;
  std::wstring RequiredFile;
  TVelmarWideFolderValidator Validator;
};

std::wstring PathOfItems(LPCITEMIDLIST items) {
  // Empty for a null list and for items without a file system path, such as virtual folders.
  wchar_t path[MAX_PATH + 1] = {};
  return items && SHGetPathFromIDListW(items, path) ? std::wstring(path) : std::wstring();
}

int CALLBACK PickerCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  auto* state = reinterpret_cast<TPickerState*>(data);
  // A validator's exception must not unwind into the shell.
  try {
    if (message == BFFM_INITIALIZED && !state->Folder.empty()) {
      // TRUE tells the picker that the last argument is a path string and not an item list.
      SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->Folder.c_str()));
    } else if (message == BFFM_SELCHANGED) {
      std::wstring path = PathOfItems(reinterpret_cast<LPCITEMIDLIST>(lParam));
      SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path.c_str()));
      bool accepted = FolderPickerAccepts(path, state->RequiredFile, state->Validator);
      SendMessageW(window, BFFM_ENABLEOK, 0, accepted ? TRUE : FALSE);
    }
  } catch (...) {
    // OK stays disabled until a later selection is accepted.
    SendMessageW(window, BFFM_ENABLEOK, 0, FALSE);
  }
  return 0;
}

// The item list of a root given by its display name; nullptr when the
// desktop folder cannot parse it.
LPITEMIDLIST ParseRoot(HWND owner, const std::wstring& root) {
  // The caller frees the returned list with CoTaskMemFree. As the picker's root, null means the
  // desktop, so an empty or unparsable root still opens a dialog.
  if (root.empty()) return nullptr;
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
  LPITEMIDLIST items = nullptr;
  // ParseDisplayName takes a writable buffer, hence the copy.
  std::wstring name = root;
  if (FAILED(desktop->ParseDisplayName(owner, nullptr, name.data(), nullptr, &items, nullptr))) items = nullptr;
  desktop->Release();
  return items;
}

}  // namespace

bool ShowFileProperties(HWND owner, const std::wstring& file) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The "properties" verb comes from the item's shortcut menu, which needs the INVOKEIDLIST flag;
  // the other flag suppresses the shell's error box.
  info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"properties";
  info.lpFile = file.c_str();
  info.nShow = SW_SHOW;
  return ShellExecuteExW(&info) != FALSE;
}

bool FolderPickerAccepts(const std::wstring& path, const std::wstring& requiredFile,
                         const TVelmarWideFolderValidator& validator) {
  if (validator) return validator(path);
  // For C:\App and app.exe this tests C:\App\app.exe, with or without a trailing backslash on the
  // folder.
  if (!requiredFile.empty()) return WideFileExists(IncludeTrailingPathDelimiter(path) + requiredFile);
  return WideDirectoryExists(path);
}

bool WideBrowseForFolder(HWND owner, std::wstring& folder, const std::wstring& title,
                         const std::wstring& requiredFile, const TVelmarWideFolderValidator& validator, UINT flags,
                         const std::wstring& root) {
  // The new dialog style needs COM initialized on the calling thread.
  if (flags & BIF_NEWDIALOGSTYLE) InitializeComOnThisThread();
  // May live on the stack, since SHBrowseForFolderW returns after the dialog has closed.
  TPickerState state{folder, requiredFile, validator};
  LPITEMIDLIST rootItems = ParseRoot(owner, root);
  wchar_t displayName[MAX_PATH + 1] = {};
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = rootItems;
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = flags;
  info.lpfn = &PickerCallback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (rootItems) CoTaskMemFree(rootItems);
  if (!chosen) return false;
  std::wstring path = PathOfItems(chosen);
  CoTaskMemFree(chosen);
  // A chosen item without a path counts as no choice, and folder keeps its old value.
  if (path.empty()) return false;
  folder = path;
  return true;
}

bool BrowseForFolder(HWND owner, std::string& folder, const std::string& title, const std::string& requiredFile,
                     const TVelmarFolderValidator& validator, UINT flags, const std::string& root) {
  TVelmarWideFolderValidator wideValidator;
  // Wrapped only when a validator is given; an empty one must stay empty, or the required file
  // would be ignored.
  if (validator) wideValidator = [&validator](const std::wstring& path) { return validator(WideToAnsi(path)); };
  std::wstring wideFolder = AnsiToWide(folder);
  if (!WideBrowseForFolder(owner, wideFolder, AnsiToWide(title), AnsiToWide(requiredFile), wideValidator, flags,
                           AnsiToWide(root)))
    return false;
  folder = WideToAnsi(wideFolder);
  return true;
}
