/*
 * Finds files by pattern and puts the pattern's folder back before each name.
 */
#include "unreal/engine/physics_assets.h"

void appPlatformFindPhysicsAssetFiles(const TCHAR* Pattern, TArray<FString>& Files) {
  FString Folder = appFilePath(Pattern);
  for (const FString& Name : GFileManager->FindFiles(Pattern, 1, 0)) Files.AddItem(Folder + Name);
}
