/*
 * Appends changed properties to the replication list of each class, with Ptr as the running end of
 * the list. An override lets its parent class append first, then returns early unless the class
 * replicates natively and this side has authority. What remains is sorted by how often and to whom
 * it goes: some groups are tried on each call, others only when the actor is dirty, on the first
 * update or for the owning player. Every helper returns the new end, which must be stored in Ptr
 * or handed back, or its entries are lost.
 */
#include "engine/infantry_replication.h"

namespace {

UBOOL UsesNativeReplication(UClass* Class) { return (Class->ClassFlags & CLASS_NativeReplication) != 0; }

const TCHAR CrashBanner[] = TEXT("==============================================");

}  // namespace

// The empty test must come before the indexing, since a length of 0 would make the last index -1.
// A text of 100 characters passes and one of 101 fails; "A.B" passes because only the two ends are
// tested, while "AB." and "." fail.
UBOOL IsAcceptableReplicatedText(const FString& Text) {
  if (Text.Len() > 100) return 0;
  if (Text.IsEmpty()) return 1;
  return Text[0] != '.' && Text[Text.Len() - 1] != '.';
}

// Tests a name only when it differs from the last one seen. That memory lives on the info and not
// per channel, so the first list built after a change does the test and the following ones skip
// it. If "AB" becomes "AB.", both fields end up empty, and setting "AB." again is a new change
// that is tested again.
void GuardCharacterName(APlayerReplicationInfo* Info) {
  if (Info->CharacterName != Info->LastCharacterName && !IsAcceptableReplicatedText(Info->CharacterName))
    Info->CharacterName = TEXT("");
  Info->LastCharacterName = Info->CharacterName;
}

// Keeps no memory of the last value and so tests on every call. The emptied text passes the next
// test, so one bad value logs its three lines once.
void GuardVoiceTypeName(APlayerReplicationInfo* Info) {
  if (IsAcceptableReplicatedText(Info->VoiceTypeName)) return;
  GWarn->Log(CrashBanner);
  GWarn->Log(TEXT("         Crash Attempt Avoided 2 "));
  GWarn->Log(CrashBanner);
  Info->VoiceTypeName = TEXT("");
}

INT* APawn::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                UActorChannel* Channel) {
  guard(APawn::GetOptimizedRepList);
  Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
  // StaticClass() is APawn's own class here, so the flag of a subclass plays no part in this test.
  if (!UsesNativeReplication(StaticClass()) || Role != ROLE_Authority) return Ptr;
  // Between full passes the platform's shorter list replaces everything below, so a change to a
  // flag such as bIsCrawling waits for the next full pass.
  if (!PlatformIsFullRepPass(Channel)) return PlatformRepBetweenFullPasses(Recent, Map, Channel, Ptr);
  Ptr = PlatformRepViewPitch(Recent, Map, Channel, Ptr);
  // The view pitch stands before this test because it is tried even when nothing has marked the
  // pawn dirty.
  if (!bNetDirty) return Ptr;
  Ptr = PlatformRepStatus(Recent, Map, Channel, Ptr);
  REP_CHANGED(APawn, bIsCrawling);
  REP_CHANGED(APawn, bIronSights);
  REP_CHANGED(APawn, bIsSprinting);
  REP_CHANGED(APawn, bIsLimping);
  REP_CHANGED(APawn, bMeleeHolding);
  REP_CHANGED(APawn, bExplosiveHolding);
  REP_CHANGED(APawn, bBipodDeployed);
  Ptr = PlatformRepController(Recent, Map, Channel, Ptr);
  if (bNetOwner) {
    Ptr = PlatformRepOwnerMovement(Recent, Map, Channel, Ptr);
    // The whiz data reaches only the pawn's own player.
    REP_CHANGED(APawn, bCanStartSprint);
    REP_CHANGED(APawn, SpawnWhizCount);
    REP_CHANGED(APawn, mWhizSoundLocation);
    REP_CHANGED(APawn, LastWhizType);
    REP_CHANGED(APawn, bCanRestWeapon);
    REP_CHANGED(APawn, bRestingWeapon);
    REP_CHANGED(APawn, bCanBipodDeploy);
    REP_CHANGED(APawn, bTouchingResupply);
  } else {
    // Goes to the other players only; the owning player's list never gets it from here.
    REP_CHANGED(APawn, bSteadyFiring);
  }
  return PlatformRepAnimation(Recent, Map, Channel, Ptr);
  unguard;
}

// Adds nothing of its own for a connection that does not own the controller. The view target is
// tried on each call for the owner, while the spectating flags wait for bNetDirty.
INT* APlayerController::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                            UActorChannel* Channel) {
  guard(APlayerController::GetOptimizedRepList);
  Ptr = AController::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
  if (!UsesNativeReplication(StaticClass()) || !bNetOwner || Role != ROLE_Authority) return Ptr;
  if (bNetDirty) {
    Ptr = PlatformRepGameInfos(Recent, Map, Channel, Ptr);
    REP_CHANGED(APlayerController, bLockedBehindView);
    REP_CHANGED(APlayerController, bFirstPersonSpectateOnly);
    REP_CHANGED(APlayerController, bAllowRoamWhileSpectating);
    REP_CHANGED(APlayerController, bViewBlackWhenDead);
    REP_CHANGED(APlayerController, bViewBlackOnDeadNotViewingPlayers);
    REP_CHANGED(APlayerController, bAllowRoamWhileDeadSpectating);
    REP_CHANGED(APlayerController, SteamStatsAndAchievements);
  }
  return PlatformRepViewTarget(Recent, Map, Channel, Ptr);
  unguard;
}

INT* AWeapon::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                  UActorChannel* Channel) {
  guard(AWeapon::GetOptimizedRepList);
  Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
  if (!UsesNativeReplication(StaticClass()) || !bNetOwner || Role != ROLE_Authority) return Ptr;
  // Ammo is tried without waiting for bNetDirty, unlike the two flags after it.
  Ptr = PlatformRepAmmo(Recent, Map, Channel, Ptr);
  if (bNetDirty) {
    REP_CHANGED(AWeapon, bBayonetMounted);
    REP_CHANGED(AWeapon, bUsingSights);
  }
  return Ptr;
  unguard;
}

INT* AGameReplicationInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr,
                                               UPackageMap* Map, UActorChannel* Channel) {
  guard(AGameReplicationInfo::GetOptimizedRepList);
  Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
  if (!UsesNativeReplication(StaticClass()) || Role != ROLE_Authority || !bNetDirty) return Ptr;
  Ptr = PlatformRepMatchState(Recent, Map, Channel, Ptr);
  REP_CHANGED(AGameReplicationInfo, RoundStartTime);
  REP_CHANGED(AGameReplicationInfo, LastReinforcementTime);
  REP_CHANGED(AGameReplicationInfo, bReinforcementsComing);
  REP_CHANGED(AGameReplicationInfo, ElapsedQuarterMinute);
  REP_CHANGED(AGameReplicationInfo, SpawnCount);
  REP_CHANGED(AGameReplicationInfo, LastArtyStrikeTime);
  REP_CHANGED(AGameReplicationInfo, bArtilleryAvailable);
  REP_CHANGED(AGameReplicationInfo, TotalStrikes);
  REP_CHANGED(AGameReplicationInfo, AlliesRoleCount);
  REP_CHANGED(AGameReplicationInfo, AxisRoleCount);
  REP_CHANGED(AGameReplicationInfo, AlliesRoleBotCount);
  REP_CHANGED(AGameReplicationInfo, AxisRoleBotCount);
  REP_CHANGED(AGameReplicationInfo, MaxPlayers);
  // These values are listed only in the first update to a client, so a later change on the server
  // does not reach clients that already have the actor through this list.
  if (bNetInitial) {
    Ptr = PlatformRepServerDescription(Recent, Map, Channel, Ptr);
    REP_CHANGED(AGameReplicationInfo, PreStartTime);
    REP_CHANGED(AGameReplicationInfo, RoundDuration);
    REP_CHANGED(AGameReplicationInfo, ReinforcementInterval);
    REP_CHANGED(AGameReplicationInfo, UnitName);
    REP_CHANGED(AGameReplicationInfo, MapImage);
    REP_CHANGED(AGameReplicationInfo, UnitInsignia);
    REP_CHANGED(AGameReplicationInfo, NationIndex);
    REP_CHANGED(AGameReplicationInfo, OverheadOffset);
    REP_CHANGED(AGameReplicationInfo, ArtilleryStrikeLimit);
    REP_CHANGED(AGameReplicationInfo, bPlayerMustReady);
    REP_CHANGED(AGameReplicationInfo, NorthEastBounds);
    REP_CHANGED(AGameReplicationInfo, SouthWestBounds);
    REP_CHANGED(AGameReplicationInfo, RoundLimit);
    // Returning here leaves the remaining minute out of the first update; only later dirty updates
    // try it.
    return Ptr;
  }
  return PlatformRepRemainingMinute(Recent, Map, Channel, Ptr);
  unguard;
}

INT* APlayerReplicationInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr,
                                                 UPackageMap* Map, UActorChannel* Channel) {
  guard(APlayerReplicationInfo::GetOptimizedRepList);
  Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
  if (!UsesNativeReplication(StaticClass()) || Role != ROLE_Authority || !bNetDirty) return Ptr;
  Ptr = PlatformRepScore(Recent, Map, Channel, Ptr);
  // Each guard repairs the server's copy before it is compared, so a
  // rejected text goes out empty.
  GuardCharacterName(this);
  Ptr = PlatformRepCharacter(Recent, Map, Channel, Ptr);
  // The voice type is both guarded and listed only in the first update, whereas the character name
  // is guarded in every dirty one.
  if (bNetInitial) {
    Ptr = PlatformRepPlayerID(Recent, Map, Channel, Ptr);
    GuardVoiceTypeName(this);
    Ptr = PlatformRepVoiceAndKind(Recent, Map, Channel, Ptr);
  }
  return Ptr;
  unguard;
}
