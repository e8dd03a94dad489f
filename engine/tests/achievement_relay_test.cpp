/*
 * Tests how a completed achievement travels between server, client and Steam, and how console
 * cheats shut that path. The fixtures build a listen server, a client or a level of a chosen net
 * mode, set both statistics flags by hand, and then call the natives through their exported
 * symbols or feed control channel texts to the level. Results are read from the texts on each
 * connection, the recorded Steam calls, the recorded script events and the log. The flags, the
 * event list and GLog are global, so each test, and each case that needs a new engine, goes
 * through StartWithFlags again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

// The indices SetLocalAchievementCompleted fired with, per actor.
struct FLocalEvent {
  UObject* Actor;
  INT Index;
  bool operator==(const FLocalEvent& Other) const { return Actor == Other.Actor && Index == Other.Index; }
};
// Global because the script function registered below captures nothing; StartWithFlags empties it.
std::vector<FLocalEvent> GLocalEvents;

// Converted to std::wstring so that comparisons see upper and lower case, which the comparison of
// FString ignores.
std::vector<std::wstring> Lines(const TArray<FString>& Text) {
  std::vector<std::wstring> Result;
  for (const FString& Line : Text) Result.push_back(*Line);
  return Result;
}

class RelayTest : public EngineTest {
 protected:
  void StartWithFlags() {
    Start();
    GLocalEvents.clear();
    // Takes the place of the script event, so tests see the actor and index of each firing without
    // any script being loaded.
    UFunction::RegisterScript(ASteamStatsAndAchievementsBase::StaticClass(), TEXT("SetLocalAchievementCompleted"),
                              [](UObject* Self, void* Parms) {
                                typedef SteamStatsAndAchievementsBase_eventSetLocalAchievementCompleted_Parms FParms;
                                GLocalEvents.push_back({Self, static_cast<FParms*>(Parms)->Index});
                              });
    // Set after Start and without running the package check, so the tests do not depend on package
    // files.
    GSteamStatsSecurityPassed = GSteamStatsEnabled = 1;
  }

  void SetAchievementCompleted(ASteamStatsAndAchievementsBase* Stats, const wchar_t* Name) {
    FString Achievement(Name);
    FFrame Stack(Stats);
    Stack.Push(Achievement);
    CallExported(Stats, "intASteamStatsAndAchievementsBaseexecSetAchievementCompleted", Stack);
  }

  // Goes through the exported symbol with arguments pushed in declared order, as a script call
  // would, so the binding is tested along with the native.
  UBOOL GetAchievementCompleted(ASteamStatsAndAchievementsBase* Stats, const wchar_t* Name) {
    FString Achievement(Name);
    UBOOL Result = 0;
    FFrame Stack(Stats);
    Stack.Push(Achievement);
    CallExported(Stats, "intASteamStatsAndAchievementsBaseexecGetAchievementCompleted", Stack, &Result);
    return Result;
  }
};

// A listen server: the host P0 at the viewport, P1 and P2 on C1 and C2.
class ListenServerRelay : public RelayTest {
 protected:
  void SetUp() override {
    StartWithFlags();
    // Makes ListeningLevel come up as a listen server. ADedicatedServerOnlyRelays leaves this out
    // and gets a dedicated one.
    GIsClient = 1;
    Level = ListeningLevel();
    ASSERT_EQ(Level->GetLevelInfo()->NetMode, NM_ListenServer);
    P0 = GiveStats(SpawnLocalPlayer(Level));
    C1 = Level->NetDriver->AddClientConnection();
    C2 = Level->NetDriver->AddClientConnection();
    FString Error;
    P1 = GiveStats(Level->SpawnPlayActor(C1, ROLE_AutonomousProxy, Level->URL, Error));
    P2 = GiveStats(Level->SpawnPlayActor(C2, ROLE_AutonomousProxy, Level->URL, Error));
    // The debug flag is needed for the log lines that the tests count. Each actor knows one name,
    // so a matching event has index 0.
    for (ASteamStatsAndAchievementsBase* Stats : {P0, P1, P2}) {
      Stats->bDebugStats = 1;
      Stats->AchievementNames.AddItem(FString(TEXT("ACH_One")));
    }
    // Drops the Steam calls made while the players were set up, so the tests see only their own.
    ClearSteamCalls();
  }

  ULevel* Level = nullptr;
  UNetConnection* C1 = nullptr;
  UNetConnection* C2 = nullptr;
  ASteamStatsAndAchievementsBase* P0 = nullptr;
  ASteamStatsAndAchievementsBase* P1 = nullptr;
  ASteamStatsAndAchievementsBase* P2 = nullptr;
};

const wchar_t* const SendingLine = L"Sending Steam Achievement Completed to Client - SteamName=ACH_One";

TEST_F(ListenServerRelay, ARemotePlayersAchievementGoesToItsConnectionOnly) {
  SetAchievementCompleted(P1, L"ACH_One");
  EXPECT_EQ(Lines(C1->SentText), std::vector<std::wstring>({L"SA N=ACH_One"}));
  // An empty queue shows that the text went out at once and did not wait for a later flush.
  EXPECT_EQ(C1->QueuedText.Num(), 0);
  EXPECT_EQ(C2->SentText.Num() + C2->QueuedText.Num(), 0);
  // The server must not store a remote player's achievement in Steam, as that would credit the
  // account of the host.
  EXPECT_TRUE(SteamCalls().empty());
  EXPECT_EQ(CountLog(SendingLine), 1);
}

TEST_F(ListenServerRelay, TheHostsAchievementGoesStraightToSteam) {
  SetAchievementCompleted(P0, L"ACH_One");
  // The order counts: Steam has to know of the achievement before the store that saves it.
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"SetAchievement ACH_One", "StoreStats"}));
  EXPECT_EQ(C1->SentText.Num() + C2->SentText.Num(), 0);
  EXPECT_EQ(CountLog(L"Flushing Achievement To Steam - Name=ACH_One"), 1);
}

TEST_F(ListenServerRelay, NothingIsSentWithoutTheConnectionStatisticsOrACarriableName) {
  struct FCase {
    const char* Name;
    std::wstring Achievement;
    bool bRemoveC1;
    bool bEnabled;
    bool bCheats;
  } Cases[] = {
      {"connection gone", L"ACH_One", true, true, false},
      {"statistics disabled", L"ACH_One", false, false, false},
      {"cheats used", L"ACH_One", false, true, true},
      {"name of 128 characters", std::wstring(128, L'A'), false, true, false},
  };
  // Each case breaks one condition and leaves the others met, so a failure points at a single
  // gate. GSteamStatsSecurityPassed stays 1 throughout.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Case.bRemoveC1) Level->NetDriver->ClientConnections.RemoveItem(C1);
    GSteamStatsEnabled = Case.bEnabled;
    P1->bUsedCheats = Case.bCheats;
    SetAchievementCompleted(P1, Case.Achievement.c_str());
    EXPECT_EQ(C1->SentText.Num() + C1->QueuedText.Num() + C2->SentText.Num(), 0);
    EXPECT_EQ(Core->Log.IndexOfPart(L"Sending Steam Achievement"), -1);
    EXPECT_TRUE(SteamCalls().empty());
    // Put back so that the next case does not fail to send merely for want of the connection.
    if (Case.bRemoveC1) Level->NetDriver->ClientConnections.AddItem(C1);
  }
  // A name of 127 characters still goes.
  GSteamStatsEnabled = 1;
  P1->bUsedCheats = 0;
  // MaxRelayedAchievementName is 127, so this name and the one of 128 lie on either side of the
  // limit. It is not in AchievementNames, which shows that the sender does not look there.
  std::wstring Longest(127, L'A');
  SetAchievementCompleted(P1, Longest.c_str());
  EXPECT_EQ(Lines(C1->SentText), std::vector<std::wstring>({L"SA N=" + Longest}));
}

TEST_F(ListenServerRelay, TheServerHearsAClientsAchievementAndOnlyFiresTheEvent) {
  Level->NotifyReceivedText(C1, TEXT("SA N=ACH_One"));
  // The event fires on P1, the actor of the player behind C1, and on neither the host's actor nor
  // P2's.
  EXPECT_EQ(GLocalEvents, std::vector<FLocalEvent>({{P1, 0}}));
  EXPECT_TRUE(SteamCalls().empty());
  // Other texts and a text without a name are not the relay.
  Level->NotifyReceivedText(C1, TEXT("SAY N=ACH_One"));
  Level->NotifyReceivedText(C1, TEXT("SA ACH_One"));
  EXPECT_EQ(GLocalEvents.size(), 1u);
}

TEST_F(RelayTest, ADedicatedServerOnlyRelays) {
  StartWithFlags();
  ULevel* Level = ListeningLevel();
  ASSERT_EQ(Level->GetLevelInfo()->NetMode, NM_DedicatedServer);
  UNetConnection* Connection = Level->NetDriver->AddClientConnection();
  FString Error;
  ASteamStatsAndAchievementsBase* Stats =
      GiveStats(Level->SpawnPlayActor(Connection, ROLE_AutonomousProxy, Level->URL, Error));
  ClearSteamCalls();
  // AchievementNames is empty here and the text is still sent: matching names is left to the
  // receiver.
  SetAchievementCompleted(Stats, L"ACH_One");
  EXPECT_EQ(Lines(Connection->SentText), std::vector<std::wstring>({L"SA N=ACH_One"}));
  EXPECT_TRUE(SteamCalls().empty());
}

// A client: its player P at the viewport, connected to the server.
class ClientRelay : public RelayTest {
 protected:
  void SetUp() override {
    StartWithFlags();
    Level = MakeLevel();
    APlayerController* Controller = SpawnLocalPlayer(Level);
    // Has to come before ServerConnection is read, as this is what makes the level a client.
    ConnectAsClient(Level, Controller);
    Server = Level->NetDriver->ServerConnection;
    P = GiveStats(Controller);
    P->AchievementNames.AddItem(FString(TEXT("ACH_One")));
    ClearSteamCalls();
  }

  ULevel* Level = nullptr;
  UNetConnection* Server = nullptr;
  ASteamStatsAndAchievementsBase* P = nullptr;
};

TEST_F(ClientRelay, TheServersTextStoresTheAchievementAndFiresTheEvent) {
  Level->NotifyReceivedText(Server, TEXT("SA N=ACH_One"));
  // The client is where the player's Steam account is, so it stores the achievement, while the
  // server in the listen server tests only relays it.
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"SetAchievement ACH_One", "StoreStats"}));
  EXPECT_EQ(GLocalEvents, std::vector<FLocalEvent>({{P, 0}}));
}

TEST_F(ClientRelay, EveryMatchingNameFiresInAnyCase) {
  P->AchievementNames.AddItem(FString(TEXT("ach_one")));
  Level->NotifyReceivedText(Server, TEXT("SA N=ACH_One"));
  // The two entries differ in case only. Both fire, in list order, so the search does not stop at
  // the first match.
  EXPECT_EQ(GLocalEvents, std::vector<FLocalEvent>({{P, 0}, {P, 1}}));
}

TEST_F(ClientRelay, UnknownLongOrPlayedBackNamesAreIgnored) {
  Level->DemoRecDriver = ConstructObject<UDemoRecDriver>(UDemoRecDriver::StaticClass());
  FString Error;
  ASSERT_TRUE(Level->DemoRecDriver->InitConnect(Level, Level->URL, Error));
  UNetConnection* Demo = Level->DemoRecDriver->ServerConnection;
  // Gives the demo connection the real player, so its text is refused for coming from a demo and
  // not for lack of an actor.
  Demo->Actor = P->MyOwner;
  std::wstring Long = L"SA N=" + std::wstring(128, L'A');
  // The script knows the long name, so only its length can be the reason for ignoring it.
  P->AchievementNames.AddItem(FString(std::wstring(128, L'A').c_str()));
  struct FCase {
    const char* Name;
    UNetConnection* Connection;
    std::wstring Text;
  } Cases[] = {
      {"a name the script does not know", Server, L"SA N=ACH_Forged"},
      {"a name of 128 characters", Server, Long},
      {"a demo played back", Demo, L"SA N=ACH_One"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Level->NotifyReceivedText(Case.Connection, Case.Text.c_str());
    // The lists are not cleared between cases, so they must stay empty over all three.
    EXPECT_TRUE(SteamCalls().empty());
    EXPECT_TRUE(GLocalEvents.empty());
  }
}

TEST_F(ClientRelay, ACompletedAchievementIsReportedAtEachQuery) {
  SteamControl_SetAchievement("ACH_One", true);
  EXPECT_TRUE(GetAchievementCompleted(P, L"ACH_One"));
  EXPECT_TRUE(GetAchievementCompleted(P, L"ACH_One"));
  EXPECT_FALSE(GetAchievementCompleted(P, L"ACH_Two"));
  // Two queries of the completed achievement give two texts; the one for ACH_Two, which is not
  // completed, adds none.
  EXPECT_EQ(Lines(Server->SentText), std::vector<std::wstring>({L"SA N=ACH_One", L"SA N=ACH_One"}));
  EXPECT_EQ(Server->QueuedText.Num(), 0);
}

TEST_F(ClientRelay, AClientWithoutAPassedCheckOnlyFiresTheEvent) {
  // The two flags are dropped one after the other. Without the first Steam is closed but the event
  // still fires; without the second the event stops as well, so the count stays at 1.
  GSteamStatsSecurityPassed = 0;
  Level->NotifyReceivedText(Server, TEXT("SA N=ACH_One"));
  EXPECT_TRUE(SteamCalls().empty());
  EXPECT_EQ(GLocalEvents, std::vector<FLocalEvent>({{P, 0}}));
  GSteamStatsEnabled = 0;
  Level->NotifyReceivedText(Server, TEXT("SA N=ACH_One"));
  EXPECT_EQ(GLocalEvents.size(), 1u);
}

// The cheat flag

// Records each log line with how many rendering commands the viewport had
// carried out when it was written.
class FOrderLog : public FOutputDevice {
 public:
  // Previous takes the old GLog before the body replaces it. The destructor puts it back, so the
  // log must live in a scope that ends before the next one is made.
  explicit FOrderLog(UViewport* InViewport) : Viewport(InViewport), Previous(GLog) { GLog = this; }
  ~FOrderLog() override { GLog = Previous; }
  // The count is taken at the moment of logging: 0 beside a command's line means the command had
  // not run yet. Lines are kept here and not passed on to the previous log.
  void Serialize(const TCHAR* Text, EName) override { Lines.push_back({Text, Viewport->RenderingCommands.Num()}); }

  struct FLine {
    std::wstring Text;
    INT Commands;
    bool operator==(const FLine& Other) const { return Text == Other.Text && Commands == Other.Commands; }
  };
  std::vector<FLine> Lines;

 private:
  UViewport* Viewport;
  FOutputDevice* Previous;
};

class CheatTest : public RelayTest {
 protected:
  // A level of NetMode whose player sits at a viewport; with bStats the
  // player has a statistics actor.
  void MakePlayer(BYTE NetMode, bool bStats = true) {
    StartWithFlags();
    ULevel* Level = MakeLevel();
    // Only the field is changed and no network is started, which is enough for the cheat rules
    // because they depend on the net mode.
    Level->GetLevelInfo()->NetMode = NetMode;
    Controller = SpawnLocalPlayer(Level);
    Viewport = static_cast<UViewport*>(Controller->Player);
    Stats = bStats ? GiveStats(Controller) : nullptr;
  }

  APlayerController* Controller = nullptr;
  UViewport* Viewport = nullptr;
  ASteamStatsAndAchievementsBase* Stats = nullptr;
};

TEST_F(CheatTest, RenderingCommandsAreCheatsOnlyInStandalonePlay) {
  struct FCase {
    BYTE NetMode;
    const wchar_t* Command;
    bool bHandled;
    const wchar_t* Line;  // null: silent
  } Cases[] = {
      {NM_Standalone, L"RMODE 5", true, L"STEAMSTATS: Used Cheat RMODE"},
      {NM_Standalone, L"REND BOUND", true, L"STEAMSTATS: Used Cheat REND"},
      {NM_Standalone, L"show actors", true, L"STEAMSTATS: Used Cheat SHOW"},
      {NM_Client, L"REND BOUND", false, nullptr},
      {NM_ListenServer, L"SHOW ACTORS", false, nullptr},
      {NM_DedicatedServer, L"RMODE 5", false, nullptr},
      {NM_Standalone, L"RENDMAP 5", false, nullptr},
      {NM_Standalone, L"SAY hello", false, nullptr},
  };
  // RENDMAP starts with REND but is another word, so it must not match. The lower-case "show
  // actors" does match and is logged as SHOW.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Narrow(Case.Command));
    MakePlayer(Case.NetMode);
    FOrderLog Log(Viewport);
    EXPECT_EQ(Viewport->Exec(Case.Command, *GLog), Case.bHandled ? 1u : 0u);
    EXPECT_EQ(Stats->bUsedCheats, Case.Line ? 1u : 0u);
    // In the other net modes the three commands are not merely unmarked but not carried out at
    // all.
    EXPECT_EQ(Viewport->RenderingCommands.Num(), Case.bHandled ? 1 : 0);
    if (Case.Line) {
      // Logged before the command took effect.
      EXPECT_EQ(Log.Lines, std::vector<FOrderLog::FLine>({{Case.Line, 0}}));
      // The command is passed on as it was typed; only the log line uses the upper-case word.
      EXPECT_STREQ(*Viewport->RenderingCommands(0), Case.Command);
    } else {
      EXPECT_TRUE(Log.Lines.empty());
    }
    Stop();
  }
}

TEST_F(CheatTest, WithoutAStatisticsActorTheCommandsRunSilently) {
  MakePlayer(NM_Standalone, false);
  EXPECT_TRUE(Viewport->Exec(TEXT("RMODE 5"), *GLog));
  EXPECT_EQ(Viewport->RenderingCommands.Num(), 1);
  // A viewport without a player has nobody to mark, and the command must still run.
  Viewport->Actor = nullptr;
  EXPECT_TRUE(Viewport->Exec(TEXT("REND BOUND"), *GLog));
  EXPECT_EQ(Viewport->RenderingCommands.Num(), 2);
  EXPECT_EQ(Core->Log.IndexOfPart(L"Used Cheat"), -1);
}

TEST_F(CheatTest, CommandFilesAreCheatsInEveryNetModeAndRunTheirLines) {
  for (BYTE NetMode : {NM_Standalone, NM_Client}) {
    SCOPED_TRACE(NetMode == NM_Client ? "client" : "standalone");
    // Covers a blank line, leading blanks, CRLF line ends and a file that runs another file;
    // more.txt ends without a line break.
    Tree.Write(L"System/cheats.txt", "REND BOUND\r\n\r\n  EXEC more.txt\r\n");
    Tree.Write(L"System/more.txt", "SHOW ACTORS");
    MakePlayer(NetMode);
    FOrderLog Log(Viewport);
    EXPECT_TRUE(Viewport->Exec(TEXT("EXEC cheats.txt"), *GLog));
    EXPECT_EQ(Stats->bUsedCheats, 1u);
    std::vector<FOrderLog::FLine> Expected;
    if (NetMode == NM_Standalone) {
      // The count rises to 1 once REND has run, so the inner EXEC and SHOW are logged at 1, and
      // SHOW then makes it 2. A player already marked is logged again for each further cheat.
      Expected = {{L"STEAMSTATS: Used Cheat EXEC", 0},
                  {L"STEAMSTATS: Used Cheat REND", 0},
                  {L"STEAMSTATS: Used Cheat EXEC", 1},
                  {L"STEAMSTATS: Used Cheat SHOW", 1}};
      EXPECT_EQ(Viewport->RenderingCommands.Num(), 2);
    } else {
      // On a client both EXEC lines count as cheats, but REND and SHOW inside the files do
      // nothing, so the count stays at 0.
      Expected = {{L"STEAMSTATS: Used Cheat EXEC", 0}, {L"STEAMSTATS: Used Cheat EXEC", 0}};
      EXPECT_EQ(Viewport->RenderingCommands.Num(), 0);
    }
    EXPECT_EQ(Log.Lines, Expected);
    Stop();
  }
}

TEST_F(CheatTest, AMissingCommandFileStillMarksThePlayer) {
  MakePlayer(NM_Client);
  FRecordingLog Ar;
  // The player is marked before the file is looked for, and the command counts as handled all the
  // same. The complaint goes to the output device passed in, so it is looked for in Ar.
  EXPECT_TRUE(Viewport->Exec(TEXT("EXEC missing.txt"), Ar));
  EXPECT_EQ(Stats->bUsedCheats, 1u);
  EXPECT_GE(Ar.IndexOf(L"Can't find file 'missing.txt'"), 0);
}

TEST_F(CheatTest, AfterACheatNothingReachesSteamAndNothingIsRelayed) {
  MakePlayer(NM_Standalone);
  // Opens the writable part of the gates, so that the cheat flag alone can be what shuts them.
  Stats->bStatsWritable = 1;
  ASSERT_TRUE(Viewport->Exec(TEXT("RMODE 5"), *GLog));
  ClearSteamCalls();
  INT Stat = 1, NewValue = 7;
  FFrame Set(Stats);
  Set.Push(Stat).Push(NewValue);
  CallExported(Stats, "intASteamStatsAndAchievementsBaseexecSetStatInt", Set);
  // The native writes through to Stat when its gate is open, so the old value 1 in place of 7
  // proves the refusal.
  EXPECT_EQ(Stat, 1);
  FFrame Flush(Stats);
  CallExported(Stats, "intASteamStatsAndAchievementsBaseexecFlushStatsToSteamDatabase", Flush);
  SetAchievementCompleted(Stats, L"ACH_One");
  // Called directly as well, because the method has to refuse on its own and not rely on the
  // native in front of it.
  Stats->FlushAchievementToSteam(TEXT("ACH_One"));
  EXPECT_TRUE(SteamCalls().empty());

  // Nor from a server for a remote player who cheated.
  Stop();
  StartWithFlags();
  ULevel* Level = ListeningLevel();
  UNetConnection* Connection = Level->NetDriver->AddClientConnection();
  FString Error;
  ASteamStatsAndAchievementsBase* Remote =
      GiveStats(Level->SpawnPlayActor(Connection, ROLE_AutonomousProxy, Level->URL, Error));
  // Set by hand, as this player is at the far end of a connection and has no viewport here to type
  // a cheat into.
  Remote->bUsedCheats = 1;
  SetAchievementCompleted(Remote, L"ACH_One");
  EXPECT_EQ(Connection->SentText.Num(), 0);
}

}  // namespace
