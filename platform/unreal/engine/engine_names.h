// The engine's exported names: name objects (ENGINE_HandleWhizSound and the
// like) that the event thunks find script functions by. A module registers
// each of its names once; UEngine::Init makes them all.
#pragma once

#include "unreal/engine/engine_types.h"

// Registers *Global to be made from Text by UEngine::Init. Returns 0.
ENGINE_API BYTE GRegisterEngineName(FName* Global, const TCHAR* Text);
// Makes every registered name.
ENGINE_API void appMakeEngineNames();

// Defines the exported name ENGINE_Name of the text "Name" and registers it.
#define IMPLEMENT_ENGINE_NAME(Name) \
  ENGINE_API FName ENGINE_##Name;   \
  static const BYTE ENGINE_##Name##Registered = GRegisterEngineName(&ENGINE_##Name, TEXT(#Name));
#define DECLARE_ENGINE_NAME(Name) ENGINE_API extern FName ENGINE_##Name;
