// The physics-asset files (*.ka) the engine loads at start-up.
#pragma once

#include "unreal/engine/engine_types.h"

// Every physics-asset file, as the folder of its pattern and its name
// ("../KarmaData/a.ka"). Defined by the module that carries the game's
// changes around the platform's step.
ENGINE_API TArray<FString> appFindPhysicsAssetFiles();

// The platform's step: appends the files that Pattern ("../KarmaData/*.ka")
// lists, each as the pattern's folder and its name.
ENGINE_API void appPlatformFindPhysicsAssetFiles(const TCHAR* Pattern, TArray<FString>& Files);
