/*
 * Marks the engine destroyed and passes each frame's tick to the global interactions, skipping
 * null entries.
 */
#include "unreal/engine/engine_object.h"

IMPLEMENT_CLASS(UEngine, nullptr)
IMPLEMENT_CLASS(UInteraction, nullptr)
IMPLEMENT_CLASS(UInteractionMaster, nullptr)

void UEngine::PlatformDestroy() { bDestroyed = 1; }

void UInteractionMaster::PlatformProcessTick(FLOAT DeltaTime) {
  for (UInteraction* Interaction : GlobalInteractions)
    if (Interaction) Interaction->Tick(DeltaTime);
}
