/*
 * Decides how an item's path is stored: it splits off the drive, compares it without regard to
 * letter case and, in portable mode, expresses the rest as steps from the settings folder.
 * RelativePath works on the text alone, so "." and ".." in its input count as ordinary parts.
 */
#include "orbisk/app/item_paths.h"

#include <windows.h>

#include <vector>

#include "orbisk/app/application_installations.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The parts after the drive, empty ones dropped.
std::vector<std::wstring> PathParts(const std::wstring& path, size_t driveLength) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (size_t i = driveLength; i < path.size(); ++i) {
    if (IsSeparator(path[i])) {
      // Skipping empty parts makes "C:\a\\b\" and "C:\a\b" split alike.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += path[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::wstring PathDrive(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':' && iswalpha(path[0])) return path.substr(0, 2);
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share
    size_t server = path.find_first_of(L"\\/", 2);
    if (server == std::wstring::npos || server == 2) return {};
    size_t share = path.find_first_of(L"\\/", server + 1);
    if (share == server + 1) return {};
    return path.substr(0, share == std::wstring::npos ? path.size() : share);
  }
  return {};
}

std::wstring RelativePath(const std::wstring& folder, const std::wstring& path) {
  std::wstring folderDrive = PathDrive(folder);
  std::wstring pathDrive = PathDrive(path);
  if (folderDrive.empty() || pathDrive.empty() || !SameText(folderDrive, pathDrive)) return path;
  std::vector<std::wstring> base = PathParts(folder, folderDrive.size());
  std::vector<std::wstring> target = PathParts(path, pathDrive.size());
  size_t common = 0;
  while (common < base.size() && common < target.size() && SameText(base[common], target[common])) ++common;
  // From "C:\Apps\Set" to "C:\Apps\Tools\ed.exe" one part is shared: "Set" costs one "..\" and the
  // result is "..\Tools\ed.exe".
  std::wstring result;
  for (size_t i = common; i < base.size(); ++i) result += L"..\\";
  for (size_t i = common; i < target.size(); ++i) {
    result += target[i];
    if (i + 1 < target.size()) result += L'\\';
  }
  // Only a path that is a parent of the folder still ends in a backslash here; "..\" becomes "..".
  if (!result.empty() && result.back() == L'\\') result.pop_back();
  return result;
}

std::wstring ItemPathFor(const std::wstring& path, const std::wstring& settingsFolder, bool portable) {
  if (!portable) return path;
  std::wstring pathDrive = PathDrive(path);
  if (pathDrive.empty() || !SameText(pathDrive, PathDrive(settingsFolder))) return path;
  std::wstring relative = RelativePath(settingsFolder, path);
  // RelativePath answers "" for the settings folder itself; "." keeps the stored path from being
  // empty.
  return relative.empty() ? L"." : relative;
}

bool PortableMode() { return ApplicationInstallation()->Mode() == vimPortable; }
