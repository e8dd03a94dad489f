// Materials, textures and fonts, as far as the engine's interfaces pass
// them around.
#pragma once

#include "unreal/engine/engine_types.h"

class ENGINE_API UMaterial : public UObject {
  DECLARE_CLASS(UMaterial, UObject, 0, Engine)
};

class ENGINE_API UTexture : public UMaterial {
  DECLARE_CLASS(UTexture, UMaterial, 0, Engine)
};

class ENGINE_API UFont : public UObject {
  DECLARE_CLASS(UFont, UObject, 0, Engine)
};
