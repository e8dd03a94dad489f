/*
 * Opens a package and reads its tables in order of dependency: the summary gives counts and
 * offsets, and the names come next because imports and exports store names as indexes into them.
 * CheckTable vets each table and seeks to it unless it is empty; after each entry LoaderFailed
 * tells whether the read went wrong, which ends in a throw from FailBinaryFormat. Once loaded, the
 * maps answer questions about the exports' classes.
 */
#include "core/linker.h"

ULinkerLoad::ULinkerLoad(UObject* InRoot, const TCHAR* InFilename, DWORD InLoadFlags) {
  guard(ULinkerLoad::ULinkerLoad);
  LinkerRoot = InRoot;
  Filename = InFilename;
  LoadFlags = InLoadFlags;
  Loader.reset(GFileManager->CreateFileReader(InFilename, 0, GNull));
  if (!Loader) appThrowf(LocalizeError(TEXT("OpenFailed")), InFilename);
  ArIsLoading = 1;

  guard(LoadSummary);
  *this << Summary;
  unguard;

  guard(CheckTag);
  if (!Summary.HasKnownTag() || LoaderFailed()) FailBinaryFormat();
  unguard;

  guard(CheckVersion);
  if (Summary.GetFileVersion() < PackageFileMinVersion) appThrowf(LocalizeError(TEXT("OldVersion")), InFilename);
  ArVer = Summary.GetFileVersion();
  ArLicenseeVer = Summary.GetFileVersionLicensee();
  if (UPackage* Package = Cast<UPackage>(InRoot)) Package->PackageFlags = Summary.PackageFlags;
  unguard;

  guard(LoadNames);
  CheckTable(Summary.NameCount, Summary.NameOffset);
  for (INT i = 0; i < Summary.NameCount; i++) {
    FString Text;
    DWORD Flags = 0;
    *this << Text << Flags;
    if (LoaderFailed()) FailBinaryFormat();
    FName Name(*Text);
    Name.SetFlags(Flags & RF_LoadContextFlags);
    NameMap.AddItem(Name);
  }
  unguard;

  guard(LoadImportMap);
  CheckTable(Summary.ImportCount, Summary.ImportOffset);
  for (INT i = 0; i < Summary.ImportCount; i++) {
    FObjectImport& Import = ImportMap(ImportMap.Add());
    *this << Import.ClassPackage << Import.ClassName << Import.PackageIndex << Import.ObjectName;
    if (LoaderFailed()) FailBinaryFormat();
  }
  unguard;

  guard(LoadExportMap);
  CheckTable(Summary.ExportCount, Summary.ExportOffset);
  for (INT i = 0; i < Summary.ExportCount; i++) {
    FObjectExport& Export = ExportMap(ExportMap.Add());
    *this << AR_INDEX(Export.ClassIndex) << AR_INDEX(Export.SuperIndex) << Export.PackageIndex << Export.ObjectName;
    *this << Export.ObjectFlags << AR_INDEX(Export.SerialSize);
    // An export without data has no offset in the file; reading one anyway would shift every later
    // field. Its offset stays 0 and passes the range test below.
    if (Export.SerialSize > 0) *this << AR_INDEX(Export.SerialOffset);
    // The size is compared with the bytes left instead of being added to the offset, which could
    // overflow: in a 1000-byte file, offset 900 allows a size of 100 but not 101.
    if (LoaderFailed() || Export.SerialSize < 0 || Export.SerialOffset < 0 ||
        Export.SerialSize > TotalSize() - Export.SerialOffset)
      FailBinaryFormat();
  }
  unguard;

  unguard;
}

ULinkerLoad::~ULinkerLoad() { UObject::GetLoaderList().RemoveItem(this); }

FName ULinker::GetExportClassName(INT ExportIndex) const {
  INT ClassIndex = ExportMap(ExportIndex).ClassIndex;
  // For example, class index -3 means import 2 and 3 means export 2; an index outside its map
  // gives None.
  if (ClassIndex < 0 && ImportMap.IsValidIndex(-ClassIndex - 1)) return ImportMap(-ClassIndex - 1).ObjectName;
  if (ClassIndex > 0 && ExportMap.IsValidIndex(ClassIndex - 1)) return ExportMap(ClassIndex - 1).ObjectName;
  return ClassIndex == 0 ? FName(NAME_Class) : FName(NAME_None);
}

UBOOL ULinker::LinksToCode() const {
  for (INT i = 0; i < ExportMap.Num(); i++) {
    FName ClassName = GetExportClassName(i);
    if (ClassName == NAME_Class || ClassName == NAME_Function) return 1;
  }
  return 0;
}

FArchive& ULinkerLoad::operator<<(FName& Name) {
  guard(ULinkerLoad<<FName);
  FCompactIndex NameIndex;
  *this << NameIndex;
  // A failed read yields None instead of the fatal error below, so that the constructor's loops
  // can report the file as unrecognizable.
  if (LoaderFailed()) {
    Name = NAME_None;
    return *this;
  }
  if (NameIndex.Value < 0 || NameIndex.Value >= NameMap.Num())
    appErrorf(NAME_FriendlyError,
              TEXT("Bad name index %i/%i.  This error is probably due to either your computer overheating, or a "
                   "corrupted installation of your game.  If this error persists, please try re-installing the game."),
              NameIndex.Value, NameMap.Num());
  Name = NameMap(NameIndex.Value);
  return *this;
  unguard;
}

UBOOL ULinkerLoad::LoaderFailed() { return ArIsError || Loader->IsError(); }

void ULinkerLoad::FailBinaryFormat() {
  GWarn->Logf(NAME_Warning, LocalizeError(TEXT("BinaryFormat")), *Filename);
  appThrowf(LocalizeError(TEXT("Aborted")));
}

// A map of Count entries at Offset must lie inside the file: every entry
// takes at least one byte.
void ULinkerLoad::CheckTable(INT Count, INT Offset) {
  // An empty table is accepted whatever its offset, and the read position stays where it was.
  if (Count == 0) return;
  if (Count < 0 || Offset < 0 || Offset > TotalSize() || Count > TotalSize() - Offset) FailBinaryFormat();
  Seek(Offset);
}
