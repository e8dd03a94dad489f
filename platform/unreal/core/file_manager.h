// The file manager: every file the engine opens, by path relative to the
// current folder (backslashes as separators).
#pragma once

#include "unreal/core/archive.h"
#include "unreal/core/output_devices.h"

enum EFileWrite : DWORD {
  FILEWRITE_NoFail = 0x01,
  FILEWRITE_NoReplaceExisting = 0x02,
  FILEWRITE_EvenIfReadOnly = 0x04,
  FILEWRITE_Append = 0x10,
};

enum EFileRead : DWORD {
  FILEREAD_NoFail = 0x01,
};

// The process's Steam objects; the engine module defines them.
class FSteamClientHelper;
class FSteamGameServerSession;

class CORE_API FFileManager {
 public:
  virtual ~FFileManager() = default;
  // Null when the file cannot be opened; the archive is the caller's.
  virtual FArchive* CreateFileReader(const TCHAR* Filename, DWORD ReadFlags = 0, FOutputDevice* Error = GNull) = 0;
  virtual FArchive* CreateFileWriter(const TCHAR* Filename, DWORD WriteFlags = 0, FOutputDevice* Error = GNull) = 0;
  // The size in bytes; below 0 when the file does not exist.
  virtual INT FileSize(const TCHAR* Filename) = 0;
  virtual UBOOL Delete(const TCHAR* Filename, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0) = 0;
  virtual UBOOL Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1) = 0;
  virtual UBOOL Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1) = 0;
  virtual UBOOL MakeDirectory(const TCHAR* Path) = 0;
  virtual FString GetDefaultDirectory() = 0;
  // The names (without their folder) of the files, or the folders, that a
  // wildcard pattern such as "..\\Maps\\*.ut2" matches.
  virtual TArray<FString> FindFiles(const TCHAR* Pattern, UBOOL Files, UBOOL Directories) = 0;

  // The client side of Steam, built by the launcher; null when Steam is
  // absent.
  FSteamClientHelper* SteamClientHelper = nullptr;
  // The game server's Steam listing, made at the first listen; null before.
  FSteamGameServerSession* SteamGameServerSession = nullptr;
};

// The file manager over the Windows file functions.
class CORE_API FFileManagerWindows : public FFileManager {
 public:
  FArchive* CreateFileReader(const TCHAR* Filename, DWORD ReadFlags = 0, FOutputDevice* Error = GNull) override;
  FArchive* CreateFileWriter(const TCHAR* Filename, DWORD WriteFlags = 0, FOutputDevice* Error = GNull) override;
  INT FileSize(const TCHAR* Filename) override;
  UBOOL Delete(const TCHAR* Filename, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0) override;
  UBOOL Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1) override;
  UBOOL Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1) override;
  UBOOL MakeDirectory(const TCHAR* Path) override;
  FString GetDefaultDirectory() override;
  TArray<FString> FindFiles(const TCHAR* Pattern, UBOOL Files, UBOOL Directories) override;
};

CORE_API extern FFileManager* GFileManager;

CORE_API UBOOL appLoadFileToArray(TArray<BYTE>& Result, const TCHAR* Filename, FFileManager* FileManager = GFileManager);
// Text files are 16-bit with a byte-order mark (FF FE), or 8-bit text in
// which each byte is one character.
CORE_API UBOOL appLoadFileToString(FString& Result, const TCHAR* Filename, FFileManager* FileManager = GFileManager);
// 8-bit when every character fits, else 16-bit with a byte-order mark.
CORE_API UBOOL appSaveStringToFile(const FString& String, const TCHAR* Filename, FFileManager* FileManager = GFileManager);

// Parts of a path ("..\\Maps\\Foo.ut2"): its folder with the separator
// ("..\\Maps\\"), its file name ("Foo.ut2") and the name without extension
// ("Foo"). Both \\ and / separate.
CORE_API FString appFilePath(const TCHAR* Filename);
CORE_API FString appFileName(const TCHAR* Filename);
CORE_API FString appFileBaseName(const TCHAR* Filename);

// The text of a file as appLoadFileToString reads it.
CORE_API FString appBytesToString(const TArray<BYTE>& Bytes);
// The bytes appSaveStringToFile writes.
CORE_API TArray<BYTE> appStringToBytes(const FString& String);
