/*
 * Ends a download. The file has to be closed before PlatformFinish, since a failed close sets the
 * Error that decides between keeping and deleting it.
 */
#include "unreal/engine/download.h"

IMPLEMENT_CLASS(UDownload, nullptr)

void UDownload::PlatformCloseFile() {
  if (!RecvFileAr) return;
  // An earlier error is kept.
  if (!RecvFileAr->Close() && !Error.Len()) Error = FString::Printf(TEXT("Error writing '%s'"), *Filename);
  delete RecvFileAr;
  RecvFileAr = nullptr;
}

void UDownload::PlatformFinish() {
  guard(UDownload::PlatformFinish);
  if (!Error.Len()) {
    debugf(NAME_DevNet, TEXT("Received '%s'"), *PackageName);
    return;
  }
  GFileManager->Delete(*Filename);
  debugf(NAME_DevNet, TEXT("Download of '%s' failed: %s"), *PackageName, *Error);
  unguard;
}
