// The platform's checks inside the replication lists of pawns, player
// controllers, weapons and the replication infos. The lists themselves
// (with the game's checks between these) belong to the module.
#include "unreal/engine/controller.h"
#include "unreal/engine/info.h"
#include "unreal/engine/inventory.h"
#include "unreal/engine/pawn.h"
#include "unreal/engine/replication.h"

// APawn

UBOOL APawn::PlatformIsFullRepPass(UActorChannel* Channel) {
  // Without a Level the clock reads 0.
  FLOAT Now = Level ? Level->TimeSeconds : 0.f;
  // LastFullUpdateTime starts below 0, which makes the first pass full. After a full pass at
  // 10.00, a pass at 10.05 is refused and one at 10.10 is full again. Owners and torn-off pawns
  // skip the wait.
  if (!bNetOwner && !bTearOff && Channel->LastFullUpdateTime >= 0.f && Now - Channel->LastFullUpdateTime < 0.09f)
    return 0;
  // Only a full pass moves the time; if refused passes moved it too, frequent calls could put off
  // the next full pass for ever.
  Channel->LastFullUpdateTime = Now;
  return 1;
}

INT* APawn::PlatformRepBetweenFullPasses(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // REP_CHANGED uses the member's name only as text and as part of a variable name, so a misspelt
  // one still compiles and shows up only when the lookup first runs. Other properties that change
  // between full passes are not lost: Recent keeps their old values until a later check finds the
  // difference.
  REP_CHANGED(APawn, PlayerReplicationInfo);
  return Ptr;
}

INT* APawn::PlatformRepViewPitch(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // An owning connection gets no index for ViewPitch. Recent then keeps the value last sent, which
  // is what a later pass without ownership compares against.
  if (!bNetOwner) REP_CHANGED(APawn, ViewPitch);
  return Ptr;
}

INT* APawn::PlatformRepStatus(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // PlatformRepBetweenFullPasses checks this property too. Recent is updated only after the whole
  // list has run, so calling both in one pass would append the same index twice.
  REP_CHANGED(APawn, PlayerReplicationInfo);
  REP_CHANGED(APawn, Health);
  // The caller must carry the returned pointer into its next check; going on with the old one
  // would overwrite the indices just added.
  return Ptr;
}

INT* APawn::PlatformRepController(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // Compared on the channel's first pass alone, so a HealthMax changed later does not go out
  // through this check.
  if (bNetInitial) REP_CHANGED(APawn, HealthMax);
  // A controller that the package map cannot send yet goes out as none and keeps the channel
  // dirty, so that another pass can send it.
  REP_CHANGED(APawn, Controller);
  return Ptr;
}

INT* APawn::PlatformRepOwnerMovement(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // Nothing here tests bNetOwner; limiting these values to an owner is up to the calling list.
  // Unchanged values cost a comparison but add no index: if only JumpZ differs, one index is
  // appended.
  REP_CHANGED(APawn, SelectedItem);
  REP_CHANGED(APawn, GroundSpeed);
  REP_CHANGED(APawn, WaterSpeed);
  REP_CHANGED(APawn, AirSpeed);
  REP_CHANGED(APawn, AccelRate);
  REP_CHANGED(APawn, JumpZ);
  REP_CHANGED(APawn, AirControl);
  REP_CHANGED(APawn, bCanWallDodge);
  REP_CHANGED(APawn, PitchUpLimit);
  REP_CHANGED(APawn, PitchDownLimit);
  return Ptr;
}

INT* APawn::PlatformRepAnimation(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  REP_CHANGED(APawn, HitDamageType);
  // The vector has a single index, so a change in one component sends all three.
  REP_CHANGED(APawn, TakeHitLocation);
  // The comparison is by value: setting AnimAction to the name last sent adds no index, even if
  // the animation is meant to play again.
  REP_CHANGED(APawn, AnimAction);
  return Ptr;
}

// APlayerController

INT* APlayerController::PlatformRepGameInfos(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  REP_CHANGED(APlayerController, GameReplicationInfo);
  REP_CHANGED(APlayerController, VoiceReplicationInfo);
  REP_CHANGED(APlayerController, ChatManager);
  return Ptr;
}

INT* APlayerController::PlatformRepViewTarget(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // No condition is tested here, so the calling list decides when the view target's values are
  // compared.
  REP_CHANGED(APlayerController, TargetViewRotation);
  REP_CHANGED(APlayerController, TargetEyeHeight);
  return Ptr;
}

// AWeapon

INT* AWeapon::PlatformRepAmmo(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  REP_CHANGED(AWeapon, Ammo);
  REP_CHANGED(AWeapon, AmmoCharge);
  return Ptr;
}

// APlayerReplicationInfo

INT* APlayerReplicationInfo::PlatformRepScore(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  REP_CHANGED(APlayerReplicationInfo, Score);
  REP_CHANGED(APlayerReplicationInfo, Kills);
  REP_CHANGED(APlayerReplicationInfo, Deaths);
  REP_CHANGED(APlayerReplicationInfo, HasFlag);
  REP_CHANGED(APlayerReplicationInfo, bOutOfLives);
  return Ptr;
}

INT* APlayerReplicationInfo::PlatformRepCharacter(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  REP_CHANGED(APlayerReplicationInfo, CharacterName);
  REP_CHANGED(APlayerReplicationInfo, StartTime);
  return Ptr;
}

INT* APlayerReplicationInfo::PlatformRepPlayerID(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  // A step with a single property lets the calling list place other checks on either side of it.
  REP_CHANGED(APlayerReplicationInfo, PlayerID);
  return Ptr;
}

INT* APlayerReplicationInfo::PlatformRepVoiceAndKind(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel,
                                                     INT* Ptr) {
  REP_CHANGED(APlayerReplicationInfo, VoiceTypeName);
  REP_CHANGED(APlayerReplicationInfo, bBot);
  REP_CHANGED(APlayerReplicationInfo, bNoTeam);
  REP_CHANGED(APlayerReplicationInfo, CustomReplicationInfo);
  return Ptr;
}

// AGameReplicationInfo

INT* AGameReplicationInfo::PlatformRepMatchState(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr) {
  REP_CHANGED(AGameReplicationInfo, bStopCountDown);
  REP_CHANGED(AGameReplicationInfo, bMatchHasBegun);
  REP_CHANGED(AGameReplicationInfo, Winner);
  REP_CHANGED(AGameReplicationInfo, FlagPos);
  REP_CHANGED(AGameReplicationInfo, MatchID);
  REP_CHANGED(AGameReplicationInfo, FlagTarget);
  REP_CHANGED(AGameReplicationInfo, FlagState);
  // For a member that is a fixed array, appRepChanged compares element by element, and only the
  // elements that differ add an index.
  REP_CHANGED(AGameReplicationInfo, Teams);
  return Ptr;
}

INT* AGameReplicationInfo::PlatformRepServerDescription(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel,
                                                        INT* Ptr) {
  REP_CHANGED(AGameReplicationInfo, GameName);
  REP_CHANGED(AGameReplicationInfo, ServerName);
  REP_CHANGED(AGameReplicationInfo, BotDifficulty);
  return Ptr;
}

INT* AGameReplicationInfo::PlatformRepRemainingMinute(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel,
                                                      INT* Ptr) {
  REP_CHANGED(AGameReplicationInfo, RemainingMinute);
  return Ptr;
}
