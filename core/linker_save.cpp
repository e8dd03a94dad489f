/*
 * Prepares the summary of a new package file and turns names into compact indexes. The constructor
 * only fills the summary in memory and leaves the maps empty; NameIndices must be filled before
 * the first name is written, or that write throws.
 */
#include "core/linker.h"

ULinkerSave::ULinkerSave(UObject* InRoot, const TCHAR* InFilename) {
  guard(ULinkerSave::ULinkerSave);
  LinkerRoot = InRoot;
  Filename = InFilename;
  Saver.reset(GFileManager->CreateFileWriter(InFilename, 0, GNull));
  if (!Saver) appThrowf(LocalizeError(TEXT("OpenFailed")), InFilename);
  ArIsSaving = 1;
  Summary.Tag = PackageFileTag;
  Summary.SetFileVersions(PACKAGE_FILE_VERSION, PACKAGE_FILE_VERSION_LICENSEE);
  UPackage* Package = Cast<UPackage>(InRoot);
  Summary.PackageFlags = Package ? Package->PackageFlags : 0;
  unguard;
}

ULinkerSave::~ULinkerSave() = default;

UBOOL ULinkerSave::Close() { return Saver->Close() && !ArIsError; }

FArchive& ULinkerSave::operator<<(FName& Name) {
  guard(ULinkerSave<<FName);
  // A negative entry marks a name that has no place in the map.
  if (!NameIndices.IsValidIndex(Name.GetIndex()) || NameIndices(Name.GetIndex()) < 0)
    appThrowf(TEXT("Name '%s' is not in the name map of %s"), *Name, *Filename);
  FCompactIndex Index{NameIndices(Name.GetIndex())};
  return *this << Index;
  unguard;
}
