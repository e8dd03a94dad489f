// The engine object and the interaction master of a client. Destroy and
// MasterProcessTick are defined by the module that carries the game's
// changes; the Platform steps are the platform's parts of them.
#pragma once

#include "unreal/engine/engine_types.h"

class ENGINE_API UEngine : public UObject {
  DECLARE_CLASS(UEngine, UObject, 0, Engine)
 public:
  // Starts the engine: makes the engine's exported names (engine_names.h).
  virtual void Init();
  // Tears the engine down before it is deleted.
  virtual void Destroy();
  // The platform's teardown.
  void PlatformDestroy();

  UBOOL bDestroyed = 0;
  // The client, the render device and the audio subsystem; a dedicated
  // server has none of them.
  UClient* Client = nullptr;
  URenderDevice* GRenDev = nullptr;
  UAudioSubsystem* Audio = nullptr;
};

// Something that takes part in every frame of a client: menus, the console.
class ENGINE_API UInteraction : public UObject {
  DECLARE_CLASS(UInteraction, UObject, 0, Engine)
 public:
  virtual void Tick(FLOAT DeltaTime) {}
};

class ENGINE_API UInteractionMaster : public UInteraction {
  DECLARE_CLASS(UInteractionMaster, UInteraction, 0, Engine)
 public:
  // Ticks the interactions of one frame.
  void MasterProcessTick(FLOAT DeltaTime);
  // The platform's step: every global interaction ticks.
  void PlatformProcessTick(FLOAT DeltaTime);

  TArray<UInteraction*> GlobalInteractions;
};
