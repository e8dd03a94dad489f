/*
 * Saves the objects of one package into a temporary file and moves it over the target once it is
 * complete. FPackageLayout first gathers exports, imports and names; WritePackage then writes a
 * provisional summary, the names, the imports, the object data and the export map. The layout must
 * be finished before writing starts, because the file refers to objects and names by their place
 * in its lists.
 */
#include "core/linker.h"

namespace {

// Collects the names an object writes.
class FNameCollector : public FArchive {
 public:
  // Poses as a saving archive, so that Serialize takes its writing path while only the names are
  // kept.
  explicit FNameCollector(TArray<FName>& InNames) : Names(InNames) { ArIsSaving = 1; }
  FArchive& operator<<(FName& Name) override {
    Names.AddUniqueItem(Name);
    return *this;
  }
  using FArchive::operator<<;

 private:
  TArray<FName>& Names;
};

// What a package file holds: its objects, the objects of other packages
// they refer to and every name written.
class FPackageLayout {
 public:
  // The order matters: the imports are the classes of the exports, and the names come from both
  // lists. Each export is serialized here once without a file, just to learn its names.
  FPackageLayout(UObject* InOuter, UObject* Base, DWORD TopLevelFlags) : Outer(InOuter) {
    for (TObjectIterator<UObject> It; It; ++It)
      if (It->IsIn(Outer) && (*It == Base || (It->GetFlags() & TopLevelFlags))) AddExport(*It);
    for (UObject* Export : Exports) AddImport(Export->GetClass());
    for (const FObjectImport& Import : ImportMap) {
      Names.AddUniqueItem(Import.ClassPackage);
      Names.AddUniqueItem(Import.ClassName);
      Names.AddUniqueItem(Import.ObjectName);
    }
    FNameCollector Collector(Names);
    for (UObject* Export : Exports) {
      Names.AddUniqueItem(Export->GetFName());
      Export->Serialize(Collector);
    }
  }

  // 0 for the package itself or none, N + 1 for export N, -N - 1 for import N.
  INT Reference(UObject* Object) const {
    if (!Object || Object == Outer) return 0;
    INT Index = Exports.FindItemIndex(Object);
    if (Index != INDEX_NONE) return Index + 1;
    Index = Imported.FindItemIndex(Object);
    // Export 0 gives 1 and import 0 gives -1, which leaves 0 free. An object in neither list also
    // gives 0.
    return Index != INDEX_NONE ? -Index - 1 : 0;
  }

  UObject* Outer;
  TArray<UObject*> Exports;
  // Runs parallel to ImportMap, so an index found here is also the place in the import table.
  TArray<UObject*> Imported;
  TArray<FObjectImport> ImportMap;
  TArray<FName> Names;

 private:
  void AddExport(UObject* Object) {
    if (Exports.FindItemIndex(Object) != INDEX_NONE) return;
    // The outer goes in first and is pulled in even when it fails the flag test, so that the
    // object's package index has an export to point to.
    if (Object->GetOuter() != Outer) AddExport(Object->GetOuter());
    Exports.AddItem(Object);
  }
  // An import of Object and of the package chain it lives in.
  void AddImport(UObject* Object) {
    if (!Object || Object->IsIn(Outer) || Object == Outer || Imported.FindItemIndex(Object) != INDEX_NONE) return;
    // Reference below finds the outer only if it was imported before. For a first class that lies
    // directly in Core, Core becomes import 0 with package index 0, and the class becomes import 1
    // with package index -1.
    if (Object->GetOuter()) AddImport(Object->GetOuter());
    FObjectImport Import;
    Import.ClassPackage = NAME_Core;
    Import.ClassName = Object->GetClass()->GetFName();
    Import.ObjectName = Object->GetFName();
    Import.PackageIndex = Reference(Object->GetOuter());
    Imported.AddItem(Object);
    ImportMap.AddItem(Import);
  }
};

void WritePackage(ULinkerSave& Linker, FPackageLayout& Layout, UPackage* Package, ULinkerLoad* Conform) {
  guard(WritePackage);
  FPackageFileSummary& Summary = Linker.Summary;
  // A conforming save takes over the GUID and generations of Conform and adds its own generation.
  // Otherwise a package keeps its GUID, and a fresh one is made only when there is no package
  // object.
  Summary.Guid = Conform ? Conform->Summary.Guid : Package ? Package->Guid : appCreateGuid();
  if (Conform) Summary.Generations = Conform->Summary.Generations;
  FGenerationInfo Generation;
  Generation.ExportCount = Layout.Exports.Num();
  Generation.NameCount = Layout.Names.Num();
  Summary.Generations.AddItem(Generation);
  // Holds the place for the final summary. The generations must already be in it: one added later
  // would lengthen the summary, and the rewrite at the end would run into the names.
  Linker << Summary;

  Summary.NameCount = Layout.Names.Num();
  Summary.NameOffset = Linker.Tell();
  Linker.NameIndices.Empty();
  for (INT i = 0; i < Layout.Names.Num(); i++) {
    // NameIndices turns a name's global index into its place in this file, with INDEX_NONE in the
    // gaps. If the first two names have indices 5 and 2, slot 5 holds 0 and slot 2 holds 1.
    FName Name = Layout.Names(i);
    while (Linker.NameIndices.Num() <= Name.GetIndex()) Linker.NameIndices.AddItem(INDEX_NONE);
    Linker.NameIndices(Name.GetIndex()) = i;
    FString Text(*Name);
    DWORD Flags = Name.GetFlags() & RF_LoadContextFlags;
    Linker << Text << Flags;
  }

  Summary.ImportCount = Layout.ImportMap.Num();
  Summary.ImportOffset = Linker.Tell();
  for (FObjectImport& Import : Layout.ImportMap)
    Linker << Import.ClassPackage << Import.ClassName << Import.PackageIndex << Import.ObjectName;

  TArray<FObjectExport> ExportMap;
  for (UObject* Object : Layout.Exports) {
    FObjectExport& Export = ExportMap(ExportMap.Add());
    Export.ClassIndex = Layout.Reference(Object->GetClass());
    Export.PackageIndex = Layout.Reference(Object->GetOuter());
    Export.ObjectName = Object->GetFName();
    Export.ObjectFlags = Object->GetFlags();
    Export.SerialOffset = Linker.Tell();
    Object->Serialize(Linker);
    Export.SerialSize = Linker.Tell() - Export.SerialOffset;
    // An object that wrote nothing has size 0, and the export map then leaves its offset out.
    if (!Export.SerialSize) Export.SerialOffset = 0;
  }

  Summary.ExportCount = ExportMap.Num();
  Summary.ExportOffset = Linker.Tell();
  for (FObjectExport& Export : ExportMap) {
    Linker << AR_INDEX(Export.ClassIndex) << AR_INDEX(Export.SuperIndex) << Export.PackageIndex << Export.ObjectName;
    Linker << Export.ObjectFlags << AR_INDEX(Export.SerialSize);
    if (Export.SerialSize > 0) Linker << AR_INDEX(Export.SerialOffset);
  }

  Linker.Seek(0);
  Linker << Summary;
  unguard;
}

}  // namespace

UBOOL UObject::SavePackage(UObject* InOuter, UObject* Base, DWORD TopLevelFlags, const TCHAR* Filename,
                           FOutputDevice* Error, ULinkerLoad* Conform) {
  guard(UObject::SavePackage);
  UPackage* Package = Cast<UPackage>(InOuter);
  if (Package) {
    Package->PackageFlags |= PKG_AllowDownload;
    UBOOL bOfficial = 0;
    if (GConfig && GConfig->GetBool(TEXT("Packages"), TEXT("SavePackagesAsOfficial"), bOfficial, TEXT("Official.ini")) &&
        bOfficial)
      Package->PackageFlags |= PackageFlagOfficial;
  }

  FString TempFilename = appFilePath(Filename) + TEXT("Save.tmp");
  FString Failure;
  UBOOL bSaved = 0;
  try {
    FPackageLayout Layout(InOuter, Base, TopLevelFlags);
    // The linker lives only inside the try block, so it is gone before its file is moved or
    // deleted below.
    ULinkerSave Linker(InOuter, *TempFilename);
    WritePackage(Linker, Layout, Package, Conform);
    bSaved = Linker.Close();
  } catch (const FThrownError& Thrown) {
    Failure = Thrown.Message;
  } catch (const FFatalError& Fatal) {
    Failure = Fatal.Message;
  }
  // The target is touched only after a complete write, so an error while writing leaves an earlier
  // file as it was.
  if (bSaved) bSaved = GFileManager->Move(Filename, *TempFilename, 1);
  if (!bSaved) {
    GFileManager->Delete(*TempFilename);
    Error->Logf(NAME_Warning, LocalizeError(TEXT("SaveWarning")), Filename, *Failure);
  }
  return bSaved;
  unguard;
}
