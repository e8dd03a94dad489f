/*
 * Registers the information actors and answers two questions about a running game: whether joining
 * needs a password, put to script, and which controller belongs to the local player.
 */
#include "unreal/engine/info.h"

#include "unreal/engine/controller.h"
#include "unreal/engine/net.h"

IMPLEMENT_CLASS(AReplicationInfo, nullptr)
IMPLEMENT_CLASS(APlayerReplicationInfo, nullptr)
IMPLEMENT_CLASS(AGameReplicationInfo, nullptr)
IMPLEMENT_CLASS(AGameInfo, nullptr)
IMPLEMENT_CLASS(ALevelInfo, nullptr)

UBOOL AGameInfo::eventIsPassworded() {
  // Zeroed first, so the answer is no if the event writes nothing.
  GameInfo_eventIsPassworded_Parms Parms{0};
  CallEvent(TEXT("IsPassworded"), &Parms);
  return Parms.ReturnValue;
}

APlayerController* ALevelInfo::GetLocalPlayerController() const {
  for (AController* Controller = ControllerList; Controller; Controller = Controller->nextController) {
    APlayerController* Player = Cast<APlayerController>(Controller);
    // A remote player's Player is a UNetConnection, which fails the viewport test.
    if (Player && Player->Player && Player->Player->IsA(UViewport::StaticClass())) return Player;
  }
  return nullptr;
}
