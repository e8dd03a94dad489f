// The cache manager: the records the menus list maps, mods and the like
// from. ExportCacheMaps is defined by the module that carries the game's
// changes around the platform's step.
#pragma once

#include "unreal/engine/engine_types.h"

class ENGINE_API UCacheManager : public UObject {
  DECLARE_CLASS(UCacheManager, UObject, 0, Engine)
 public:
  // Exports the cache record of the map MapName (without extension), whose
  // file is looked for along the package paths that end in "*.ut2"; true
  // when it was exported.
  UBOOL ExportCacheMaps(const TCHAR* MapName);
  // The platform's step: the record of the map from its file.
  void PlatformExportCacheMap(const TCHAR* MapName, const TCHAR* Filename);

  // The map files exported, in order.
  TArray<FString> ExportedMaps;
};
