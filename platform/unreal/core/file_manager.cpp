/*
 * Opens files through the Win32 calls, hands them out as archives around a raw handle, and builds
 * whole-file helpers on top of those. An archive tracks its own position and size next to the
 * handle, and a failure sets an error flag that Close reports. The load and save helpers therefore
 * open, serialize, take their result from Close and then delete the archive. Text turns into bytes
 * and back in one pair of conversion functions, so the format of text files is decided there.
 */
#include "unreal/core/file_manager.h"

#include <windows.h>

#include <cstddef>

namespace {

// An open file: its handle, its name for messages, the device that hears
// about failures, the position and the size.
class FArchiveFile : public FArchive {
 public:
  FArchiveFile(HANDLE InHandle, const TCHAR* InFilename, FOutputDevice* InError, INT InPosition, INT InSize)
      : Handle(InHandle), Filename(InFilename), Error(InError), Position(InPosition), Size(InSize) {}
  // Covers archives deleted without a Close; after an earlier Close the handle is already invalid
  // and nothing more is closed.
  ~FArchiveFile() override { Close(); }

  INT Tell() override { return Position; }
  INT TotalSize() override { return Size; }
  void Seek(INT InPosition) override {
    // InPosition is at most 0x7fffffff here, so the failure value 0xffffffff cannot be mistaken
    // for a real position.
    if (InPosition < 0 || SetFilePointer(Handle, InPosition, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
      return Fail(TEXT("SetFilePointer"));
    Position = InPosition;
  }
  UBOOL Close() override {
    if (Handle != INVALID_HANDLE_VALUE && !CloseHandle(Handle)) Fail(TEXT("CloseHandle"));
    Handle = INVALID_HANDLE_VALUE;
    return !ArIsError;
  }

 protected:
  void Fail(const TCHAR* Call) {
    // Only the first failure is logged; the flag set below silences later ones and makes Close
    // return false.
    if (!ArIsError) Error->Logf(TEXT("%s failed at %i/%i: %s"), Call, Position, Size, *Filename);
    ArIsError = 1;
  }

  HANDLE Handle;
  FString Filename;
  // Not owned, and must outlive the archive, since even the destructor can log a failed close.
  FOutputDevice* Error;
  INT Position;
  INT Size;
};

// Reading past the end sets the error flag and yields zeros.
class FArchiveFileReader : public FArchiveFile {
 public:
  FArchiveFileReader(HANDLE InHandle, const TCHAR* InFilename, FOutputDevice* InError, INT InSize)
      : FArchiveFile(InHandle, InFilename, InError, 0, InSize) {
    ArIsLoading = 1;
  }

  void Serialize(void* Data, INT Length) override {
    if (Length <= 0) return;
    DWORD Read = 0;
    // Length is compared with the bytes left rather than added to Position, which could overflow.
    // With Size 10 and Position 8, a request for 4 fails as a whole: nothing is read, all 4 bytes
    // are zeroed and Position stays 8.
    if (ArIsError || Length > Size - Position || !ReadFile(Handle, Data, Length, &Read, nullptr) ||
        static_cast<INT>(Read) != Length) {
      Fail(TEXT("ReadFile"));
      appMemzero(Data, Length);
      return;
    }
    Position += Length;
  }
  void Seek(INT InPosition) override {
    if (InPosition > Size) return Fail(TEXT("Seek"));
    FArchiveFile::Seek(InPosition);
  }
};

class FArchiveFileWriter : public FArchiveFile {
 public:
  FArchiveFileWriter(HANDLE InHandle, const TCHAR* InFilename, FOutputDevice* InError, INT InPosition)
      : FArchiveFile(InHandle, InFilename, InError, InPosition, InPosition) {
    ArIsSaving = 1;
  }

  void Serialize(void* Data, INT Length) override {
    if (ArIsError || Length <= 0) return;
    DWORD Written = 0;
    if (!WriteFile(Handle, Data, Length, &Written, nullptr) || static_cast<INT>(Written) != Length)
      return Fail(TEXT("WriteFile"));
    Position += Length;
    // Size grows only when a write passes the old end: after a seek to 0 in a 100-byte file,
    // writing 4 bytes leaves Size at 100.
    if (Position > Size) Size = Position;
  }
  void Flush() override {
    if (Handle != INVALID_HANDLE_VALUE) FlushFileBuffers(Handle);
  }
};

FFileManagerWindows DefaultFileManager;

}  // namespace

// The Steam slots follow the table of the file manager's functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(FFileManager, SteamClientHelper) == sizeof(void*));
// The two pointers must sit directly after the virtual table pointer; a data member added before
// them stops the build.
static_assert(offsetof(FFileManager, SteamGameServerSession) == 2 * sizeof(void*));
#pragma GCC diagnostic pop

FFileManager* GFileManager = &DefaultFileManager;

FArchive* FFileManagerWindows::CreateFileReader(const TCHAR* Filename, DWORD ReadFlags, FOutputDevice* Error) {
  HANDLE Handle = CreateFileW(Filename, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    if (ReadFlags & FILEREAD_NoFail) appErrorf(TEXT("Failed to read file: %s"), Filename);
    return nullptr;
  }
  LARGE_INTEGER Size;
  // Archive positions are INT, so a file of more than 0x7fffffff bytes is refused with null.
  if (!GetFileSizeEx(Handle, &Size) || Size.QuadPart > 0x7fffffff) {
    CloseHandle(Handle);
    return nullptr;
  }
  return new FArchiveFileReader(Handle, Filename, Error, static_cast<INT>(Size.QuadPart));
}

FArchive* FFileManagerWindows::CreateFileWriter(const TCHAR* Filename, DWORD WriteFlags, FOutputDevice* Error) {
  // Windows refuses to open a read-only file for writing, so the attribute has to go before the
  // open below.
  if (WriteFlags & FILEWRITE_EvenIfReadOnly) SetFileAttributesW(Filename, FILE_ATTRIBUTE_NORMAL);
  // Append wins over NoReplaceExisting when both are set; with neither, an existing file is
  // emptied as it is opened.
  DWORD Disposition = (WriteFlags & FILEWRITE_Append) ? OPEN_ALWAYS
                      : (WriteFlags & FILEWRITE_NoReplaceExisting) ? CREATE_NEW
                                                                    : CREATE_ALWAYS;
  HANDLE Handle = CreateFileW(Filename, GENERIC_WRITE, FILE_SHARE_READ, nullptr, Disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    if (WriteFlags & FILEWRITE_NoFail) appErrorf(TEXT("Failed to create file: %s"), Filename);
    return nullptr;
  }
  INT Position = 0;
  if (WriteFlags & FILEWRITE_Append) Position = static_cast<INT>(SetFilePointer(Handle, 0, nullptr, FILE_END));
  return new FArchiveFileWriter(Handle, Filename, Error, Position);
}

INT FFileManagerWindows::FileSize(const TCHAR* Filename) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExW(Filename, GetFileExInfoStandard, &Data) || (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return INDEX_NONE;
  // Larger sizes are capped: a 5 GB file has a nonzero high part and reports 0x7fffffff.
  if (Data.nFileSizeHigh || Data.nFileSizeLow > 0x7fffffff) return 0x7fffffff;
  return static_cast<INT>(Data.nFileSizeLow);
}

UBOOL FFileManagerWindows::Delete(const TCHAR* Filename, UBOOL RequireExists, UBOOL EvenReadOnly) {
  if (EvenReadOnly) SetFileAttributesW(Filename, FILE_ATTRIBUTE_NORMAL);
  // A missing file counts as deleted unless RequireExists is set; other errors, such as a file in
  // use, still give false.
  return DeleteFileW(Filename) || (!RequireExists && GetLastError() == ERROR_FILE_NOT_FOUND);
}

UBOOL FFileManagerWindows::Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace) {
  // The last argument of CopyFileW means "fail if the target exists", hence the negation.
  return CopyFileW(Src, Dest, !Replace) != 0;
}

UBOOL FFileManagerWindows::Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace) {
  return MoveFileExW(Src, Dest, Replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

UBOOL FFileManagerWindows::MakeDirectory(const TCHAR* Path) {
  // Creates only the last folder of Path; its parents must already exist.
  return CreateDirectoryW(Path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

FString FFileManagerWindows::GetDefaultDirectory() {
  TCHAR Buffer[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, Buffer);
  return FString(Buffer);
}

TArray<FString> FFileManagerWindows::FindFiles(const TCHAR* Pattern, UBOOL Files, UBOOL Directories) {
  TArray<FString> Found;
  WIN32_FIND_DATAW Data;
  HANDLE Find = FindFirstFileW(Pattern, &Data);
  if (Find == INVALID_HANDLE_VALUE) return Found;
  do {
    UBOOL bDirectory = (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    UBOOL bDots = appStrcmp(Data.cFileName, TEXT(".")) == 0 || appStrcmp(Data.cFileName, TEXT("..")) == 0;
    // In a do-while loop continue jumps to the condition, so the search still advances past these
    // entries.
    if (bDirectory && bDots) continue;
    if (bDirectory ? Directories : Files) Found.AddItem(FString(Data.cFileName));
  } while (FindNextFileW(Find, &Data));
  FindClose(Find);
  return Found;
}

namespace {

// The index just past the last separator, or 0 without one: 8 for ..\Maps\Foo.ut2.
INT FileNameStart(const TCHAR* Filename) {
  INT Start = 0;
  for (INT i = 0; Filename[i]; i++)
    if (Filename[i] == '\\' || Filename[i] == '/') Start = i + 1;
  return Start;
}

}  // namespace

FString appFilePath(const TCHAR* Filename) { return FString(FileNameStart(Filename), Filename); }

FString appFileName(const TCHAR* Filename) { return FString(Filename + FileNameStart(Filename)); }

FString appFileBaseName(const TCHAR* Filename) {
  FString Name = appFileName(Filename);
  INT Dot = Name.InStr(TEXT("."), 1);
  // The last dot counts, so a.b.c becomes a.b; a dot at index 0 starts no extension, so .ini stays
  // whole.
  return Dot > 0 ? Name.Left(Dot) : Name;
}

UBOOL appLoadFileToArray(TArray<BYTE>& Result, const TCHAR* Filename, FFileManager* FileManager) {
  FArchive* Reader = FileManager->CreateFileReader(Filename);
  if (!Reader) return 0;
  // Reached only once the file is open, so a failed open leaves Result as it was, while a failed
  // read leaves it zero-filled and returns false.
  Result.Empty();
  Result.Add(Reader->TotalSize());
  Reader->Serialize(Result.GetData(), Result.Num());
  UBOOL Success = Reader->Close();
  delete Reader;
  return Success;
}

FString appBytesToString(const TArray<BYTE>& Bytes) {
  FString Result;
  if (Bytes.Num() >= 2 && Bytes(0) == 0xff && Bytes(1) == 0xfe) {
    TArray<TCHAR> Chars;
    // The low byte comes first, so 41 00 gives 0x41. The bound on i + 1 drops an odd last byte.
    for (INT i = 2; i + 1 < Bytes.Num(); i += 2) Chars.AddItem(static_cast<TCHAR>(Bytes(i) | (Bytes(i + 1) << 8)));
    return FString(Chars.Num(), Chars.GetData());
  }
  TArray<TCHAR> Chars;
  Chars.Add(Bytes.Num());
  for (INT i = 0; i < Bytes.Num(); i++) Chars(i) = appFromAnsiChar(static_cast<ANSICHAR>(Bytes(i)));
  return FString(Chars.Num(), Chars.GetData());
}

TArray<BYTE> appStringToBytes(const FString& String) {
  TArray<BYTE> Bytes;
  UBOOL bWide = 0;
  for (INT i = 0; i < String.Len(); i++)
    if (String[i] > 0xff) bWide = 1;
  // A single character above 0xff makes the whole text 16-bit: 0x41 followed by 0x20ac becomes FF
  // FE 41 00 AC 20.
  if (bWide) {
    Bytes.AddItem(0xff);
    Bytes.AddItem(0xfe);
    for (INT i = 0; i < String.Len(); i++) {
      Bytes.AddItem(static_cast<BYTE>(String[i] & 0xff));
      Bytes.AddItem(static_cast<BYTE>(String[i] >> 8));
    }
  } else {
    for (INT i = 0; i < String.Len(); i++) Bytes.AddItem(static_cast<BYTE>(String[i]));
  }
  return Bytes;
}

UBOOL appLoadFileToString(FString& Result, const TCHAR* Filename, FFileManager* FileManager) {
  TArray<BYTE> Bytes;
  if (!appLoadFileToArray(Bytes, Filename, FileManager)) return 0;
  Result = appBytesToString(Bytes);
  return 1;
}

UBOOL appSaveStringToFile(const FString& String, const TCHAR* Filename, FFileManager* FileManager) {
  FArchive* Writer = FileManager->CreateFileWriter(Filename);
  if (!Writer) return 0;
  TArray<BYTE> Bytes = appStringToBytes(String);
  Writer->Serialize(Bytes.GetData(), Bytes.Num());
  UBOOL Success = Writer->Close();
  delete Writer;
  return Success;
}
