// The HUD: what a player's view draws over the level, with the game's event
// for the soft buttons of an LCD keyboard (defined by the engine module).
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API AHUD : public AActor {
  DECLARE_CLASS(AHUD, AActor, 0, Engine)
 public:
  // A viewport that polls the soft buttons calls it with the button number.
  void eventHandleG15SoftButtonPress(INT Button);
};

struct HUD_eventHandleG15SoftButtonPress_Parms {
  INT Button;
};
