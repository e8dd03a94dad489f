// The exported names of the game's script events, made by UEngine::Init
// with the engine's other names.
#pragma once

#include "unreal/engine.h"

DECLARE_ENGINE_NAME(HandleWhizSound)
DECLARE_ENGINE_NAME(IsProneTransitioning)
DECLARE_ENGINE_NAME(IsTransitioningToProne)
DECLARE_ENGINE_NAME(PawnWhizzed)
DECLARE_ENGINE_NAME(NotifyCrawlMoving)
DECLARE_ENGINE_NAME(NotifyStopCrawlMoving)
DECLARE_ENGINE_NAME(HandleG15SoftButtonPress)
DECLARE_ENGINE_NAME(Notify)
