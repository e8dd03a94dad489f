// MirvFile, the file object over a Windows file handle, and the attribute
// queries that need no open handle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Oxlet {

// Open modes of MirvFile::Open.
enum MirvFileMode : int {
  MirvFileRead = 0,            // read an existing file
  MirvFileWrite = 1,           // write, replacing an existing file
  MirvFileReadWrite = 2,       // read and write, creating a missing file
  MirvFileInvalid = 3,         // no access: the open fails
  MirvFileWriteExisting = 4,   // write, creating a missing file, keeping content
};

class MirvFile {
 public:
  MirvFile();
  // Opens at once; check IsOpen for the result.
  MirvFile(const std::wstring& path, int mode, bool exclusive);
  virtual ~MirvFile();
  MirvFile(const MirvFile&) = delete;
  MirvFile& operator=(const MirvFile&) = delete;

  // Stores the full path (also when the open fails), then opens as the mode
  // says. Not exclusive: shared for reading; exclusive: not shared at all.
  virtual bool Open(const std::wstring& path, int mode, bool exclusive);
  // Bytes read or written; 0 for a count of 0 or a failure.
  virtual uint32_t Read(void* buffer, uint32_t count);
  virtual uint32_t Write(const void* buffer, uint32_t count);
  // Position, size and seeks answer -1 when the system reports failure.
  virtual int64_t GetPosition();
  virtual int64_t GetSize();
  // origin: FILE_BEGIN (0), FILE_CURRENT (1), FILE_END (2).
  virtual int64_t Seek(int64_t distance, int origin);
  // Closes the handle and forgets the stored path.
  virtual void Close();
  virtual bool Flush();

  // Moves to the length and truncates or extends the file there.
  bool SetLength(int64_t length);
  bool IsOpen() const { return open_; }
  HANDLE GetHandle() const { return handle_; }
  // The last component of the stored full path, and the whole path.
  void GetFileName(std::wstring& destination) const;
  void GetFullPath(std::wstring& destination) const;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring fullPath_;
  size_t fileNameStart_ = 0;
  bool open_ = false;
};

// Size from the path's attributes without opening it; -1 when they cannot
// be read.
int64_t GetPathFileSize(const std::wstring& path);

// True for a readable file or folder that is not marked offline.
bool FileExists(const std::wstring& path);

// The rule of FileExists on an attribute word as GetFileAttributesW gives it.
bool AttributesMeanPresent(DWORD attributes);

}  // namespace Oxlet
