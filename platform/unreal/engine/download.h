// A package download from a server. DownloadDone is defined by the module
// that carries the game's changes around the platform's steps.
#pragma once

#include "unreal/engine/engine_types.h"

class ENGINE_API UDownload : public UObject {
  DECLARE_CLASS(UDownload, UObject, 0, Engine)
 public:
  // The download has ended, received whole or failed.
  void DownloadDone();
  // Closes the received file.
  void PlatformCloseFile();
  // A download without an error keeps its file; a failed one deletes it and
  // logs the error.
  void PlatformFinish();

  // The package's name, as messages name it.
  FString PackageName;
  // The package that was asked for.
  FGuid Guid;
  // Where the download was written, and the file while it is received.
  FString Filename;
  FArchive* RecvFileAr = nullptr;
  // Empty while the download is fine.
  FString Error;
};
