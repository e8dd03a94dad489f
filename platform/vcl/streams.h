// Byte streams of the class library: the abstract stream, the stream over
// a Windows file handle, the file stream with its open modes, and the
// memory stream.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  VCL_CLASS(TStream, TObject)
 public:
  // Read and Write move at most Count bytes and answer how many they moved.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  int64_t Size();
  // All or nothing: EReadError "Stream read error", EWriteError "Stream
  // write error" when fewer bytes move.
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  void WriteString(const std::string& bytes) { WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size())); }
  // Copies Count bytes from Source (0: all of Source from its start).
  int64_t CopyFrom(TStream& source, int64_t count);
};

class THandleStream : public TStream {
  VCL_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(HANDLE handle) : handle_(handle) {}
  HANDLE Handle() const { return handle_; }
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

 protected:
  HANDLE handle_;
};

// Open modes: fmCreate, or one of the access modes combined with one of
// the share modes.
constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TFileStream : public THandleStream {
  VCL_CLASS(TFileStream, THandleStream)
 public:
  // fmCreate creates the file (or empties an existing one); the other modes
  // open an existing file. Failures raise EFCreateError 'Cannot create file
  // "NAME". REASON' or EFOpenError 'Cannot open file "NAME". REASON' with the
  // system's error code.
  TFileStream(const std::wstring& fileName, uint16_t mode);
  ~TFileStream() override;
  const std::wstring& FileName() const { return fileName_; }

 protected:
  // For derived streams that open the handle themselves.
  TFileStream(const std::wstring& fileName, HANDLE handle);
  // Opens as the constructor does; raises the same errors.
  static HANDLE OpenFileHandle(const std::wstring& fileName, uint16_t mode);

 private:
  std::wstring fileName_;
};

[[noreturn]] void RaiseFileCreateError(const std::wstring& fileName, DWORD errorCode);
[[noreturn]] void RaiseFileOpenError(const std::wstring& fileName, DWORD errorCode);

class TMemoryStream : public TStream {
  VCL_CLASS(TMemoryStream, TStream)
 public:
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  const uint8_t* Memory() const { return data_.data(); }
  uint8_t* Memory() { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::string AsString() const { return std::string(data_.begin(), data_.end()); }
  void Clear();
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const std::wstring& fileName);
  void SaveToFile(const std::wstring& fileName);

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};
