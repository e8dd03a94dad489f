/*
 * Wraps one Windows file handle with its full path. Open releases the former file, stores the new
 * path, translates the mode into access and creation flags and keeps the handle only on success.
 * Reads, writes and seeks then share the handle's single file position, so their order matters.
 */
#include "foundation/mirv_file.h"

#include <vector>

namespace Oxlet {

namespace {

struct ModeFlags {
  DWORD access;
  DWORD creation;
};

bool FlagsForMode(int mode, ModeFlags& flags) {
  switch (mode) {
    case MirvFileRead:
      flags = {GENERIC_READ, OPEN_EXISTING};
      return true;
    case MirvFileWrite:
      flags = {GENERIC_WRITE, CREATE_ALWAYS};
      return true;
    case MirvFileReadWrite:
      flags = {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS};
      return true;
    case MirvFileWriteExisting:
      flags = {GENERIC_WRITE, OPEN_ALWAYS};
      return true;
    default:
      return false;
  }
}

std::wstring FullPathOf(const std::wstring& path) {
  // The first call returns the size with the terminating null, the second the length without it.
  // For an 8-character full path that is 9, a buffer of 10, then 8. If the result no longer fits,
  // the path is returned as given.
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::vector<wchar_t> buffer(size + 1);
  DWORD written = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (written == 0 || written >= buffer.size()) return path;
  return std::wstring(buffer.data(), written);
}

size_t FileNameStart(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  // For "C:\Log\a.log" the last separator is at 6, so the name starts at 7; without a separator
  // the whole path is the name.
  return slash == std::wstring::npos ? 0 : slash + 1;
}

}  // namespace

MirvFile::MirvFile() = default;

MirvFile::MirvFile(const std::wstring& path, int mode, bool exclusive) { Open(path, mode, exclusive); }

MirvFile::~MirvFile() {
  if (handle_ != INVALID_HANDLE_VALUE && open_) CloseHandle(handle_);
}

bool MirvFile::Open(const std::wstring& path, int mode, bool exclusive) {
  // This must come before the path is stored, because Close clears it.
  Close();
  fullPath_ = FullPathOf(path);
  fileNameStart_ = FileNameStart(fullPath_);
  ModeFlags flags{};
  if (!FlagsForMode(mode, flags)) return false;
  // Even without exclusive, others may open the file only for reading; a second writer is refused
  // while this handle is open.
  DWORD share = exclusive ? 0 : FILE_SHARE_READ;
  HANDLE handle = CreateFileW(fullPath_.c_str(), flags.access, share, nullptr, flags.creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  handle_ = handle;
  open_ = true;
  return true;
}

uint32_t MirvFile::Read(void* buffer, uint32_t count) {
  if (count == 0) return 0;
  DWORD done = 0;
  if (!ReadFile(handle_, buffer, count, &done, nullptr)) return 0;
  // Near the end of the file this can be less than count, and at the end it is 0, the same value
  // as for a failure.
  return done;
}

uint32_t MirvFile::Write(const void* buffer, uint32_t count) {
  if (count == 0) return 0;
  DWORD done = 0;
  if (!WriteFile(handle_, buffer, count, &done, nullptr)) return 0;
  return done;
}

int64_t MirvFile::GetPosition() { return Seek(0, FILE_CURRENT); }

int64_t MirvFile::GetSize() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size)) return -1;
  return size.QuadPart;
}

int64_t MirvFile::Seek(int64_t distance, int origin) {
  LARGE_INTEGER move{};
  move.QuadPart = distance;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(handle_, move, &position, static_cast<DWORD>(origin))) return -1;
  return position.QuadPart;
}

void MirvFile::Close() {
  if (open_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  open_ = false;
  fullPath_.clear();
  fileNameStart_ = 0;
}

bool MirvFile::Flush() { return FlushFileBuffers(handle_) != 0; }

bool MirvFile::SetLength(int64_t length) {
  // The system cuts or extends at the current position, hence the seek first. The position stays
  // at the new end afterwards.
  if (Seek(length, FILE_BEGIN) != length) return false;
  return SetEndOfFile(handle_) != 0;
}

void MirvFile::GetFileName(std::wstring& destination) const { destination = fullPath_.substr(fileNameStart_); }

void MirvFile::GetFullPath(std::wstring& destination) const { destination = fullPath_; }

int64_t GetPathFileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool AttributesMeanPresent(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_OFFLINE) == 0;
}

bool FileExists(const std::wstring& path) { return AttributesMeanPresent(GetFileAttributesW(path.c_str())); }

}  // namespace Oxlet
