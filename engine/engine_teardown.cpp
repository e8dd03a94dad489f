// The engine's teardown until the game's own steps join it.
#include "engine/engine.h"

void UEngine::Destroy() {
  guard(UEngine::Destroy);
  PlatformDestroy();
  unguard;
}
