// The summary at the start of every package file: the game's tag, the
// version word (package file version in the low half, licensee version in
// the high half), the package flags and where the maps lie.
#pragma once

#include "unreal/core.h"

// The tag of the packages this game writes.
const DWORD PackageFileTag = 0x9E2A83C2;
// The platform's earlier tag; such packages still load.
const DWORD LegacyPackageFileTag = 0x9E2A83C1;
// Set in packages saved while Official.ini asks for it.
const DWORD PackageFlagOfficial = 0x20;
// Packages of older file versions carry no GUID and are not read.
const INT PackageFileMinVersion = 68;

struct FGenerationInfo {
  INT ExportCount = 0;
  INT NameCount = 0;
  friend FArchive& operator<<(FArchive& Ar, FGenerationInfo& Info) { return Ar << Info.ExportCount << Info.NameCount; }
};

struct CORE_API FPackageFileSummary {
  DWORD Tag = 0;
  INT FileVersion = 0;
  DWORD PackageFlags = 0;
  INT NameCount = 0, NameOffset = 0;
  INT ExportCount = 0, ExportOffset = 0;
  INT ImportCount = 0, ImportOffset = 0;
  FGuid Guid;
  TArray<FGenerationInfo> Generations;

  UBOOL HasKnownTag() const { return Tag == PackageFileTag || Tag == LegacyPackageFileTag; }
  INT GetFileVersion() const { return FileVersion & 0xffff; }
  INT GetFileVersionLicensee() const { return (FileVersion >> 16) & 0xffff; }
  // Version alone, or with Licensee in the high half while the system
  // object's licensee flag is set.
  void SetFileVersions(INT Version, INT Licensee);

  // Reads or writes the tag first; with any other tag than the two known
  // ones nothing more is read.
  friend CORE_API FArchive& operator<<(FArchive& Ar, FPackageFileSummary& Summary);
};

// Reads the summary of a file; false when the file cannot be opened. The
// tag tells whether the rest was read: it is 0 when the file ends inside
// the summary. ReadTag, when given, receives the tag as the file holds it
// (also for a file that ends inside its summary; 0 when it has no tag).
CORE_API UBOOL appReadPackageFileSummary(const TCHAR* Filename, FPackageFileSummary& Summary, DWORD* ReadTag = nullptr);
