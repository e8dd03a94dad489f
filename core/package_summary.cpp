#include "core/package_summary.h"

namespace {

// Generations are few; a larger count means a damaged summary.
const INT MaxGenerations = 4096;

UBOOL LicenseeFlag() { return !GSys || GSys->bLicensee; }

}  // namespace

void FPackageFileSummary::SetFileVersions(INT Version, INT Licensee) {
  FileVersion = LicenseeFlag() ? Version + (Licensee << 16) : Version;
}

FArchive& operator<<(FArchive& Ar, FPackageFileSummary& Summary) {
  Ar << Summary.Tag;
  if (!Summary.HasKnownTag()) return Ar;
  Ar << Summary.FileVersion << Summary.PackageFlags;
  Ar << Summary.NameCount << Summary.NameOffset;
  Ar << Summary.ExportCount << Summary.ExportOffset;
  Ar << Summary.ImportCount << Summary.ImportOffset;
  if (Summary.GetFileVersion() < PackageFileMinVersion) return Ar;
  Ar << Summary.Guid;
  INT GenerationCount = Summary.Generations.Num();
  Ar << GenerationCount;
  if (Ar.IsLoading()) {
    if (Ar.IsError() || GenerationCount < 0 || GenerationCount > MaxGenerations) {
      Ar.SetError();
      return Ar;
    }
    Summary.Generations.Empty();
    Summary.Generations.Add(GenerationCount);
  }
  for (FGenerationInfo& Generation : Summary.Generations) Ar << Generation;
  return Ar;
}

UBOOL appReadPackageFileSummary(const TCHAR* Filename, FPackageFileSummary& Summary, DWORD* ReadTag) {
  FArchive* Reader = GFileManager->CreateFileReader(Filename);
  if (!Reader) return 0;
  *Reader << Summary;
  if (ReadTag) *ReadTag = Summary.Tag;
  // A file that ends inside its summary has no summary: its tag is cleared,
  // so the zeroed fields after it are never taken for read ones.
  if (Reader->IsError()) Summary.Tag = 0;
  delete Reader;
  return 1;
}
