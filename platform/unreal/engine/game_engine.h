// The game engine of a client or a server.
//
// UGameEngine::Init is defined by the module that carries the game's
// changes; the Platform steps are the platform's parts of it.
#pragma once

#include "unreal/engine/client.h"
#include "unreal/engine/engine_object.h"
#include "unreal/engine/url.h"

// Descriptions of this machine's processor and video card; the game
// engine's start-up fills them.
ENGINE_API extern TCHAR GMachineCPU[256];
ENGINE_API extern TCHAR GMachineVideo[256];

class ENGINE_API UGameEngine : public UEngine {
  DECLARE_CLASS(UGameEngine, UEngine, 0, Engine)
 public:
  // Starts the engine: on a client (GIsClient) with its viewport manager,
  // interactions and player defaults.
  void Init() override;

  // The engine's start (UEngine::Init), the machine's descriptions and, on a
  // client, the viewport manager with its interaction master.
  void PlatformInit();
  // A global interaction of the client's interaction master, of the class
  // ClassName names: "Package.Class", or "ini:Section.Key" for the class
  // that key of the main ini names ("ini:Engine.Engine.Console" is Console
  // of [Engine.Engine]). Null when there is no such interaction class.
  UInteraction* PlatformAddInteraction(const TCHAR* ClassName);

  // The client's menu controller, console and music player.
  UInteraction* GUIController = nullptr;
  UInteraction* Console = nullptr;
  UInteraction* StreamPlayer = nullptr;
  // The player's defaults as URL options (Name=...).
  FURL DefaultURL;
};
