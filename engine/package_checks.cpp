// The game's package tags where the engine meets package files: a map's
// cache record is exported from a file with either tag, and a downloaded
// package is kept only with the game's tag and the wanted GUID.
#include "core/package_files.h"
#include "engine/engine.h"

UBOOL UCacheManager::ExportCacheMaps(const TCHAR* MapName) {
  guard(UCacheManager::ExportCacheMaps);
  if (!GSys) return 0;
  const TCHAR* MapPattern = TEXT("*.ut2");
  INT PatternLength = appStrlen(MapPattern);
  for (const FString& Path : GSys->Paths) {
    if (Path.Len() < PatternLength || appStricmp(*Path.Right(PatternLength), MapPattern) != 0) continue;
    FString Filename = Path.LeftChop(PatternLength) + MapName + TEXT(".ut2");
    FPackageFileSummary Summary;
    if (!appReadPackageFileSummary(*Filename, Summary)) continue;
    // The first file found decides.
    if (!Summary.HasKnownTag()) {
      debugf(NAME_Warning, TEXT("Package %s has a bad summary !"), *Filename);
      return 0;
    }
    PlatformExportCacheMap(MapName, *Filename);
    return 1;
  }
  return 0;
  unguard;
}

void UDownload::DownloadDone() {
  guard(UDownload::DownloadDone);
  PlatformCloseFile();
  if (!Error.Len() && !appCheckPackageFileGUID(*Filename, &Guid))
    Error = FString::Printf(LocalizeError(TEXT("PackageVersion"), TEXT("Core")), *PackageName);
  PlatformFinish();
  unguard;
}
