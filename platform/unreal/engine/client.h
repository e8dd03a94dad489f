// The client: the viewports of a process that plays with their interaction
// master, and its display settings, kept in the main ini's [Engine.Client].
#pragma once

#include "unreal/engine/engine_types.h"

class UInteractionMaster;

class ENGINE_API UClient : public UObject {
  DECLARE_CLASS(UClient, UObject, CLASS_Config, Engine)
 public:
  // Display settings.
  BITFIELD NoDynamicLights : 1;
  // The game's bloom post-processing.
  BITFIELD Bloom : 1;
  TArray<UViewport*> Viewports;
  // What every frame's interactions (menus, the console) hang from.
  UInteractionMaster* InteractionMaster = nullptr;
};
