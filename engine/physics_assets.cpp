// The physics assets a running mod brings in its own KarmaData folder.
#include "core/mod_selection.h"
#include "engine/engine.h"

TArray<FString> appFindPhysicsAssetFiles() {
  guard(appFindPhysicsAssetFiles);
  TArray<FString> Files;
  appPlatformFindPhysicsAssetFiles(TEXT("../KarmaData/*.ka"), Files);
  if (GModName[0]) appPlatformFindPhysicsAssetFiles(*FString::Printf(TEXT("../%s/KarmaData/*.ka"), GModName), Files);
  return Files;
  unguard;
}
