#include "unreal/engine/actor.h"

IMPLEMENT_CLASS(AActor, nullptr)
IMPLEMENT_CLASS(AInfo, nullptr)

UBOOL AActor::IsNetRelevantFor(APlayerController*, AActor*, FVector) { return 1; }
