/*
 * Turns folder contents into start-list items through one shared directory loop. Both scans call
 * themselves for sub-folders and add the backslash each time, since search pattern and child paths
 * are made by plain joining. One mirrors the folders as nested groups, the other gathers programs
 * from all levels in one group.
 */
#include "orbisk/app/start_list_scans.h"

#include <windows.h>

#include "vcl/text_utils.h"

namespace {

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

// Calls Entry for every entry of Folder except "." and "..".
template <class Entry>
void ForEachEntry(const std::wstring& folder, Entry entry) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!IsDotEntry(data.cFileName)) entry(data);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

std::wstring WithoutExtension(const std::wstring& name) {
  size_t dot = name.rfind(L'.');
  // Only the last extension goes: "a.tar.gz" becomes "a.tar". A name that starts with its only dot
  // stays whole rather than becoming empty.
  return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::wstring LowerExtension(const std::wstring& name) {
  size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : WideLowerCase(name.substr(dot));
}

}  // namespace

void ScanStartMenuFolder(TStartFolder* group, const std::wstring& folder) {
  ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
    std::wstring name = data.cFileName;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      TStartFileFolder* sub = TStartFileFolder::Create(group, name);
      // The sub-group is filled before it joins its parent, so listeners on the parent hear of one
      // finished group.
      ScanStartMenuFolder(sub, folder + name + L"\\");
      group->Add(sub);
    } else if (!(data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
      TStartFile* file = TStartFile::Create(group, WithoutExtension(name));
      file->SetPath(folder + name);
      group->Add(file);
    }
  });
}

void ScanExecutables(const std::wstring& folder, TStartFolder* group, const TCreateFileItemProc& createFileItem) {
  ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
    std::wstring name = data.cFileName;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ScanExecutables(folder + name + L"\\", group, createFileItem);
      }
      // Leaves the callback for this entry only; the loop goes on with the next one.
      return;
    }
    std::wstring extension = LowerExtension(name);
    if (extension != L".exe" && extension != L".scr") return;
    // The callback may answer null to leave a program out.
    if (TStartFile* file = createFileItem(group, folder + name)) group->Add(file);
  });
}
