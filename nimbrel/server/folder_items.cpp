#include "server/folder_items.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "foundation/mount_manager.h"
#include "foundation/text_conversion.h"
#include "server/request_path.h"

namespace Oxlet {

bool IsUploadTemporaryName(std::wstring_view name) {
  const size_t prefix = std::char_traits<wchar_t>::length(kUploadTemporaryPrefix);
  const size_t suffix = std::char_traits<wchar_t>::length(kUploadTemporarySuffix);
  if (name.size() < prefix + suffix) return false;
  return _wcsnicmp(name.data(), kUploadTemporaryPrefix, prefix) == 0 &&
         _wcsnicmp(name.data() + name.size() - suffix, kUploadTemporarySuffix, suffix) == 0;
}

void ForEachFolderItem(const std::wstring& folder, bool showHidden,
                       const std::function<void(const DirectoryIterator& item)>& visit) {
  std::wstring pattern = folder;
  while (!pattern.empty() && (pattern.back() == L'\\' || pattern.back() == L'/')) pattern.pop_back();
  pattern += L"\\*";
  for (DirectoryIterator item(pattern); !item.IsEnd(); item.Next()) {
    if (!showHidden && (item.GetAttributes() & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    const std::wstring_view name = item.GetFindData().cFileName;
    if (name == L"." || name == L"..") continue;
    if (!item.IsDirectory() && IsUploadTemporaryName(name)) continue;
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
