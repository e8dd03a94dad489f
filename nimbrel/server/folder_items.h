// The disk below the shares as the processors see it: the items of a folder
// as a page shows them, the attributes of a share's local path, and the
// local path of a new name inside a shared folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Oxlet {

class MountManager;
class RequestPath;

// The temporary names under which uploads arrive: "uploading_" + name +
// ".NIMBREL". They are the server's own: never listed, never served and
// never taken as the name of an upload.
inline constexpr wchar_t kUploadTemporaryPrefix[] = L"uploading_";
inline constexpr wchar_t kUploadTemporarySuffix[] = L".NIMBREL";
// True for a name of that form, in any case (as the file system compares).
bool IsUploadTemporaryName(std::wstring_view name);

// One item of a folder as ForEachFolderItem finds it; the name is valid
// during the call only.
struct FolderItem {
  std::wstring_view name;
  DWORD attributes = 0;
  FILETIME lastWrite{};
  uint64_t size = 0;

  bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// Calls visit for every item of the folder in the order the search of
// "folder\*" finds them, leaving out "." and "..", files with an upload's
// temporary name and, unless showHidden, hidden and system items. A folder
// that cannot be read has no items. With freeBytes, also the bytes the
// caller may use on the folder's volume, as GetDiskFreeSpaceEx tells them
// (asked through the folder's handle while it is open); none when the
// system cannot tell.
void ForEachFolderItem(const std::wstring& folder, bool showHidden,
                       const std::function<void(const FolderItem& item)>& visit,
                       std::optional<uint64_t>* freeBytes = nullptr);

// The attributes, times and size of a path; false when they cannot be read
// or the path is marked offline.
bool ReadPresentAttributes(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data);

// The local path of a name (or a relative path) inside the request path's
// folder: joined with a separator and held to the share's root by the share
// manager's checks of every segment and of the full path; "" when the name
// or the folder is refused.
std::wstring LocalPathInFolder(const MountManager& mounts, const RequestPath& folder, const std::wstring& name);

}  // namespace Oxlet
