/*
 * Checks which properties a channel sends, in what order and when, for a player's own connection
 * and for somebody else's. The fixture makes two connections and spawns actors owned, directly or
 * through a pawn, by the first player; a test then changes properties through reflection and
 * compares the indices that ReplicateActor returns. A channel remembers what it last sent in
 * Recent, so results depend on its earlier passes as well as on the actor. The later tests rely on
 * this, running several passes over one channel with the state changed in between.
 */
#include <gtest/gtest.h>

#include "infantry_test_support.h"

namespace {

// Two client connections, each with its player's controller; pawns,
// weapons and player infos belong to the first.
class ReplicationTest : public InfantryTest {
 protected:
  ReplicationTest() {
    Owning = NewConnection(OwnerController);
    Other = NewConnection(OtherController);
  }

  // Links both ways, connection to controller and controller to connection, so ownership can be
  // followed from either end. The controller is handed back through the reference.
  UNetConnection* NewConnection(APlayerController*& Controller) {
    UNetConnection* Connection = ConstructObject<UNetConnection>(UNetConnection::StaticClass());
    Controller = Spawn<APlayerController>();
    Connection->Actor = Controller;
    Controller->Player = Connection;
    return Connection;
  }

  // An actor of Class set up for replication: owned by the first player
  // where its kind is owned.
  AActor* MakeActor(UClass* Class) {
    // The fixture's controller is the one tied to a connection, so it is reused and keeps what
    // earlier cases changed in it. The other kinds are spawned anew.
    if (Class == APlayerController::StaticClass()) return OwnerController;
    AActor* Owner = nullptr;
    if (Class == APawn::StaticClass() || Class == APlayerReplicationInfo::StaticClass()) Owner = OwnerController;
    if (Class == AWeapon::StaticClass()) {
      // The weapon hangs two steps below the player: its owner is a pawn, whose owner is the
      // controller. This makes the owner check climb the chain.
      APawn* Pawn = Spawn<APawn>(OwnerController);
      Owner = Pawn;
    }
    return Level->SpawnActor(Class, Owner);
  }

  // Changes element Element of the property in the actor.
  void Change(AActor* Actor, UProperty* Property, INT Element = 0) {
    // Works on raw memory so that one function serves any native property. A new value differs
    // from a default one, but a second call need not add a difference: a boolean flips back, and a
    // name or object is set to the same value again.
    BYTE* Value = Property->ValueAddress(Actor, Element);
    switch (Property->Type) {
      case CPT_Bool: {
        DWORD Word;
        memcpy(&Word, Value, 4);
        // Booleans share a 32-bit word, so just the property's own bit is flipped and its
        // neighbours stay as they were.
        Word ^= Property->BitMask;
        memcpy(Value, &Word, 4);
        break;
      }
      case CPT_Byte: *Value += 1; break;
      case CPT_Int: *reinterpret_cast<INT*>(Value) += 1; break;
      case CPT_Float: *reinterpret_cast<FLOAT*>(Value) += 1.f; break;
      case CPT_Name: *reinterpret_cast<FName*>(Value) = FName(TEXT("Changed")); break;
      case CPT_String: *reinterpret_cast<FString*>(Value) += TEXT("x"); break;
      // The level info is an object sure to exist in the test, and it differs from the null of a
      // fresh actor.
      case CPT_Object: *reinterpret_cast<UObject**>(Value) = Level->GetLevelInfo(); break;
      case CPT_Vector: reinterpret_cast<FVector*>(Value)->X += 1.f; break;
      case CPT_Rotator: reinterpret_cast<FRotator*>(Value)->Yaw += 1; break;
    }
  }

  void ChangeAll(AActor* Actor) {
    // Climbs to the base classes too, since a sent list also holds inherited properties, and
    // changes each element of an array.
    for (UClass* Class = Actor->GetClass(); Class; Class = Class->GetSuperClass())
      for (UProperty* Property : GetNativeProperties(Class))
        if (Property->IsReplicated())
          for (INT i = 0; i < Property->ArrayDim; i++) Change(Actor, Property, i);
  }

  // The sent properties by name ("Name[i]" for an element of an array).
  std::vector<std::wstring> Names(AActor* Actor, const TArray<INT>& Sent) {
    std::vector<std::wstring> Result;
    for (INT Index : Sent) {
      INT Element;
      UProperty* Property = FindRepProperty(Actor->GetClass(), Index, Element);
      // An index without a property becomes "?", so the comparison fails with a readable list and
      // no null pointer is followed.
      std::wstring Name = Property ? Property->GetName() : L"?";
      if (Property && Property->ArrayDim > 1) Name += L"[" + std::to_wstring(Element) + L"]";
      Result.push_back(Name);
    }
    return Result;
  }

  // One pass on a new channel of Connection, after a first one (with
  // nothing changed) unless bInitial; Setup runs before the pass.
  TArray<INT> Replicate(AActor* Actor, UNetConnection* Connection, bool bInitial, bool bDirty,
                        const std::function<void()>& Setup) {
    // A new channel has sent nothing yet, so its first pass is the initial one.
    UActorChannel* Channel = UActorChannel::Open(Connection, Actor);
    if (!bInitial) {
      Channel->ReplicateActor();
      // One second is far more than the ninety milliseconds that a non-owner waits between full
      // passes; without it the second pass could be a short one.
      Level->GetLevelInfo()->TimeSeconds += 1.f;
    }
    // Set after the first pass, like the changes made by Setup, so that both belong to the pass
    // being measured.
    Actor->bNetDirty = bDirty;
    Setup();
    return Channel->ReplicateActor();
  }

  static bool Contains(const TArray<INT>& Sent, INT Index) {
    INT Found;
    return Sent.FindItem(Index, Found) != 0;
  }

  APlayerController* OwnerController = nullptr;
  APlayerController* OtherController = nullptr;
  UNetConnection* Owning = nullptr;
  UNetConnection* Other = nullptr;
};

// A row of the table below: the property, the state of the pass, and whether the property has to
// go. bOwner picks the connection, and bChanged false shows that a dirty actor alone sends
// nothing.
struct FRepCase {
  // The function and not its result, so the class is looked up when the row runs.
  UClass* (*Class)();
  const TCHAR* Property;
  INT Element;
  bool bOwner;
  bool bInitial;
  bool bDirty;
  bool bChanged;
  bool bSent;
};

TEST_F(ReplicationTest, TheGamesPropertiesGoWhereTheirConditionsSay) {
  auto Pawn = &APawn::StaticClass;
  auto Controller = &APlayerController::StaticClass;
  auto Weapon = &AWeapon::StaticClass;
  auto Game = &AGameReplicationInfo::StaticClass;
  const FRepCase Cases[] = {
      // The seven pawn booleans go to every connection when dirty.
      {Pawn, TEXT("bIsCrawling"), 0, false, false, true, true, true},
      {Pawn, TEXT("bIsCrawling"), 0, true, false, true, true, true},
      {Pawn, TEXT("bIsCrawling"), 0, false, false, false, true, false},
      {Pawn, TEXT("bIsCrawling"), 0, false, false, true, false, false},
      {Pawn, TEXT("bIronSights"), 0, false, false, true, true, true},
      {Pawn, TEXT("bIsSprinting"), 0, true, false, true, true, true},
      {Pawn, TEXT("bIsLimping"), 0, false, false, true, true, true},
      {Pawn, TEXT("bMeleeHolding"), 0, true, false, true, true, true},
      {Pawn, TEXT("bExplosiveHolding"), 0, false, false, true, true, true},
      {Pawn, TEXT("bBipodDeployed"), 0, true, false, true, true, true},
      // The whiz data only to the owner; steady firing to all others.
      {Pawn, TEXT("SpawnWhizCount"), 0, true, false, true, true, true},
      {Pawn, TEXT("SpawnWhizCount"), 0, false, false, true, true, false},
      {Pawn, TEXT("mWhizSoundLocation"), 0, true, false, true, true, true},
      {Pawn, TEXT("mWhizSoundLocation"), 0, false, false, true, true, false},
      {Pawn, TEXT("LastWhizType"), 0, true, false, true, true, true},
      {Pawn, TEXT("LastWhizType"), 0, false, false, true, true, false},
      {Pawn, TEXT("bCanStartSprint"), 0, false, false, true, true, false},
      {Pawn, TEXT("bTouchingResupply"), 0, true, false, true, true, true},
      {Pawn, TEXT("bSteadyFiring"), 0, false, false, true, true, true},
      {Pawn, TEXT("bSteadyFiring"), 0, true, false, true, true, false},
      // The controller's own connection, when dirty.
      {Controller, TEXT("bLockedBehindView"), 0, true, false, true, true, true},
      {Controller, TEXT("bFirstPersonSpectateOnly"), 0, true, false, true, true, true},
      {Controller, TEXT("bAllowRoamWhileSpectating"), 0, true, false, true, true, true},
      {Controller, TEXT("bViewBlackWhenDead"), 0, true, false, true, true, true},
      {Controller, TEXT("bViewBlackOnDeadNotViewingPlayers"), 0, true, false, true, true, true},
      {Controller, TEXT("bAllowRoamWhileDeadSpectating"), 0, true, false, true, true, true},
      {Controller, TEXT("SteamStatsAndAchievements"), 0, true, false, true, true, true},
      {Controller, TEXT("bLockedBehindView"), 0, true, false, false, true, false},
      {Controller, TEXT("SteamStatsAndAchievements"), 0, true, false, false, true, false},
      {Controller, TEXT("bLockedBehindView"), 0, false, false, true, true, false},
      {Controller, TEXT("SteamStatsAndAchievements"), 0, false, false, true, true, false},
      // The weapon's two with its owner, when dirty.
      {Weapon, TEXT("bBayonetMounted"), 0, true, false, true, true, true},
      {Weapon, TEXT("bUsingSights"), 0, true, false, true, true, true},
      {Weapon, TEXT("bUsingSights"), 0, true, false, false, true, false},
      {Weapon, TEXT("bBayonetMounted"), 0, false, false, true, true, false},
      // Round state on any dirty pass; the map's details only at first.
      {Game, TEXT("RoundStartTime"), 0, false, false, true, true, true},
      {Game, TEXT("RoundStartTime"), 0, false, false, false, true, false},
      {Game, TEXT("RoundDuration"), 0, false, true, true, true, true},
      {Game, TEXT("RoundDuration"), 0, false, false, true, true, false},
      {Game, TEXT("UnitName"), 1, false, true, true, true, true},
      {Game, TEXT("UnitName"), 1, false, false, true, true, false},
      {Game, TEXT("NorthEastBounds"), 0, false, true, false, true, true},
      {Game, TEXT("NorthEastBounds"), 0, false, false, true, true, false},
      {Game, TEXT("AlliesRoleCount"), 3, false, false, true, true, true},
      {Game, TEXT("MaxPlayers"), 0, false, false, true, true, true},
  };
  for (const FRepCase& C : Cases) {
    UClass* Class = C.Class();
    AActor* Actor = MakeActor(Class);
    UProperty* Property = FindNativeProperty(Class, C.Property);
    ASSERT_NE(Property, nullptr) << Narrow(C.Property);
    // The callback runs inside Replicate, right before the measured pass, so a non-initial channel
    // has already seen the old value.
    TArray<INT> Sent = Replicate(Actor, C.bOwner ? Owning : Other, C.bInitial, C.bDirty, [&] {
      if (C.bChanged) Change(Actor, Property, C.Element);
    });
    // The elements of an array have consecutive indices: element 3 of AlliesRoleCount is its
    // RepIndex + 3.
    EXPECT_EQ(Contains(Sent, Property->RepIndex + C.Element), C.bSent)
        << Narrow(Class->GetName()) << "." << Narrow(C.Property) << "[" << C.Element << "] owner " << C.bOwner
        << " initial " << C.bInitial << " dirty " << C.bDirty << " changed " << C.bChanged;
    // Only that element went.
    if (C.bSent) {
      // This holds for initial passes too: a property that still equals the channel's copy is not
      // sent just because the channel is new.
      EXPECT_EQ(Sent.Num(), 1) << Narrow(C.Property);
    }
  }
}

TEST_F(ReplicationTest, ListsRunInTheirOrder) {
  // The expected names are compared as an ordered list, so a property in the wrong place fails
  // like a missing one. Between the two pawn rows, ViewPitch and bSteadyFiring go to others, while
  // the speeds, the whiz data and the resting flags go to the owner.
  struct Case {
    UClass* Class;
    bool bOwner;
    std::vector<std::wstring> Expected;
  } Cases[] = {
      {APawn::StaticClass(), false,
       {L"ViewPitch", L"PlayerReplicationInfo", L"Health", L"bIsCrawling", L"bIronSights", L"bIsSprinting",
        L"bIsLimping", L"bMeleeHolding", L"bExplosiveHolding", L"bBipodDeployed", L"HealthMax", L"Controller",
        L"bSteadyFiring", L"HitDamageType", L"TakeHitLocation", L"AnimAction"}},
      {APawn::StaticClass(), true,
       {L"PlayerReplicationInfo", L"Health", L"bIsCrawling", L"bIronSights", L"bIsSprinting", L"bIsLimping",
        L"bMeleeHolding", L"bExplosiveHolding", L"bBipodDeployed", L"HealthMax", L"Controller", L"SelectedItem",
        L"GroundSpeed", L"WaterSpeed", L"AirSpeed", L"AccelRate", L"JumpZ", L"AirControl", L"bCanWallDodge",
        L"PitchUpLimit", L"PitchDownLimit", L"bCanStartSprint", L"SpawnWhizCount", L"mWhizSoundLocation",
        L"LastWhizType", L"bCanRestWeapon", L"bRestingWeapon", L"bCanBipodDeploy", L"bTouchingResupply",
        L"HitDamageType", L"TakeHitLocation", L"AnimAction"}},
      {APlayerController::StaticClass(), true,
       {L"GameReplicationInfo", L"VoiceReplicationInfo", L"ChatManager", L"bLockedBehindView",
        L"bFirstPersonSpectateOnly", L"bAllowRoamWhileSpectating", L"bViewBlackWhenDead",
        L"bViewBlackOnDeadNotViewingPlayers", L"bAllowRoamWhileDeadSpectating", L"SteamStatsAndAchievements",
        L"TargetViewRotation", L"TargetEyeHeight"}},
      {APlayerController::StaticClass(), false, {}},
      {AWeapon::StaticClass(), true,
       {L"Ammo[0]", L"Ammo[1]", L"AmmoCharge[0]", L"AmmoCharge[1]", L"bBayonetMounted", L"bUsingSights"}},
      {APlayerReplicationInfo::StaticClass(), false,
       {L"Score", L"Kills", L"Deaths", L"HasFlag", L"bOutOfLives", L"CharacterName", L"StartTime", L"PlayerID",
        L"VoiceTypeName", L"bBot", L"bNoTeam", L"CustomReplicationInfo"}},
  };
  for (const Case& C : Cases) {
    AActor* Actor = MakeActor(C.Class);
    // An initial dirty pass with everything changed, so what is absent was held back by its
    // condition.
    TArray<INT> Sent = Replicate(Actor, C.bOwner ? Owning : Other, true, true, [&] { ChangeAll(Actor); });
    EXPECT_EQ(Names(Actor, Sent), C.Expected) << Narrow(C.Class->GetName()) << " owner " << C.bOwner;
  }

  // The game replication info: the round state, then the first pass's
  // details; later passes end with the remaining minute.
  std::vector<std::wstring> Arrays[] = {
      {L"RoundStartTime"},    {L"LastReinforcementTime", L"2"}, {L"bReinforcementsComing", L"2"},
      {L"ElapsedQuarterMinute"}, {L"SpawnCount", L"2"},         {L"LastArtyStrikeTime", L"2"},
      {L"bArtilleryAvailable", L"2"}, {L"TotalStrikes", L"2"},  {L"AlliesRoleCount", L"10"},
      {L"AxisRoleCount", L"10"}, {L"AlliesRoleBotCount", L"10"}, {L"AxisRoleBotCount", L"10"},
      {L"MaxPlayers"}};
  std::vector<std::wstring> Dirty = {L"bStopCountDown", L"bMatchHasBegun", L"Winner", L"FlagPos", L"MatchID",
                                     L"FlagTarget", L"FlagState[0]", L"FlagState[1]", L"Teams[0]", L"Teams[1]"};
  // A lone name is added as it is; a name with a count becomes that many elements, so SpawnCount
  // with 2 gives SpawnCount[0] and SpawnCount[1]. The table adds 3 + 6 * 2 + 4 * 10 = 55 entries
  // to the ten above.
  for (const auto& Entry : Arrays) {
    if (Entry.size() == 1) {
      Dirty.push_back(Entry[0]);
      continue;
    }
    for (int i = 0; i < std::stoi(Entry[1]); i++) Dirty.push_back(Entry[0] + L"[" + std::to_wstring(i) + L"]");
  }
  // Copied before anything else is added: both kinds of pass share this beginning and differ in
  // how they end.
  std::vector<std::wstring> Initial = Dirty;
  for (const wchar_t* Name :
       {L"GameName", L"ServerName", L"BotDifficulty", L"PreStartTime", L"RoundDuration",
        L"ReinforcementInterval[0]", L"ReinforcementInterval[1]", L"UnitName[0]", L"UnitName[1]", L"MapImage",
        L"UnitInsignia[0]", L"UnitInsignia[1]", L"NationIndex[0]", L"NationIndex[1]", L"OverheadOffset",
        L"ArtilleryStrikeLimit[0]", L"ArtilleryStrikeLimit[1]", L"bPlayerMustReady", L"NorthEastBounds",
        L"SouthWestBounds", L"RoundLimit"})
    Initial.push_back(Name);
  std::vector<std::wstring> Later = Dirty;
  // The remaining minute is absent from the initial list, although ChangeAll altered it there too.
  Later.push_back(L"RemainingMinute");
  AActor* GameInfo = MakeActor(AGameReplicationInfo::StaticClass());
  EXPECT_EQ(Names(GameInfo, Replicate(GameInfo, Other, true, true, [&] { ChangeAll(GameInfo); })), Initial);
  // A fresh actor, because a second ChangeAll would leave names and objects at the values they
  // already have.
  GameInfo = MakeActor(AGameReplicationInfo::StaticClass());
  EXPECT_EQ(Names(GameInfo, Replicate(GameInfo, Other, false, true, [&] { ChangeAll(GameInfo); })), Later);
}

TEST_F(ReplicationTest, AFullPassOfANonOwnerComesAtMostEveryNinetyMilliseconds) {
  APawn* Pawn = static_cast<APawn*>(MakeActor(APawn::StaticClass()));
  UProperty* Crawling = FindNativeProperty(APawn::StaticClass(), TEXT("bIsCrawling"));
  UProperty* Info = FindNativeProperty(APawn::StaticClass(), TEXT("PlayerReplicationInfo"));
  // A reference, so each assignment moves the level's own clock.
  FLOAT& Now = Level->GetLevelInfo()->TimeSeconds;
  Now = 10.f;
  UActorChannel* ToOther = UActorChannel::Open(Other, Pawn);
  UActorChannel* ToOwner = UActorChannel::Open(Owning, Pawn);
  // Both channels make their first pass at 10.0, the time from which the limit is counted.
  ToOther->ReplicateActor();
  ToOwner->ReplicateActor();
  Pawn->bNetDirty = 1;
  Pawn->bIsCrawling = 1;
  Pawn->PlayerReplicationInfo = Spawn<APlayerReplicationInfo>();
  Now = 10.05f;
  // Between full passes only the player info is compared.
  TArray<INT> Between = ToOther->ReplicateActor();
  EXPECT_EQ(Between.Num(), 1);
  EXPECT_TRUE(Contains(Between, Info->RepIndex));
  EXPECT_TRUE(Contains(ToOwner->ReplicateActor(), Crawling->RepIndex)) << "the owner always gets full passes";
  Now = 10.1f;
  // At 10.1 it is 100 milliseconds since the full pass and just 50 since the short one, so a short
  // pass does not restart the wait. The flag held back before goes now.
  EXPECT_TRUE(Contains(ToOther->ReplicateActor(), Crawling->RepIndex));
  // A torn-off pawn is compared in full every time.
  Pawn->bIsCrawling = 0;
  Pawn->bTearOff = 1;
  // Just 10 milliseconds after the last full pass, so a pawn that is not torn off would still be
  // waiting.
  Now = 10.11f;
  EXPECT_TRUE(Contains(ToOther->ReplicateActor(), Crawling->RepIndex));
}

TEST_F(ReplicationTest, WithoutNativeReplicationOrAuthorityNoneOfTheGamesPropertiesGo) {
  UClass* Classes[] = {APawn::StaticClass(), APlayerController::StaticClass(), AWeapon::StaticClass(),
                       AGameReplicationInfo::StaticClass(), APlayerReplicationInfo::StaticClass()};
  for (UClass* Class : Classes) {
    AActor* Actor = MakeActor(Class);
    // The class object is shared with other tests, so the flag is put back straight after the pass
    // and before the check.
    Class->ClassFlags &= ~CLASS_NativeReplication;
    TArray<INT> Sent = Replicate(Actor, Owning, true, true, [&] { ChangeAll(Actor); });
    Class->ClassFlags |= CLASS_NativeReplication;
    EXPECT_EQ(Sent.Num(), 0) << Narrow(Class->GetName());

    AActor* Simulated = MakeActor(Class);
    // The class flag is set again, so this time it is the role, no longer the authority, that
    // holds everything back.
    Simulated->Role = ROLE_SimulatedProxy;
    EXPECT_EQ(Replicate(Simulated, Owning, true, true, [&] { ChangeAll(Simulated); }).Num(), 0)
        << Narrow(Class->GetName());
  }
}

// Refuses every object but the ones it was told.
class URefusingPackageMap : public UPackageMap {
  DECLARE_CLASS(URefusingPackageMap, UPackageMap, 0, EngineTests)
 public:
  // While Allowed is null, null itself is accepted and any real object is refused.
  UBOOL CanSerializeObject(UObject* Object) override { return Object == Allowed; }
  UObject* Allowed = nullptr;
};
IMPLEMENT_CLASS(URefusingPackageMap, nullptr)

TEST_F(ReplicationTest, AnObjectThatCannotGoYetKeepsTheChannelDirty) {
  URefusingPackageMap* Map = ConstructObject<URefusingPackageMap>(URefusingPackageMap::StaticClass());
  UProperty* Stats = FindNativeProperty(APlayerController::StaticClass(), TEXT("SteamStatsAndAchievements"));
  // The channel gets its own package map, through which the test decides what can be sent. The
  // pass that follows uses up the initial state.
  UActorChannel* Channel = UActorChannel::Open(Owning, OwnerController, Map);
  Channel->ReplicateActor();
  OwnerController->bNetDirty = 1;
  AActor* StatsActor = Spawn<AInfo>();
  Stats->ValueAddress(OwnerController)[0] = 0;
  // The pointer is copied byte by byte into the address that reflection gives for the property.
  memcpy(Stats->ValueAddress(OwnerController), &StatsActor, sizeof(StatsActor));
  // Recent holds none: nothing to send yet, but the channel stays dirty.
  TArray<INT> Sent = Channel->ReplicateActor();
  EXPECT_FALSE(Contains(Sent, Stats->RepIndex));
  // Keeping the channel dirty is what brings about another try; otherwise the object would wait
  // for the next change to the actor.
  EXPECT_TRUE(Channel->bActorMustStayDirty);
  // Once it can go, it goes and the channel is clean.
  Map->Allowed = StatsActor;
  EXPECT_TRUE(Contains(Channel->ReplicateActor(), Stats->RepIndex));
  EXPECT_FALSE(Channel->bActorMustStayDirty);
  // Another object that cannot go yet: changed while Recent holds one.
  AActor* Next = Spawn<AInfo>();
  memcpy(Stats->ValueAddress(OwnerController), &Next, sizeof(Next));
  // The results fit a refused object being compared as none. None against an empty Recent sends
  // nothing, but none against the earlier object is a difference, so the property goes now and the
  // channel stays dirty for the real one.
  EXPECT_TRUE(Contains(Channel->ReplicateActor(), Stats->RepIndex));
  EXPECT_TRUE(Channel->bActorMustStayDirty);
}

TEST_F(ReplicationTest, ReplicatedTextsMustNotStartOrEndWithADot) {
  // The length limit lies between the first two rows: 100 characters pass and 101 do not. A dot
  // inside the text and an empty text are both accepted.
  struct Case {
    std::wstring Text;
    bool bAccepted;
  } Cases[] = {{std::wstring(100, 'a'), true}, {std::wstring(101, 'a'), false}, {L".Name", false},
               {L"Name.", false},              {L"Na.me", true},               {L"", true},
               {L".", false}};
  for (const Case& C : Cases)
    EXPECT_EQ(IsAcceptableReplicatedText(FString(C.Text.c_str())) != 0, C.bAccepted) << Narrow(C.Text);
}

TEST_F(ReplicationTest, ARejectedCharacterNameGoesOutEmptyUntilAnotherIsSet) {
  APlayerReplicationInfo* Info = static_cast<APlayerReplicationInfo*>(MakeActor(APlayerReplicationInfo::StaticClass()));
  UProperty* Name = FindNativeProperty(APlayerReplicationInfo::StaticClass(), TEXT("CharacterName"));
  UActorChannel* Channel = UActorChannel::Open(Other, Info);
  // Gets the initial pass out of the way, so the steps below show that names are checked on later
  // passes too.
  Channel->ReplicateActor();
  Info->bNetDirty = 1;
  // The order matters, because whether a name goes depends on what the step before left in Recent.
  struct Step {
    std::wstring Set;
    bool bSent;
    std::wstring Sent;
  } Steps[] = {
      {std::wstring(100, 'n'), true, std::wstring(100, 'n')},
      {std::wstring(101, 'n'), true, L""},
      {L"Sergeant", true, L"Sergeant"},
      {L".Name", true, L""},
      {L"", false, L""},
      {L"Name.", false, L""},
      {L"Private", true, L"Private"},
  };
  for (const Step& S : Steps) {
    // A rejected name is emptied before it is compared. The 101 letters follow a name that was
    // sent, so the empty text is news and goes; "Name." follows an empty one, so nothing does.
    Info->CharacterName = S.Set.c_str();
    TArray<INT> Sent = Channel->ReplicateActor();
    EXPECT_EQ(Contains(Sent, Name->RepIndex), S.bSent) << Narrow(S.Set);
    // The actor's own property is overwritten, not just the copy that is sent.
    EXPECT_EQ(std::wstring(*Info->CharacterName), S.Sent) << Narrow(S.Set);
    // Recent is laid out like the actor, so the same property finds the value in it.
    EXPECT_EQ(std::wstring(**reinterpret_cast<FString*>(Name->ValueAddress(Channel->Recent.GetData()))), S.Sent);
  }
  // Nothing is logged for names.
  EXPECT_EQ(Core->Warnings.Lines.size(), 0u);
}

TEST_F(ReplicationTest, ABadVoiceTypeIsReportedAndSentEmptyAtEachNewConnection) {
  APlayerReplicationInfo* Info = static_cast<APlayerReplicationInfo*>(MakeActor(APlayerReplicationInfo::StaticClass()));
  UProperty* Voice = FindNativeProperty(APlayerReplicationInfo::StaticClass(), TEXT("VoiceTypeName"));
  const std::wstring Banner(46, '=');
  // Three lines are logged for one bad text, and the spaces in the middle one count in the
  // comparison.
  const std::vector<std::wstring> Warning = {Banner, L"         Crash Attempt Avoided 2 ", Banner};
  // Hands over the lines logged since the last call and clears them, so each check sees the
  // warnings of its own pass.
  auto Warnings = [&] {
    std::vector<std::wstring> Texts;
    for (const auto& Line : Core->Warnings.Lines) Texts.push_back(Line.Text);
    Core->Warnings.Lines.clear();
    return Texts;
  };

  // The dot at the end makes it unacceptable.
  Info->VoiceTypeName = TEXT("Brit.");
  UActorChannel* First = UActorChannel::Open(Other, Info);
  TArray<INT> Sent = First->ReplicateActor();
  EXPECT_EQ(Warnings(), Warning);
  EXPECT_FALSE(Contains(Sent, Voice->RepIndex)) << "the empty text equals the channel's empty copy";
  EXPECT_EQ(Info->VoiceTypeName.Len(), 0);
  // Later passes of the channel do not look at it.
  Info->VoiceTypeName = TEXT("Brit.");
  // The actor is marked dirty so that the silence comes from the check being left out, not from an
  // idle pass.
  Info->bNetDirty = 1;
  First->ReplicateActor();
  EXPECT_TRUE(Warnings().empty());
  // The next new connection finds it again.
  Sent = UActorChannel::Open(Owning, Info)->ReplicateActor();
  EXPECT_EQ(Warnings(), Warning);
  EXPECT_EQ(Info->VoiceTypeName.Len(), 0);
  // An acceptable one goes unchanged.
  Info->VoiceTypeName = TEXT("Brit");
  Sent = UActorChannel::Open(Owning, Info)->ReplicateActor();
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(Contains(Sent, Voice->RepIndex));
  EXPECT_EQ(std::wstring(*Info->VoiceTypeName), L"Brit");
}

}  // namespace
