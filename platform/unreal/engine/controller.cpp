/*
 * Puts each spawned controller at the head of its level's linked list, newest first.
 */
#include "unreal/engine/controller.h"

#include "unreal/engine/info.h"

IMPLEMENT_CLASS(AController, nullptr)
IMPLEMENT_CLASS(APlayerController, nullptr)

void AController::Spawned() {
  if (!Level) return;
  nextController = Level->ControllerList;
  Level->ControllerList = this;
}
