/*
 * Moves bytes between callers and either a Windows file handle or a growing memory buffer. Read
 * and Write may move fewer bytes than asked; ReadBuffer, WriteBuffer and CopyFrom build on them
 * and throw on a shortfall. A file stream gets its handle from OpenFileHandle, which turns a
 * failed open into an exception, and closes it in its destructor. The memory stream loads and
 * saves through the checked calls.
 */
#include "vcl/streams.h"

#include <algorithm>
#include <cstring>

#include "vcl/exceptions.h"

// Found by seeking to the end, so the old position is saved first and restored afterwards.
int64_t TStream::Size() {
  int64_t position = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// Works in blocks of up to 64 KB: 150000 bytes go as 65536, 65536 and 18928. A short block throws,
// with the earlier blocks already written.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  int64_t done = 0;
  std::vector<uint8_t> buffer(65536);
  while (done < count) {
    int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count - done, static_cast<int64_t>(buffer.size())));
    source.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    done += chunk;
  }
  return done;
}

// A failure, the end of the file and a count below 1 all give 0. The count check also keeps a
// negative number from becoming a huge DWORD.
int32_t THandleStream::Read(void* buffer, int32_t count) {
  DWORD read = 0;
  if (count <= 0 || !ReadFile(handle_, buffer, static_cast<DWORD>(count), &read, nullptr)) return 0;
  return static_cast<int32_t>(read);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
  DWORD written = 0;
  if (count <= 0 || !WriteFile(handle_, buffer, static_cast<DWORD>(count), &written, nullptr)) return 0;
  return static_cast<int32_t>(written);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER result;
  DWORD method = origin == soBeginning ? FILE_BEGIN : origin == soCurrent ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(handle_, distance, &result, method)) return -1;
  return result.QuadPart;
}

void THandleStream::SetSize(int64_t size) {
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer must move first.
  Seek(size, soBeginning);
  if (!SetEndOfFile(handle_)) throw EStreamError(SysErrorMessage(GetLastError()));
}

namespace {

// The modes name what others are denied, the result what they may still do: fmShareDenyWrite gives
// FILE_SHARE_READ.
DWORD ShareFlags(uint16_t mode) {
  switch (mode & 0x00F0) {
    case fmShareExclusive:
      return 0;
    case fmShareDenyWrite:
      return FILE_SHARE_READ;
    case fmShareDenyRead:
      return FILE_SHARE_WRITE;
    case fmShareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

DWORD AccessFlags(uint16_t mode) {
  switch (mode & 0x0003) {
    case fmOpenWrite:
      return GENERIC_WRITE;
    case fmOpenReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return GENERIC_READ;
  }
}

}  // namespace

HANDLE TFileStream::OpenFileHandle(const std::wstring& fileName, uint16_t mode) {
  // Compared whole, before any masking, because 0xFFFF also has the access and share bits set.
  // Share mode 0 keeps other openers out until the handle is closed.
  if (mode == fmCreate) {
    HANDLE handle = CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseFileCreateError(fileName, GetLastError());
    return handle;
  }
  HANDLE handle = CreateFileW(fileName.c_str(), AccessFlags(mode), ShareFlags(mode), nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseFileOpenError(fileName, GetLastError());
  return handle;
}

void RaiseFileCreateError(const std::wstring& fileName, DWORD errorCode) {
  throw EFCreateError(L"Cannot create file \"" + fileName + L"\". " + SysErrorMessage(errorCode), errorCode);
}

void RaiseFileOpenError(const std::wstring& fileName, DWORD errorCode) {
  throw EFOpenError(L"Cannot open file \"" + fileName + L"\". " + SysErrorMessage(errorCode), errorCode);
}

// If the open throws here, no stream exists yet and the destructor does not run.
TFileStream::TFileStream(const std::wstring& fileName, uint16_t mode)
    : THandleStream(OpenFileHandle(fileName, mode)), fileName_(fileName) {}

TFileStream::TFileStream(const std::wstring& fileName, HANDLE handle) : THandleStream(handle), fileName_(fileName) {}

TFileStream::~TFileStream() {
  if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || position_ >= static_cast<int64_t>(data_.size())) return 0;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - position_));
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  // Seek may leave the position past the end; the gap then fills with zeros. With 4 bytes held and
  // the position at 10, writing 3 bytes makes the size 13.
  if (position_ + count > static_cast<int64_t>(data_.size())) data_.resize(static_cast<size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : static_cast<int64_t>(data_.size());
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  if (position_ > static_cast<int64_t>(data_.size())) position_ = static_cast<int64_t>(data_.size());
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  int64_t size = stream.Size();
  SetSize(size);
  if (size > 0) stream.ReadBuffer(data_.data(), static_cast<int32_t>(size));
  position_ = 0;
}

// Writes the whole buffer whatever position_ is, at the target's current position.
void TMemoryStream::SaveToStream(TStream& stream) {
  if (!data_.empty()) stream.WriteBuffer(data_.data(), static_cast<int32_t>(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::wstring& fileName) {
  // Writers are denied while the file is open, so the size measured by LoadFromStream still holds
  // when the bytes are read.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::wstring& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}
