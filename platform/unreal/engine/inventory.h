// Inventory: what a pawn carries; weapons with their ammunition and the
// game's bayonet and sights.
//
// AWeapon's GetOptimizedRepList and events are defined by the module that
// carries the game's changes; the Platform step is the platform's part.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API AInventory : public AActor {
  DECLARE_CLASS(AInventory, AActor, 0, Engine)
};

class ENGINE_API AWeapon : public AInventory {
  DECLARE_CLASS(AWeapon, AInventory, CLASS_NativeReplication, Engine)
 public:
  AInventory* Ammo[2] = {nullptr, nullptr};
  INT AmmoCharge[2] = {0, 0};
  BITFIELD bBayonetMounted : 1;
  BITFIELD bUsingSights : 1;

  INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                           UActorChannel* Channel) override;
  // The platform's check: Ammo and AmmoCharge, dirty or not.
  INT* PlatformRepAmmo(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);

  // The game's script events of crawling with the weapon.
  void eventNotifyCrawlMoving();
  void eventNotifyStopCrawlMoving();
};
