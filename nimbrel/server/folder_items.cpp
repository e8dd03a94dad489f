#include "server/folder_items.h"

#include <winternl.h>

#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/directory_iterator.h"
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

namespace {

// Offers an item to the visitor unless it is left out.
void Offer(const FolderItem& item, bool showHidden, const std::function<void(const FolderItem& item)>& visit) {
  if (!showHidden && (item.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) return;
  if (item.name == L"." || item.name == L"..") return;
  if (!item.IsDirectory() && IsUploadTemporaryName(item.name)) return;
  visit(item);
}

FILETIME AsFileTime(const LARGE_INTEGER& time) {
  return FILETIME{static_cast<DWORD>(time.LowPart), static_cast<DWORD>(time.HighPart)};
}

// The search reads the folder's entries in blocks of this size: a
// find-next call fetches a few dozen entries at a time, and every fetch
// costs a trip to the wineserver under Wine.
constexpr size_t kFolderBlock = 64 * 1024;

// The free bytes for the caller on the volume of an open file or folder.
std::optional<uint64_t> FreeBytesOf(HANDLE handle) {
  FILE_FS_FULL_SIZE_INFORMATION size{};
  IO_STATUS_BLOCK status{};
  if (NtQueryVolumeInformationFile(handle, &status, &size, sizeof size, FileFsFullSizeInformation) < 0) return {};
  return static_cast<uint64_t>(size.CallerAvailableAllocationUnits.QuadPart) * size.SectorsPerAllocationUnit *
         size.BytesPerSector;
}

std::optional<uint64_t> FreeBytesOf(const std::wstring& folder) {
  ULARGE_INTEGER available;
  if (folder.empty() || !GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return {};
  return available.QuadPart;
}

// The entries in the search's order, read in large blocks through the
// folder's handle; false, nothing offered, when the folder cannot be read
// that way.
bool ScanInBlocks(const std::wstring& folder, bool showHidden,
                  const std::function<void(const FolderItem& item)>& visit, std::optional<uint64_t>* freeBytes) {
  HANDLE handle = CreateFileW((folder + L"\\").c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  struct Closer {
    HANDLE handle;
    ~Closer() { CloseHandle(handle); }
  } closer{handle};
  // The entries hold 64-bit fields: the block is aligned for them.
  std::unique_ptr<LONGLONG[]> block(new LONGLONG[kFolderBlock / sizeof(LONGLONG)]);
  FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(handle, kind, block.get(), kFolderBlock)) {
    kind = FileFullDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(block.get());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      FolderItem item;
      item.name = std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      item.attributes = entry->FileAttributes;
      item.lastWrite = AsFileTime(entry->LastWriteTime);
      item.size = static_cast<uint64_t>(entry->EndOfFile.QuadPart);
      Offer(item, showHidden, visit);
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  // A folder whose first block could not be read at all is searched by name.
  if (kind != FileFullDirectoryInfo && GetLastError() != ERROR_NO_MORE_FILES) return false;
  if (freeBytes != nullptr) {
    *freeBytes = FreeBytesOf(handle);
    if (!*freeBytes) *freeBytes = FreeBytesOf(folder);
  }
  return true;
}

}  // namespace

void ForEachFolderItem(const std::wstring& folder, bool showHidden,
                       const std::function<void(const FolderItem& item)>& visit, std::optional<uint64_t>* freeBytes) {
  std::wstring path = folder;
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  if (ScanInBlocks(path, showHidden, visit, freeBytes)) return;
  if (freeBytes != nullptr) *freeBytes = FreeBytesOf(folder);
  for (DirectoryIterator found(path + L"\\*"); !found.IsEnd(); found.Next()) {
    const WIN32_FIND_DATAW& data = found.GetFindData();
    FolderItem item;
    item.name = data.cFileName;
    item.attributes = data.dwFileAttributes;
    item.lastWrite = data.ftLastWriteTime;
    item.size = found.GetSize();
    Offer(item, showHidden, visit);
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
