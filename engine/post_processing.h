// The game's post-processing natives of the player controller and the
// LCD keyboard interface of the player and the HUD.
#pragma once

#include "unreal/engine.h"

// The render device of the engine that runs Actor's level, or null (a
// dedicated server has none).
ENGINE_API URenderDevice* RenderDeviceOf(AActor* Actor);
