// The render device: what draws a viewport's frames, with the game's
// post-processing (bloom) interface after its own operations. The devices
// that implement them lie outside the engine.
//
// The post-processing operations' do-nothing defaults are defined by the
// module that declares the interface.
#pragma once

#include "unreal/engine/engine_types.h"

// The software renderer is in use.
ENGINE_API extern UBOOL GIsPixomatic;

class ENGINE_API URenderDevice : public UObject {
  DECLARE_CLASS(URenderDevice, UObject, 0, Engine)
 public:
  // The platform's operations.
  virtual UBOOL Init();
  virtual void Flush(UViewport* Viewport);

  // Post-processing: effects and their parameters are numbers the device and
  // the game's script agree on.
  virtual void PostProcess();
  virtual UBOOL PostFX_IsReady();
  virtual UBOOL PostFX_IsBloomCapable();
  virtual void PostFX_SetActive(INT Effect, UBOOL bActive);
  virtual UBOOL PostFX_IsActive(INT Effect);
  virtual void PostFX_SetParameter(INT Effect, INT Parameter, FLOAT Value);
};
