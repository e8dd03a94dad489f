/*
 * Decides whether a file on disk is the wanted package and opens a linker for it. GetPackageLinker
 * asks appFindPackageFile, which tries the name as given and then the system object's paths, with
 * CheckGuid judging the candidates that exist. The new linker joins the loader list, which
 * ResetLoaders empties.
 */
#include "core/package_files.h"

UBOOL appCheckPackageFileGUID(const TCHAR* Filename, const FGuid* Guid) {
  guard(appCheckPackageFileGUID);
  FPackageFileSummary Summary;
  if (!Guid || !appReadPackageFileSummary(Filename, Summary)) return 0;
  return Summary.Tag == PackageFileTag && Summary.Guid == *Guid;
  unguard;
}

UBOOL CheckGuid(const TCHAR* Filename, const FGuid* Guid) {
  guard(CheckGuid);
  if (!Guid) return 1;
  INT Length = appStrlen(Filename);
  // The length test keeps the pointer from starting before the name; the comparison ignores case.
  if (Length >= 2 && appStricmp(Filename + Length - 2, TEXT(".U")) == 0) return 1;
  FPackageFileSummary Summary;
  DWORD Tag = 0;
  if (!appReadPackageFileSummary(Filename, Summary, &Tag)) return 1;
  if (Tag != PackageFileTag && Tag != LegacyPackageFileTag) return 1;
  // A known tag whose summary is cut: a damaged candidate, not the package.
  return Summary.HasKnownTag() && Summary.Guid == *Guid;
  unguard;
}

DWORD appPackageFileFlags(const TCHAR* Filename) {
  guard(appPackageFileFlags);
  FPackageFileSummary Summary;
  if (!appReadPackageFileSummary(Filename, Summary) || Summary.Tag != PackageFileTag) return 0;
  return Summary.PackageFlags;
  unguard;
}

UBOOL appFindPackageFile(const TCHAR* In, const FGuid* Guid, FString& Out) {
  guard(appFindPackageFile);
  if (GFileManager->FileSize(In) >= 0 && CheckGuid(In, Guid)) {
    Out = In;
    return 1;
  }
  if (!GSys) return 0;
  for (const FString& Path : GSys->Paths) {
    INT Star = Path.InStr(TEXT("*"));
    if (Star < 0) continue;
    // The name replaces the first star: ..\System\*.u and Core give ..\System\Core.u.
    FString Candidate = Path.Left(Star) + In + Path.Mid(Star + 1);
    if (GFileManager->FileSize(*Candidate) >= 0 && CheckGuid(*Candidate, Guid)) {
      Out = Candidate;
      return 1;
    }
  }
  return 0;
  unguard;
}

ULinkerLoad* UObject::GetPackageLinker(UObject* InOuter, const TCHAR* InFilename, DWORD LoadFlags,
                                       const FGuid* CompatibleGuid) {
  guard(UObject::GetPackageLinker);
  try {
    FString Found;
    if (!appFindPackageFile(InFilename, CompatibleGuid, Found))
      appThrowf(LocalizeError(TEXT("FileNotFound")), InFilename);
    // Without an outer, the package is named after the file found, not after the name asked for.
    UObject* Root = InOuter ? InOuter : CreatePackage(nullptr, *appFileBaseName(*Found));
    ULinkerLoad* Linker = new ULinkerLoad(Root, *Found, LoadFlags);
    GetLoaderList().AddItem(Linker);
    return Linker;
  } catch (const FThrownError& Thrown) {
    if (!(LoadFlags & (LOAD_Quiet | LOAD_NoWarn)))
      GWarn->Logf(NAME_Warning, TEXT("Failed to load '%s': %s (%s)"), InFilename, *Thrown.Message, *Thrown.History);
  } catch (const FFatalError&) {
  }
  return nullptr;
  unguard;
}

// The loop ends only because deleting a linker takes it off the loader list.
void UObject::ResetLoaders() {
  while (GetLoaderList().Num()) delete GetLoaderList().Last();
}
