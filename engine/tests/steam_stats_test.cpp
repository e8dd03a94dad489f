/*
 * Tests the statistics actor through its own methods and callbacks: which connections receive it,
 * what a request does and how its flags lie in memory. A request needs a passed package check
 * before it stores its callback in the helper and calls Steam, and it uses up bResetStats even
 * when Steam is missing. Two globals, one for the passed check and one for enabled statistics, are
 * shared with the engine, so tests set them directly where they do not go through a request.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "engine_test_support.h"

namespace {

using StatsActor = EngineTest;

// Relevance follows the chain of owners up to the viewer. Looped gives the endless chain A, B, A,
// and SelfOwned points at itself; for a viewer outside such a ring the walk must still end, with
// the answer no.
TEST_F(StatsActor, OnlyTheOwnersConnectionSeesItAndOnlyWhileStatisticsAreEnabled) {
  Start();
  ULevel* Level = MakeLevel();
  APlayerController* Owner = nullptr;
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(Level, &Owner);
  APlayerController* Other = Level->Spawn<APlayerController>();
  // Owned through an actor in between.
  AActor* Middle = Level->Spawn<AInfo>(Owner);
  ASteamStatsAndAchievementsBase* Indirect = Level->Spawn<ASteamStatsAndAchievementsBase>(Middle);
  // Owners that own each other.
  AActor* A = Level->Spawn<AInfo>();
  APlayerController* B = Level->Spawn<APlayerController>(A);
  A->Owner = B;
  ASteamStatsAndAchievementsBase* Looped = Level->Spawn<ASteamStatsAndAchievementsBase>(A);
  ASteamStatsAndAchievementsBase* SelfOwned = Level->Spawn<ASteamStatsAndAchievementsBase>();
  SelfOwned->Owner = SelfOwned;
  struct FCase {
    ASteamStatsAndAchievementsBase* Actor;
    APlayerController* Viewer;
    bool bRelevant;
  } Cases[] = {
      {Stats, Owner, true}, {Stats, Other, false},   {Indirect, Owner, true}, {Indirect, Other, false},
      {Looped, Owner, false}, {SelfOwned, Owner, false},
  };
  for (const FCase& Case : Cases) {
    GSteamStatsEnabled = 0;
    EXPECT_FALSE(Case.Actor->IsNetRelevantFor(Case.Viewer, Case.Viewer, FVector()));
    GSteamStatsEnabled = 1;
    EXPECT_EQ(Case.Actor->IsNetRelevantFor(Case.Viewer, nullptr, FVector()) != 0, Case.bRelevant)
        << &Case - Cases;
  }
  // A viewer inside the loop is found before the walk ends.
  EXPECT_TRUE(Looped->IsNetRelevantFor(B, nullptr, FVector()));

  // The network update sends the actor to its owner's connection only.
  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  UNetConnection* OwnersConnection = Level->NetDriver->AddClientConnection();
  UNetConnection* OthersConnection = Level->NetDriver->AddClientConnection();
  OwnersConnection->Actor = Owner;
  OthersConnection->Actor = Other;
  // The loop above left GSteamStatsEnabled at 1; with 0 the actor would be relevant to neither
  // connection.
  Level->TickNetServer(0.01f);
  EXPECT_NE(OwnersConnection->RelevantActors.FindItemIndex(Stats), INDEX_NONE);
  EXPECT_EQ(OthersConnection->RelevantActors.FindItemIndex(Stats), INDEX_NONE);
  // Shows that the other connection's list was really filled, so Stats is not missing merely
  // because the list is empty.
  EXPECT_NE(OthersConnection->RelevantActors.FindItemIndex(Owner), INDEX_NONE);
}

TEST_F(StatsActor, ResetStatsIsConsumedByTheNextRequest) {
  for (bool bInterface : {true, false}) {
    SCOPED_TRACE(bInterface ? "with the interface" : "without the interface");
    // Written before Start, so that the setting is there when the configuration is read, and again
    // in each round, because the round before saved False to the file.
    Tree.Write(L"System/Grimward.ini", "[Engine.SteamStatsAndAchievementsBase]\r\nbResetStats=True\r\n");
    Start();
    SteamControl_SetInterfacePresent(SteamInterface_UserStats, bInterface);
    ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
    EXPECT_TRUE(Stats->bResetStats);
    Stats->GetStatsAndAchievements();
    if (bInterface) {
      // The reset goes first, so that the request fetches the cleared values. The 1 makes Steam
      // clear the achievements as well.
      EXPECT_EQ(SteamCalls(), std::vector<std::string>({"ResetAllStats 1", "RequestCurrentStats"}));
    } else {
      EXPECT_TRUE(SteamCalls().empty());
    }
    EXPECT_FALSE(Stats->bResetStats);
    EXPECT_EQ(Helper->StatsReadyFunc, &StatsReadyCallback);
    EXPECT_EQ(IniValue(Tree.Path(L"System/Grimward.ini"), L"Engine.SteamStatsAndAchievementsBase", L"bResetStats"),
              L"False");
    // The next actor reads the saved value.
    EXPECT_FALSE(SpawnStats(MakeLevel())->bResetStats);
    Stop();
  }
}

TEST_F(StatsActor, WithoutSteamTheRequestStillConsumesResetStats) {
  Tree.Write(L"System/Grimward.ini", "[Engine.SteamStatsAndAchievementsBase]\r\nbResetStats=True\r\n");
  Start();
  GFileManager->SteamClientHelper = nullptr;
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  Stats->GetStatsAndAchievements();
  EXPECT_FALSE(Stats->bResetStats);
  EXPECT_TRUE(SteamCalls().empty());
  EXPECT_EQ(IniValue(Tree.Path(L"System/Grimward.ini"), L"Engine.SteamStatsAndAchievementsBase", L"bResetStats"),
            L"False");
}

// A failed check leaves no trace of a request: no callback, no Steam call and no grabbing line.
// Only a pass is remembered; after a failure the next request checks again.
TEST_F(StatsActor, TheFirstRequestChecksThePackagesUntilTheyPass) {
  Start();
  ULinkerLoad* Unknown = LoadPackage(L"..\\System\\Mystery.u", true);
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  Stats->bDebugStats = 1;

  Stats->GetStatsAndAchievements();
  EXPECT_EQ(GSteamStatsSecurityPassed, 0);
  EXPECT_EQ(Helper->StatsReadyFunc, nullptr);
  EXPECT_TRUE(SteamCalls().empty());
  EXPECT_EQ(CountLog(L"STEAMSTATS: SECURITY CHECK FAILED - ..\\System\\Mystery.u"), 1);
  EXPECT_EQ(LogIndex(L"STEAMSTATS: Client grabbing Stats and Achievements"), -1);

  // Takes the unknown package out of the loaded ones, so the next check can pass.
  delete Unknown;
  Stats->GetStatsAndAchievements();
  EXPECT_EQ(GSteamStatsSecurityPassed, 1);
  EXPECT_EQ(CountSteamCalls("RequestCurrentStats"), 1);
  EXPECT_GE(LogIndex(L"STEAMSTATS: Client grabbing Stats and Achievements"), 0);

  // Once passed, the check is not made again.
  LoadPackage(L"..\\System\\Mystery.u", true);
  Stats->GetStatsAndAchievements();
  EXPECT_EQ(CountSteamCalls("RequestCurrentStats"), 2);
  EXPECT_EQ(CountLog(L"STEAMSTATS: SECURITY CHECK FAILED - ..\\System\\Mystery.u"), 1);
}

TEST_F(StatsActor, ReadyStatisticsFireTheEventOnlyAfterAPassedCheck) {
  Start();
  // Static, so that the lambda can reach it without a capture. A static keeps its value when the
  // test is repeated, hence the assignment below.
  static int Events;
  Events = 0;
  UFunction::RegisterScript(ASteamStatsAndAchievementsBase::StaticClass(), TEXT("OnStatsAndAchievementsReady"),
                            [](UObject*, void*) { Events++; });
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  StatsReadyCallback(Stats);
  EXPECT_EQ(Events, 0);
  GSteamStatsSecurityPassed = 1;
  StatsReadyCallback(nullptr);
  StatsReadyCallback(Stats->Owner);  // not a statistics actor
  EXPECT_EQ(Events, 0);
  StatsReadyCallback(Stats);
  EXPECT_EQ(Events, 1);
}

TEST_F(StatsActor, TheThreeFlagsShareOneBitWordInOrder) {
  Start();
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  // The word is looked for right after the AchievementNames array, so a new member between the two
  // breaks this test. bStatsWritable lies apart from it, in the first word after the AActor part.
  const BYTE* Word = reinterpret_cast<const BYTE*>(Stats) + offsetof(ASteamStatsAndAchievementsBase, AchievementNames) +
                     sizeof(TArray<FString>);
  const BYTE* Writable = reinterpret_cast<const BYTE*>(Stats) + sizeof(AActor);
#pragma GCC diagnostic pop
  // Each flag adds the next bit: 1, then 1 + 2 = 3, then 3 + 4 = 7. The sums hold only if all
  // three are clear on a newly spawned actor.
  Stats->bUsedCheats = 1;
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(Word), 1u);
  Stats->bResetStats = 1;
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(Word), 3u);
  Stats->bDebugStats = 1;
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(Word), 7u);
  Stats->bStatsWritable = 1;
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(Writable), 1u);
  EXPECT_STREQ(*ASteamStatsAndAchievementsBase::StaticClass()->GetPathName(), L"Engine.SteamStatsAndAchievementsBase");
  EXPECT_EQ(ASteamStatsAndAchievementsBase::StaticClass()->GetSuperClass(), AActor::StaticClass());
  EXPECT_TRUE(ASteamStatsAndAchievementsBase::StaticClass()->ClassFlags & CLASS_Config);
}

}  // namespace
