/*
 * Drives the Steam statistics natives through the symbols that Engine.dll exports, with arguments
 * pushed on an FFrame, and checks what they do to the actor, to the record of Steam calls and to
 * the log. The outcome is steered by the actor's own flags, by the globals
 * GSteamStatsSecurityPassed and GSteamStatsEnabled, and by the Steam state set with the
 * SteamControl functions. These have to be in place before the call under test. A table of gates
 * says which flags a native needs, and one loop tries that table against all sixteen flag
 * combinations.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

// The names follow one pattern: int, the C++ class, exec, then the native. A native missing here
// is checked for neither its export nor its registration.
const char* const StatsNatives[] = {
    "intASteamStatsAndAchievementsBaseexecInitialize",
    "intASteamStatsAndAchievementsBaseexecGetStatsAndAchievements",
    "intASteamStatsAndAchievementsBaseexecGetStatInt",
    "intASteamStatsAndAchievementsBaseexecGetStatFloat",
    "intASteamStatsAndAchievementsBaseexecGetStatAverage",
    "intASteamStatsAndAchievementsBaseexecGetAchievementCompleted",
    "intASteamStatsAndAchievementsBaseexecInitStatInt",
    "intASteamStatsAndAchievementsBaseexecInitStatFloat",
    "intASteamStatsAndAchievementsBaseexecSetStatInt",
    "intASteamStatsAndAchievementsBaseexecSetStatFloat",
    "intASteamStatsAndAchievementsBaseexecSetStatAverage",
    "intASteamStatsAndAchievementsBaseexecSetNetDirty",
    "intASteamStatsAndAchievementsBaseexecFlushStatToSteamInt",
    "intASteamStatsAndAchievementsBaseexecFlushStatToSteamFloat",
    "intASteamStatsAndAchievementsBaseexecFlushStatToSteamAverage",
    "intASteamStatsAndAchievementsBaseexecFlushStatsToSteamDatabase",
    "intASteamStatsAndAchievementsBaseexecGetAchievementDescription",
    "intASteamStatsAndAchievementsBaseexecSetAchievementCompleted",
    "intAGameInfoexecInitializeSteamStatsAndAchievements",
    "intAGameInfoexecUpdateSteamUserData",
};

// Compares two independent routes to a native, the DLL's export table and the engine's lookup by
// name. A missing export stops the test, because the next step reads from its address.
TEST(StatsNatives, AllTwentyAreExportedAndRegisteredByName) {
  HMODULE Engine = GetModuleHandleW(L"Engine.dll");
  ASSERT_NE(Engine, nullptr);
  for (const char* Name : StatsNatives) {
    FARPROC Exported = GetProcAddress(Engine, Name);
    ASSERT_NE(Exported, nullptr) << Name;
    Native Func;
    // The export is data, not code: the address from GetProcAddress points at a stored Native
    // value. So the bytes are copied from that place, and the address itself is not turned into a
    // function pointer.
    memcpy(&Func, reinterpret_cast<void*>(Exported), sizeof(Func));
    std::wstring Wide(Name, Name + strlen(Name));
    EXPECT_TRUE(Func == appFindNative(Wide.c_str())) << Name;
  }
}

class StatsNativesTest : public EngineTest {
 protected:
  // Initialize(NewOwner) on Stats; its result.
  UBOOL Initialize(ASteamStatsAndAchievementsBase* Stats, APlayerController* NewOwner) {
    // Neither 0 nor 1, so a native that never writes its result does not pass for a false one, nor
    // for a true one where the result is compared with 1.
    UBOOL Result = 7;
    FFrame Stack(Stats);
    Stack.Push(NewOwner);
    CallExported(Stats, "intASteamStatsAndAchievementsBaseexecInitialize", Stack, &Result);
    return Result;
  }
};

// Each row gives the conditions of one call and what must follow. SteamAPI_Init belongs to
// standalone play alone, and the request goes out only for a local controller in standalone or on
// a listen server. A dedicated server and a client succeed without a request. A failed
// SteamAPI_Init fails the call, unless a game server session exists: the third row expects true
// although bInitResult is false.
TEST_F(StatsNativesTest, InitializeChecksThePackagesAndRequestsOnlyOnThePlayersMachine) {
  enum EOwner { NoOwner, LocalOwner, RemoteOwner };
  struct FCase {
    const char* Name;
    BYTE NetMode;
    bool bInitResult;
    bool bSession;
    EOwner Owner;
    bool bResult;
    bool bInitCalled;
    bool bRequested;
    const wchar_t* Line;  // a line that must be logged, or null
  } Cases[] = {
      {"standalone", NM_Standalone, true, false, LocalOwner, true, true, true, L"STEAMSTATS: Stats Are Now Enabled"},
      {"standalone without Steam", NM_Standalone, false, false, LocalOwner, false, true, false,
       L"STEAMSTATS: Steam not Ready"},
      {"standalone without Steam, with a game server", NM_Standalone, false, true, LocalOwner, true, true, true,
       nullptr},
      {"standalone without a controller", NM_Standalone, true, false, NoOwner, false, true, false, L"MyOwner == NULL"},
      {"dedicated server", NM_DedicatedServer, true, false, RemoteOwner, true, false, false,
       L"STEAMSTATS: Stats Are Now Enabled"},
      {"client", NM_Client, true, false, LocalOwner, true, false, false, L"STEAMSTATS: Stats Are Now Enabled"},
      {"listen server, host", NM_ListenServer, true, false, LocalOwner, true, false, true, nullptr},
      {"listen server, remote player", NM_ListenServer, true, false, RemoteOwner, true, false, false, nullptr},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each row has its own Start and Stop, because the session, the log lines and the globals of
    // one row must not decide the next.
    Start();
    if (Case.bSession) ListeningLevel();
    SteamControl_SetClientInitResult(Case.bInitResult);
    ClearSteamCalls();
    ULevel* Level = MakeLevel();
    Level->GetLevelInfo()->NetMode = Case.NetMode;
    APlayerController* Owner = nullptr;
    if (Case.Owner == LocalOwner) Owner = SpawnLocalPlayer(Level);
    if (Case.Owner == RemoteOwner) Owner = Level->Spawn<APlayerController>();
    if (Owner) Owner->PlayerReplicationInfo = Level->Spawn<APlayerReplicationInfo>(Owner);
    ASteamStatsAndAchievementsBase* Stats = Level->Spawn<ASteamStatsAndAchievementsBase>(Owner);
    Stats->StatsTimerRate = 2.5f;

    EXPECT_EQ(Initialize(Stats, Owner), Case.bResult ? 1u : 0u);
    EXPECT_EQ(CountSteamCalls("SteamAPI_Init"), Case.bInitCalled ? 1 : 0);
    EXPECT_EQ(CountSteamCalls("RequestCurrentStats"), Case.bRequested ? 1 : 0);
    if (Case.Line) {
      EXPECT_GE(LogIndex(Case.Line), 0) << Narrow(LogText());
    }
    // Without Steam nothing is checked; otherwise the check passes.
    EXPECT_EQ(GSteamStatsEnabled, Case.bResult || Case.Owner == NoOwner ? 1 : 0);
    EXPECT_EQ(Stats->MyOwner, Case.bResult ? Owner : nullptr);
    if (Case.bResult) {
      EXPECT_EQ(Owner->PlayerReplicationInfo->SteamStatsAndAchievements, Stats);
    }
    EXPECT_EQ(Stats->bTimerLoop, Case.bRequested ? 1u : 0u);
    EXPECT_EQ(Stats->TimerRate, Case.bRequested ? 2.5f : 0.f);
    // The verbose line needs bDebugStats.
    EXPECT_EQ(Core->Log.IndexOfPart(L"Initialize called"), -1);
    Stop();
  }
}

// Initialize repeats the package check on each call, while GetStatsAndAchievements skips it once
// it has passed. A package loaded after two good calls therefore still turns statistics off. The
// enabling line is logged once for both good calls, the debug line once for each.
TEST_F(StatsNativesTest, InitializeLogsEnablingOnceAndAFailedCheckDisablesStatistics) {
  Start();
  ULevel* Level = MakeLevel();
  APlayerController* Owner = SpawnLocalPlayer(Level);
  ASteamStatsAndAchievementsBase* Stats = GiveStats(Owner);
  Stats->bDebugStats = 1;
  EXPECT_TRUE(Initialize(Stats, Owner));
  EXPECT_TRUE(Initialize(Stats, Owner));
  EXPECT_EQ(CountLog(L"STEAMSTATS: Stats Are Now Enabled"), 1);
  EXPECT_EQ(CountLog(*FString::Printf(TEXT("STEAMSTATS: Initialize called - MyOwner=%s"), Owner->GetName())), 2);
  // A none controller after a pass leaves statistics enabled.
  EXPECT_FALSE(Initialize(Stats, nullptr));
  EXPECT_EQ(GSteamStatsEnabled, 1);
  EXPECT_EQ(Stats->MyOwner, Owner);

  // An unknown code package: the check fails, whoever the controller is.
  LoadPackage(L"..\\System\\Mystery.u", true);
  EXPECT_FALSE(Initialize(Stats, Owner));
  EXPECT_EQ(GSteamStatsEnabled, 0);
  // One line is from the call with the null controller, the other from the failed check, which
  // logs the same text although Owner was passed.
  EXPECT_EQ(CountLog(L"MyOwner == NULL"), 2);
}

TEST_F(StatsNativesTest, InitializeGivesTheGameServerTheChecksResult) {
  Start();
  ListeningLevel();
  // The session is there only once a level listens, so the pointer must be read after
  // ListeningLevel and not before.
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  ULevel* Level = MakeLevel();
  Level->GetLevelInfo()->NetMode = NM_DedicatedServer;
  APlayerController* Owner = Level->Spawn<APlayerController>();
  ASteamStatsAndAchievementsBase* Stats = GiveStats(Owner);
  EXPECT_TRUE(Initialize(Stats, Owner));
  EXPECT_EQ(Session->bStatsEnabled, 1);
  LoadPackage(L"..\\System\\Mystery.u", true);
  EXPECT_FALSE(Initialize(Stats, Owner));
  EXPECT_EQ(Session->bStatsEnabled, 0);
}

enum EGate { ReadGate, WriteGate, LocalGate, SetGate, DatabaseGate };

// Filled by position in the sixteen-way loop, so the order of the members must match the order of
// the bits there.
struct FFlags {
  bool bWritable, bPassed, bEnabled, bCheats;
};

// The expected rule, written apart from the natives so that they can be compared with it. With
// writable and passed alone, the read, write and database gates open while the local and set gates
// stay shut; with writable and enabled alone it is the other way round. Cheats close the write,
// set and database gates but leave the read and local gates as they are.
bool GateOpen(EGate Gate, const FFlags& Flags) {
  switch (Gate) {
    case ReadGate: return Flags.bPassed;
    case WriteGate: return Flags.bWritable && Flags.bPassed && !Flags.bCheats;
    case LocalGate: return Flags.bEnabled;
    case SetGate: return Flags.bWritable && Flags.bEnabled && !Flags.bCheats;
    case DatabaseGate: return Flags.bPassed && !Flags.bCheats;
  }
  return false;
}

// What a native should leave when its gate is open; Run calls it and
// answers whether it had its effect.
struct FGateCase {
  // Used for failure messages only. The function in Run names the native again for its own call,
  // so the two must be kept the same.
  const char* Native;
  EGate Gate;
  std::function<bool(ASteamStatsAndAchievementsBase*)> Run;
};

std::string Export(const char* Native) { return std::string("intASteamStatsAndAchievementsBaseexec") + Native; }

// Pushes the parameters from left to right, so they must be given in the native's own order. They
// are taken by reference and have to be variables, not literals: a native writes its outputs back
// into them, which is how the tests see new values.
template <class... TParams>
void Call(ASteamStatsAndAchievementsBase* Stats, const char* Native, void* Result, TParams&... Params) {
  FFrame Stack(Stats);
  (Stack.Push(Params), ...);
  CallExported(Stats, Export(Native).c_str(), Stack, Result);
}

const std::vector<FGateCase>& GateCases() {
  static const std::vector<FGateCase> Cases = {
      {"SetStatInt", SetGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         INT Stat = 1, NewValue = 7;
         Call(Stats, "SetStatInt", nullptr, Stat, NewValue);
         return Stat == 7;
       }},
      {"InitStatInt", LocalGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         INT Stat = 1, NewValue = 7;
         Call(Stats, "InitStatInt", nullptr, Stat, NewValue);
         return Stat == 7;
       }},
      {"SetStatFloat", SetGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         FLOAT Stat = 1.f, NewValue = 0.25f;
         Call(Stats, "SetStatFloat", nullptr, Stat, NewValue);
         return Stat == 0.25f;
       }},
      {"InitStatFloat", LocalGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         FLOAT Stat = 1.f, NewValue = 0.25f;
         Call(Stats, "InitStatFloat", nullptr, Stat, NewValue);
         return Stat == 0.25f;
       }},
      {"SetStatAverage", SetGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         FSteamStatAverage Stat{1.f, 1.f};
         FLOAT Numerator = 3.f, Denominator = 4.f;
         Call(Stats, "SetStatAverage", nullptr, Stat, Numerator, Denominator);
         return Stat.Numerator == 3.f && Stat.Denominator == 4.f;
       }},
      {"SetNetDirty", LocalGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         // Cleared first, because an earlier round with an open gate leaves it set and a closed
         // gate would then look open.
         Stats->bNetDirty = 0;
         Call(Stats, "SetNetDirty", nullptr);
         return Stats->bNetDirty != 0;
       }},
      {"FlushStatToSteamInt", WriteGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         INT Stat = 5;
         FString Name(TEXT("Score"));
         Call(Stats, "FlushStatToSteamInt", nullptr, Stat, Name);
         return SteamCallLines() == std::vector<std::string>({"SetStatInt Score 5"});
       }},
      {"FlushStatToSteamFloat", WriteGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         FLOAT Stat = 0.75f;
         FString Name(TEXT("Precision"));
         Call(Stats, "FlushStatToSteamFloat", nullptr, Stat, Name);
         return SteamCallLines() == std::vector<std::string>({"SetStatFloat Precision 0.750000"});
       }},
      {"FlushStatToSteamAverage", WriteGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         // Steam gets the change since Previous and not the totals: 3 - 1 = 2 and 4 - 1 = 3.
         FSteamStatAverage Current{3.f, 4.f}, Previous{1.f, 1.f};
         FString Name(TEXT("Rate"));
         Call(Stats, "FlushStatToSteamAverage", nullptr, Current, Previous, Name);
         return SteamCallLines() == std::vector<std::string>({"UpdateAvgRateStat Rate 2.000000 3.000000"});
       }},
      {"FlushStatsToSteamDatabase", DatabaseGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         Call(Stats, "FlushStatsToSteamDatabase", nullptr);
         return SteamCallLines() == std::vector<std::string>({"StoreStats"});
       }},
      {"GetStatInt", ReadGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         // The expected 7 is put into Steam by the test that runs these cases; the same holds for
         // Acc and ACH_One in the readers below.
         INT Value = 99;
         FString Name(TEXT("Kills"));
         Call(Stats, "GetStatInt", nullptr, Value, Name);
         return Value == 7;
       }},
      {"GetStatFloat", ReadGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         FLOAT Value = 99.f;
         FString Name(TEXT("Acc"));
         Call(Stats, "GetStatFloat", nullptr, Value, Name);
         return Value == 0.5f;
       }},
      {"GetStatAverage", ReadGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         FLOAT Result = 99.f;
         FString Name(TEXT("Acc"));
         Call(Stats, "GetStatAverage", &Result, Name);
         return Result == 0.5f;
       }},
      {"GetAchievementCompleted", ReadGate,
       [](ASteamStatsAndAchievementsBase* Stats) {
         UBOOL Result = 0;
         FString Name(TEXT("ACH_One"));
         Call(Stats, "GetAchievementCompleted", &Result, Name);
         return Result == 1;
       }},
  };
  return Cases;
}

// Makes 14 x 16 = 224 calls on one actor. The comparison works both ways: acting through a closed
// gate fails, and so does staying idle behind an open one.
TEST_F(StatsNativesTest, EachNativeActsExactlyWhenItsGateIsOpen) {
  Start();
  SteamControl_SetStatInt("Kills", 7);
  SteamControl_SetStatFloat("Acc", 0.5f);
  SteamControl_SetAchievement("ACH_One", true);
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  for (const FGateCase& Case : GateCases())
    for (int Bits = 0; Bits < 16; Bits++) {
      // Bit 0 is writable, bit 1 passed, bit 2 enabled and bit 3 cheats. Bits = 5 gives a writable
      // actor with statistics enabled, which opens only the local and set gates.
      FFlags Flags{(Bits & 1) != 0, (Bits & 2) != 0, (Bits & 4) != 0, (Bits & 8) != 0};
      Stats->bStatsWritable = Flags.bWritable;
      GSteamStatsSecurityPassed = Flags.bPassed;
      GSteamStatsEnabled = Flags.bEnabled;
      Stats->bUsedCheats = Flags.bCheats;
      ClearSteamCalls();
      bool bEffect = Case.Run(Stats);
      bool bOpen = GateOpen(Case.Gate, Flags);
      EXPECT_EQ(bEffect, bOpen) << Case.Native << " writable " << Flags.bWritable << " passed " << Flags.bPassed
                                << " enabled " << Flags.bEnabled << " cheats " << Flags.bCheats;
      // A closed gate reaches Steam not at all.
      if (!bOpen) {
        EXPECT_TRUE(SteamCalls().empty()) << Case.Native;
      }
    }
}

// Tells two failures apart. With the interface present an unknown name reads as 0; without it the
// numeric readers answer -1. GetAchievementCompleted makes no such difference and gives 0 both
// times.
TEST_F(StatsNativesTest, ReadersAnswerMinusOneWithoutTheInterfaceAndZeroForAnUnknownStatistic) {
  Start();
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  GSteamStatsSecurityPassed = 1;
  FString Unknown(TEXT("Nothing"));
  for (bool bInterface : {true, false}) {
    SteamControl_SetInterfacePresent(SteamInterface_UserStats, bInterface);
    INT IntValue = 99;
    FLOAT FloatValue = 99.f, Average = 99.f;
    UBOOL Completed = 1;
    Call(Stats, "GetStatInt", nullptr, IntValue, Unknown);
    Call(Stats, "GetStatFloat", nullptr, FloatValue, Unknown);
    Call(Stats, "GetStatAverage", &Average, Unknown);
    Call(Stats, "GetAchievementCompleted", &Completed, Unknown);
    EXPECT_EQ(IntValue, bInterface ? 0 : -1);
    EXPECT_EQ(FloatValue, bInterface ? 0.f : -1.f);
    EXPECT_EQ(Average, bInterface ? 0.f : -1.f);
    EXPECT_EQ(Completed, 0u);
  }
  // Without the client helper the readers answer as without the interface.
  SteamControl_SetInterfacePresent(SteamInterface_UserStats, true);
  GFileManager->SteamClientHelper = nullptr;
  INT IntValue = 99;
  Call(Stats, "GetStatInt", nullptr, IntValue, Unknown);
  EXPECT_EQ(IntValue, -1);
}

TEST_F(StatsNativesTest, DebugLinesNameTheValuesOnlyWithDebugStats) {
  Start();
  SteamControl_SetStatFloat("Acc", 0.5f);
  SteamControl_SetAchievement("ACH_One", true);
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  // Together with a writable actor this opens all five gates, provided bUsedCheats is clear, so a
  // missing line cannot be due to a closed one.
  GSteamStatsSecurityPassed = GSteamStatsEnabled = 1;
  Stats->bStatsWritable = 1;
  // The variables are local, so both rounds start from the same values. The order of calls
  // matters: GetStatFloat puts 0.5 into Value before the flush logs it, and SetStatInt puts 7 into
  // Kills before FlushStatToSteamInt does.
  auto RunAll = [&] {
    FLOAT Value = 0.f, Average = 0.f;
    UBOOL Completed = 0;
    FString Acc(TEXT("Acc")), One(TEXT("ACH_One")), Two(TEXT("ACH_Two"));
    Call(Stats, "GetStatFloat", nullptr, Value, Acc);
    Call(Stats, "GetStatAverage", &Average, Acc);
    Call(Stats, "FlushStatToSteamFloat", nullptr, Value, Acc);
    Call(Stats, "GetAchievementCompleted", &Completed, One);
    Call(Stats, "GetAchievementCompleted", &Completed, Two);
    INT Kills = 0, Seven = 7;
    Call(Stats, "SetStatInt", nullptr, Kills, Seven);
    Call(Stats, "InitStatInt", nullptr, Kills, Seven);
    FLOAT Quarter = 0.25f;
    Call(Stats, "SetStatFloat", nullptr, Value, Quarter);
    Call(Stats, "InitStatFloat", nullptr, Value, Quarter);
    FSteamStatAverage Current{3.f, 4.f}, Previous{1.f, 1.f};
    FLOAT Three = 3.f, Four = 4.f;
    Call(Stats, "SetStatAverage", nullptr, Current, Three, Four);
    Call(Stats, "FlushStatToSteamAverage", nullptr, Current, Previous, Acc);
    FString Score(TEXT("Score"));
    Call(Stats, "FlushStatToSteamInt", nullptr, Kills, Score);
    Call(Stats, "FlushStatsToSteamDatabase", nullptr);
  };
  RunAll();
  EXPECT_EQ(Core->Log.IndexOfPart(L"exec"), -1) << Narrow(LogText());
  Stats->bDebugStats = 1;
  RunAll();
  // Each line must be in the whole log once, the silent first round included. That also covers the
  // database line, which the search for exec above cannot find. The spacing is matched as it is
  // logged, with no blank before called in the float flush.
  for (const wchar_t* Line : {
           L"execGetStatFloat - Acc=0.500000",
           L"execGetStatAverage - Acc=0.500000",
           L"execFlushStatToSteamFloatcalled - Name=Acc Value=0.500000",
           L"execGetAchievementCompleted ACH_OneCompleted=true",
           L"execGetAchievementCompleted ACH_TwoCompleted=false",
           L"execSetStatInt called - NewValue=7",
           L"execInitStatInt called - NewValue=7",
           L"execSetStatFloat called - NewValue=0.250000",
           L"execInitStatFloat called - NewValue=0.250000",
           L"execSetStatAverage called - NewNumerator=3.000000 NewDenominator=4.000000",
           L"execFlushStatToSteamAveragecalled - Name=Acc NumeratorValue=3.000000 DenominatorValue=4.000000 "
           L"NumeratorChange=2.000000 DenominatorChange=3.000000",
           L"execFlushStatToSteamInt called - Name=Score Value=7",
           L"Flushing Stats To Steam Database",
       })
    EXPECT_EQ(CountLog(Line), 1) << Narrow(Line) << "\n" << Narrow(LogText());
}

// An unchanged average is still sent, with 3 - 3 = 0 and 4 - 4 = 0, and not skipped.
TEST_F(StatsNativesTest, EqualAveragesSendZeroChanges) {
  Start();
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  GSteamStatsSecurityPassed = 1;
  Stats->bStatsWritable = 1;
  FSteamStatAverage Current{3.f, 4.f};
  FString Name(TEXT("Rate"));
  Call(Stats, "FlushStatToSteamAverage", nullptr, Current, Current, Name);
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"UpdateAvgRateStat Rate 0.000000 0.000000"}));
}

TEST_F(StatsNativesTest, AchievementDescriptionsNeedNoGate) {
  Start();
  SteamControl_SetAchievementAttribute("ACH_One", "name", "First Blood");
  SteamControl_SetAchievementAttribute("ACH_One", "desc", "Win a round");
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  FString Name(TEXT("ACH_One")), DisplayName(TEXT("old")), Description(TEXT("old"));
  Call(Stats, "GetAchievementDescription", nullptr, Name, DisplayName, Description);
  EXPECT_STREQ(*DisplayName, L"First Blood");
  EXPECT_STREQ(*Description, L"Win a round");
  // The strings still hold the texts of the first call, so the empty ones below show that the
  // native clears its outputs when the interface is gone.
  SteamControl_SetInterfacePresent(SteamInterface_UserStats, false);
  Call(Stats, "GetAchievementDescription", nullptr, Name, DisplayName, Description);
  EXPECT_STREQ(*DisplayName, L"");
  EXPECT_STREQ(*Description, L"");
}

// The native does the package check itself and sets the global. ResetAllStats must not appear in
// the record, since bResetStats is off.
TEST_F(StatsNativesTest, GetStatsAndAchievementsRequestsLikeTheActor) {
  Start();
  ASteamStatsAndAchievementsBase* Stats = SpawnStats(MakeLevel());
  Call(Stats, "GetStatsAndAchievements", nullptr);
  EXPECT_EQ(GSteamStatsSecurityPassed, 1);
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"RequestCurrentStats"}));
}

// The native runs once without a session and once with one. Without a session it must not create
// one; with a session it stores the callback there for the server's own check.
TEST_F(StatsNativesTest, TheGameHandsTheServersCheckToTheSession) {
  Start();
  ULevel* Level = MakeLevel();
  AGameInfo* Game = Level->GetLevelInfo()->Game;
  FFrame Stack(Game);
  CallExported(Game, "intAGameInfoexecInitializeSteamStatsAndAchievements", Stack);
  EXPECT_EQ(GFileManager->SteamGameServerSession, nullptr);
  ListeningLevel();
  FFrame Again(Game);
  CallExported(Game, "intAGameInfoexecInitializeSteamStatsAndAchievements", Again);
  EXPECT_EQ(GFileManager->SteamGameServerSession->StatsSecurityFunc, &StatsSecurityCallback);
}

}  // namespace
