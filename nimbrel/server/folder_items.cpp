#include "server/folder_items.h"

#include "foundation/mount_manager.h"
#include "foundation/text_conversion.h"
#include "server/request_path.h"

namespace Oxlet {

void ForEachFolderItem(const std::wstring& folder, bool showHidden,
                       const std::function<void(const DirectoryIterator& item)>& visit) {
  std::wstring pattern = folder;
  while (!pattern.empty() && (pattern.back() == L'\\' || pattern.back() == L'/')) pattern.pop_back();
  pattern += L"\\*";
  for (DirectoryIterator item(pattern); !item.IsEnd(); item.Next()) {
    if (!showHidden && (item.GetAttributes() & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    const std::wstring name = item.GetFileName();
    if (name == L"." || name == L"..") continue;
    visit(item);
  }
}

bool ReadPresentAttributes(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_OFFLINE) == 0;
}

std::wstring LocalPathInFolder(const MountManager& mounts, const RequestPath& folder, const std::wstring& name) {
  if (name.empty()) return {};
  std::string subPath = folder.GetSubPath();
  while (!subPath.empty() && subPath.back() == '/') subPath.pop_back();
  const std::string joined = subPath.empty() ? WideToUtf8(name) : subPath + "/" + WideToUtf8(name);
  return mounts.ResolvePath(folder.GetShareName(), joined);
}

}  // namespace Oxlet
