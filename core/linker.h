// The linkers between a package object and its file. Behind the summary a
// package holds the name map (text and flags of every name), the import map
// (objects of other packages it refers to), the export map (its own
// objects, each with the place of its data) and the exports' data.
//
// Object references in the maps: 0 is none, N > 0 the export N - 1, N < 0
// the import -N - 1.
#pragma once

#include <memory>

#include "core/package_summary.h"

struct FObjectImport {
  FName ClassPackage;
  FName ClassName;
  INT PackageIndex = 0;
  FName ObjectName;
};

struct FObjectExport {
  INT ClassIndex = 0;
  INT SuperIndex = 0;
  INT PackageIndex = 0;
  FName ObjectName;
  DWORD ObjectFlags = 0;
  INT SerialSize = 0;
  INT SerialOffset = 0;
};

class CORE_API ULinker {
 public:
  virtual ~ULinker() = default;

  UObject* LinkerRoot = nullptr;
  FPackageFileSummary Summary;
  TArray<FName> NameMap;
  TArray<FObjectImport> ImportMap;
  TArray<FObjectExport> ExportMap;
  FString Filename;

  // The name of an export's class: Class for an export whose class index is
  // 0, else the name of the import or export it refers to.
  FName GetExportClassName(INT ExportIndex) const;
  // True when the package holds script code: an export of class Class or
  // Function.
  UBOOL LinksToCode() const;
};

// Opens a package file and reads its summary, names, imports and exports.
// Its constructor throws FThrownError; from outside this module use
// UObject::GetPackageLinker, which catches and keeps the loader in the
// object system's loader list until it is deleted.
class CORE_API ULinkerLoad : public ULinker, public FArchive {
 public:
  ULinkerLoad(UObject* InRoot, const TCHAR* InFilename, DWORD InLoadFlags);
  ~ULinkerLoad() override;

  void Serialize(void* Data, INT Length) override { Loader->Serialize(Data, Length); }
  INT Tell() override { return Loader->Tell(); }
  INT TotalSize() override { return Loader->TotalSize(); }
  void Seek(INT Position) override { Loader->Seek(Position); }
  // A name index of the package: outside the name map it is fatal.
  FArchive& operator<<(FName& Name) override;
  using FArchive::operator<<;

  DWORD LoadFlags = 0;

 private:
  UBOOL LoaderFailed();
  [[noreturn]] void FailBinaryFormat();
  void CheckTable(INT Count, INT Offset);

  std::unique_ptr<FArchive> Loader;
};

// Writes a package file: the summary gets the game's tag, the version word
// and the root package's flags. Its constructor throws FThrownError.
class CORE_API ULinkerSave : public ULinker, public FArchive {
 public:
  ULinkerSave(UObject* InRoot, const TCHAR* InFilename);
  ~ULinkerSave() override;

  void Serialize(void* Data, INT Length) override { Saver->Serialize(Data, Length); }
  INT Tell() override { return Saver->Tell(); }
  INT TotalSize() override { return Saver->TotalSize(); }
  void Seek(INT Position) override { Saver->Seek(Position); }
  UBOOL Close() override;
  // Names are written as their index in the name map.
  FArchive& operator<<(FName& Name) override;
  using FArchive::operator<<;

  // The index of each name in the name map, by name index.
  TArray<INT> NameIndices;

 private:
  std::unique_ptr<FArchive> Saver;
};
