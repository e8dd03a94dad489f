// Controllers: what steers a pawn, a player's or a bot's; a player's
// controller belongs to a viewport or to a network connection.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API AController : public AActor {
  DECLARE_CLASS(AController, AActor, 0, Engine)
 public:
  APlayerReplicationInfo* PlayerReplicationInfo = nullptr;
  AController* nextController = nullptr;

  // Joins the level's controller list.
  void Spawned() override;
};

class ENGINE_API APlayerController : public AController {
  DECLARE_CLASS(APlayerController, AController, 0, Engine)
 public:
  // The viewport or the connection of the player.
  UPlayer* Player = nullptr;
  // The player's Steam statistics and achievements actor (replicated).
  ASteamStatsAndAchievementsBase* SteamStatsAndAchievements = nullptr;
};
