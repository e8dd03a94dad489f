/*
 * Notes each exported map's file name in order, keeping repeats.
 */
#include "unreal/engine/cache_manager.h"

IMPLEMENT_CLASS(UCacheManager, nullptr)

void UCacheManager::PlatformExportCacheMap(const TCHAR*, const TCHAR* Filename) {
  ExportedMaps.AddItem(FString(Filename));
}
