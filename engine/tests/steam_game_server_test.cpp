/*
 * Follows a game server's listing on Steam from the first Listen() to the engine's destruction.
 * Listen() creates one session, kept in GFileManager, registers it with Steam if the level has a
 * game, and binds it to the level; later levels take over the same session. TickNetServer() pumps
 * the Steam callbacks, and the answer that Steam is connected makes the session send the server's
 * details. Logins and the UpdateSteamUserData native report the players. Most checks compare the
 * log of Steam calls, often as a whole, so the order of the calls and the absence of further ones
 * count too.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace {

// The numbers after the address derive from the port 7707: 7707 + 12853 = 20560, the port itself
// twice, and 7707 + 21145 = 28852. The 2 stands for a server that is not secure; a secure one has
// 3.
const char* const DedicatedInit = "SteamGameServer_Init 127.0.0.1 20560 7707 7707 28852 2 grimward 1.0.0.2";

class GameServerTest : public EngineTest {
 protected:
  // A dedicated server on 7707 named "Test Server" with two players, a bot
  // and room for 16.
  ULevel* ServerLevel(FLOAT Difficulty = 4.f) {
    ULevel* Level = MakeLevel(L"DM-Foo.ut2");
    AGameInfo* Game = Level->GetLevelInfo()->Game;
    // Plain numbers without controllers behind them. Steam gets players and bots separately, while
    // the log line adds them up to 3 of 16.
    Game->NumPlayers = 2;
    Game->NumBots = 1;
    Game->MaxPlayers = 16;
    // Read when the details are sent: 4 gives the tag 2, and 3 gives a dash.
    Game->GameDifficulty = Difficulty;
    Game->Description = TEXT("Team Deathmatch");
    return Level;
  }
};

TEST_F(GameServerTest, ADedicatedServerRegistersWithItsPortsAndVersion) {
  Start();
  ULevel* Level = ServerLevel();
  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  EXPECT_EQ(Level->GetLevelInfo()->NetMode, NM_DedicatedServer);
  // The callbacks are registered before the server is initialized, and it becomes active only once
  // that has succeeded.
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"SteamAPI_RegisterCallback 101 2", "SteamAPI_RegisterCallback 103 2",
                                                    DedicatedInit, "SetActive 1"}));
  EXPECT_GE(LogIndex(L"STEAMAUTH : Steam auth system activation successful"), 0) << Narrow(LogText());
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  ASSERT_NE(Session, nullptr);
  EXPECT_TRUE(Session->IsInitialized());
  EXPECT_EQ(Session->Level, Level);
  EXPECT_EQ(Session->NetDriver, Level->NetDriver);
  EXPECT_EQ(Session->Log, GLog);

  // Listening again, here or in the next level, only binds the session.
  ClearSteamCalls();
  // The session outlives the level it was created for. A new level becomes its Level without a
  // second SteamGameServer_Init.
  ULevel* Next = ServerLevel();
  ASSERT_TRUE(Next->Listen(Error));
  EXPECT_EQ(CountSteamCalls("SteamGameServer_Init"), 0);
  EXPECT_EQ(Session->Level, Next);
  EXPECT_EQ(GFileManager->SteamGameServerSession, Session);
  // The first level still has its network driver, so it refuses to listen again and says so in
  // Error.
  EXPECT_FALSE(Level->Listen(Error));
  EXPECT_STREQ(*Error, L"Already networking");
}

TEST_F(GameServerTest, AListenServerOnAnotherPortCountsItsPortsFromIt) {
  Start();
  // This is what turns the level into a listen server; the registration is otherwise the same.
  GIsClient = 1;
  ULevel* Level = MakeLevel(L"DM-Foo.ut2", 8000);
  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  EXPECT_EQ(Level->GetLevelInfo()->NetMode, NM_ListenServer);
  // The same distances as for 7707: 8000 + 12853 = 20853 and 8000 + 21145 = 29145.
  EXPECT_EQ(CountSteamCalls("SteamGameServer_Init 127.0.0.1 20853 8000 8000 29145 2 grimward 1.0.0.2"), 1);
}

// Mode is the number expected after the ports in the init call, 3 for secure and 2 for not secure.
struct FSecureCase {
  const wchar_t* CmdLine;
  bool bGameSecure;
  int Mode;
};

TEST_F(GameServerTest, SecureModeComesFromTheCommandLineOrTheGame) {
  // A switch on the command line wins over the game in both directions: =1 and =TRUE secure a game
  // that did not ask for it, =0 opens one that did. The bare switch without a value counts as off.
  // Without the switch the game's own setting decides.
  FSecureCase Cases[] = {
      {L"Grimward.exe -VACSecured=1", false, 3},  {L"Grimward.exe -VACSecured=TRUE", false, 3},
      {L"Grimward.exe -VACSecured=0", true, 2},   {L"Grimward.exe -VACSecured", true, 2},
      {L"Grimward.exe", true, 3},                 {L"Grimward.exe", false, 2},
  };
  for (const FSecureCase& Case : Cases) {
    SCOPED_TRACE(Narrow(Case.CmdLine));
    Start(Case.CmdLine);
    ULevel* Level = ServerLevel();
    // Set before Listen(), since the mode is passed once, at registration.
    Level->GetLevelInfo()->Game->bSecureServer = Case.bGameSecure;
    FString Error;
    ASSERT_TRUE(Level->Listen(Error));
    EXPECT_EQ(CountSteamCalls("SteamGameServer_Init 127.0.0.1 20560 7707 7707 28852 " + std::to_string(Case.Mode) +
                              " grimward"),
              1);
    Stop();
  }
}

TEST_F(GameServerTest, AModIsListedUnderItsTitle) {
  // Written before Start(), which gets the mod's name from the command line. The title takes the
  // place of the game's directory in the init call.
  Tree.Write(L"Foo/VDMOD.ini", "[MOD]\r\nModTitle=FooWar\r\n");
  Start(L"Grimward.exe -MOD=Foo");
  FString Error;
  ServerLevel()->Listen(Error);
  EXPECT_EQ(CountSteamCalls("SteamGameServer_Init 127.0.0.1 20560 7707 7707 28852 2 FooWar 1.0.0.2"), 1)
      << SteamControl_CallLog();
  EXPECT_STREQ(*appSteamGameDirectory(), L"FooWar");
}

TEST_F(GameServerTest, AModWithoutTitleKeepsTheGamesDirectory) {
  // The section is there but has no title, so the file alone does not change the directory.
  Tree.Write(L"Foo/VDMOD.ini", "[MOD]\r\nOther=1\r\n");
  Start(L"Grimward.exe -MOD=Foo");
  EXPECT_STREQ(*appSteamGameDirectory(), L"grimward");
}

TEST_F(GameServerTest, AFailedRegistrationIsTriedAgainAtTheNextListen) {
  Start();
  SteamControl_SetGameServerInitResult(false);
  FString Error;
  ULevel* First = ServerLevel();
  // Steam's refusal is no reason to refuse the game: Listen() succeeds and the server runs
  // unlisted.
  EXPECT_TRUE(First->Listen(Error));
  EXPECT_GE(LogIndex(L"STEAMAUTH : Steam auth system activation failed"), 0);
  EXPECT_EQ(CountSteamCalls("SetActive"), 0);
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  ASSERT_NE(Session, nullptr);
  // The session is kept in spite of the failure and bound to the level. That lets the next
  // Listen() try again with the same object.
  EXPECT_FALSE(Session->IsInitialized());
  EXPECT_EQ(Session->Level, First);
  // Not registered: the pump stays still.
  First->TickNetServer(1.f);
  EXPECT_EQ(CountSteamCalls("SteamGameServer_RunCallbacks"), 0);

  SteamControl_SetGameServerInitResult(true);
  ULevel* Second = ServerLevel();
  EXPECT_TRUE(Second->Listen(Error));
  // Two attempts in all, the failed one and this one. Session still points to the object from the
  // first level.
  EXPECT_EQ(CountSteamCalls("SteamGameServer_Init"), 2);
  EXPECT_TRUE(Session->IsInitialized());
  EXPECT_GE(LogIndex(L"STEAMAUTH : Steam auth system activation successful"), 0);
}

TEST_F(GameServerTest, ALevelWithoutAGameOnlyBindsTheSession) {
  Start();
  FURL URL;
  URL.Map = TEXT("Entry.ut2");
  // Built directly and not through ServerLevel(), so that no game is attached.
  ULevel* Level = new ULevel(Engine, URL);
  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  ASSERT_NE(Session, nullptr);
  EXPECT_FALSE(Session->IsInitialized());
  EXPECT_EQ(Session->Level, Level);
  EXPECT_EQ(CountSteamCalls("SteamGameServer_Init"), 0);
  // Details need a game.
  Session->SendServerDetails();
  EXPECT_EQ(CountSteamCalls("SetBasicServerData"), 0);
}

TEST_F(GameServerTest, ConnectingToSteamSendsTheDetailsWithTheChecksResult) {
  struct FCase {
    FLOAT Difficulty;
    bool bHook;
    const char* Tags;
  } Cases[] = {{4.f, true, "SetGameTags d;1;2"}, {3.f, true, "SetGameTags d;1;-"}, {4.f, false, "SetGameTags d;0;2"}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Tags);
    Start();
    static int Passworded;
    Passworded = 0;
    // Whether the server has a password is asked of the script each time details are sent. The
    // answer 0 goes back through the parameter block.
    UFunction::RegisterScript(AGameInfo::StaticClass(), TEXT("IsPassworded"), [](UObject*, void* Parms) {
      Passworded++;
      static_cast<GameInfo_eventIsPassworded_Parms*>(Parms)->ReturnValue = 0;
    });
    ULevel* Level = ServerLevel(Case.Difficulty);
    FString Error;
    ASSERT_TRUE(Level->Listen(Error));
    FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
    // Has to be in place before the connection is announced, because the check runs inside that
    // callback.
    if (Case.bHook) Session->StatsSecurityFunc = StatsSecurityCallback;
    SteamServersConnected Connected{};
    SteamControl_QueueCallback(SteamServersConnected::CallbackId, &Connected, sizeof(Connected));
    // Removes the registration calls. The queued answer is not affected and arrives with the pump
    // below.
    ClearSteamCalls();

    // 0.03125 is exact in binary. One tick of it is too short for the pump, two make 0.0625 and
    // run it once.
    Level->TickNetServer(0.03125f);
    EXPECT_EQ(CountSteamCalls("SteamGameServer_RunCallbacks"), 0);
    Level->TickNetServer(0.03125f);
    // The details follow SteamGameServer_RunCallbacks because they are sent from within it, by the
    // handler of the connection.
    EXPECT_EQ(SteamCalls(), std::vector<std::string>({"SteamGameServer_RunCallbacks",
                                                      "SetBasicServerData 7 1 255 grimward 16 0 Team Deathmatch",
                                                      "UpdateServerStatus 2 16 1 Test Server Test Server DM-Foo",
                                                      Case.Tags}));
    EXPECT_EQ(Passworded, 1);
    int Details = LogIndex(L"STEAMAUTH : Sending updated server details - Test Server 3 | 16");
    int Connected2 = LogIndex(L"STEAMAUTH : Connected to Steam Servers");
    ASSERT_GE(Details, 0) << Narrow(LogText());
    // The order within the handler: stats are checked first so that the tags can carry the result,
    // then the details go out, and the message about the connection comes last.
    EXPECT_LT(Details, Connected2);
    if (Case.bHook) {
      EXPECT_LT(LogIndex(L"STEAMSTATS: Stats Are Now Enabled"), Details);
    }

    SteamServersDisconnected Disconnected{0};
    SteamControl_QueueCallback(SteamServersDisconnected::CallbackId, &Disconnected, sizeof(Disconnected));
    // A single tick of 0.05 is enough to deliver the answer.
    Level->TickNetServer(0.05f);
    EXPECT_GE(LogIndex(L"STEAMAUTH : Disconnected from Steam Servers"), 0);

    Stop();
  }
}

TEST_F(GameServerTest, TheDetailsLineIsLoggedAtTheFirstCallAndEverySeventhAfter) {
  Start();
  ULevel* Level = ServerLevel();
  FString Error;
  Level->Listen(Error);
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  std::vector<int> Logged;
  for (int Call = 1; Call <= 15; Call++) {
    // Only lines added by this call are searched, so a match belongs to the call number noted.
    size_t Before = Core->Log.Lines.size();
    Session->SendServerDetails();
    for (size_t i = Before; i < Core->Log.Lines.size(); i++)
      if (Core->Log.Lines[i].Text == L"STEAMAUTH : Sending updated server details - Test Server 3 | 16")
        Logged.push_back(Call);
  }
  // Logging is thinned out but sending is not: all 15 calls reach Steam, while the line appears at
  // 1, 1 + 7 = 8 and 8 + 7 = 15. Listen() has sent no details itself, or the count would be
  // shifted.
  EXPECT_EQ(Logged, std::vector<int>({1, 8, 15}));
  EXPECT_EQ(CountSteamCalls("SetGameTags"), 15);
}

TEST_F(GameServerTest, WithoutTheUpdaterOrTheServerInterfaceTheirCallsAreSkipped) {
  Start();
  // Removed before Listen(), so registration succeeds but the step that makes the server active is
  // already skipped.
  SteamControl_SetInterfacePresent(SteamInterface_MasterServerUpdater, false);
  SteamControl_SetInterfacePresent(SteamInterface_GameServer, false);
  ULevel* Level = ServerLevel();
  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  ASSERT_TRUE(Session->IsInitialized());
  // From here on each path that would use a missing interface is taken once: the details, a login,
  // the native and the shutdown.
  Session->SendServerDetails();
  UNetConnection* Connection = Level->NetDriver->AddClientConnection();
  ASSERT_NE(Level->SpawnPlayActor(Connection, ROLE_AutonomousProxy, FURL(), Error), nullptr);
  FFrame Stack(Level->GetLevelInfo()->Game);
  ASSERT_TRUE(Level->GetLevelInfo()->Game->CallNative(FName(TEXT("UpdateSteamUserData")), Stack, nullptr));
  Engine->Destroy();
  Engine = nullptr;
  // Compared with a normal run, SetActive and LogOff are missing, as are all details and player
  // reports. Shutting down and unregistering need neither interface and still happen.
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"SteamAPI_RegisterCallback 101 2", "SteamAPI_RegisterCallback 103 2",
                                                    DedicatedInit, "SteamGameServer_Shutdown",
                                                    "SteamAPI_UnregisterCallback 101",
                                                    "SteamAPI_UnregisterCallback 103"}));
}

TEST_F(GameServerTest, PlayersWhoLogInAreReportedWithTheirSteamIdNameAndScore) {
  Start();
  ULevel* Level = ServerLevel();
  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  ClearSteamCalls();
  FURL Bob;
  Bob.AddOption(TEXT("Name=Bob"));
  UNetConnection* Connection = Level->NetDriver->AddClientConnection();
  // Set before the login, because the report is sent during it. The value needs 64 bits.
  Connection->SteamID = 76561197960265729ull;
  APlayerController* Controller = Level->SpawnPlayActor(Connection, ROLE_AutonomousProxy, Bob, Error);
  ASSERT_NE(Controller, nullptr) << Narrow(*Error);
  EXPECT_EQ(Controller->Player, Connection);
  EXPECT_EQ(Connection->Actor, Controller);
  // A connection that never learnt its Steam ID reports 0.
  UNetConnection* Unknown = Level->NetDriver->AddClientConnection();
  Level->SpawnPlayActor(Unknown, ROLE_AutonomousProxy, FURL(), Error);
  // The player at this machine is no Steam user of the server.
  UViewport* Viewport = ConstructObject<UViewport>(UViewport::StaticClass());
  // A viewport is a player without a network connection, so the expected log has two reports and
  // not three.
  Level->SpawnPlayActor(Viewport, ROLE_SimulatedProxy, FURL(), Error);
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"UpdateUserData 76561197960265729 Bob 0", "UpdateUserData 0 Player 0"}));
}

TEST_F(GameServerTest, StandalonePlayReportsNoPlayers) {
  Start();
  ULevel* Level = ServerLevel();
  // Listen() was never called, so there is no driver to add a connection to and it is made
  // directly. The login works as usual, just without a report.
  UNetConnection* Connection = ConstructObject<UNetConnection>(UNetConnection::StaticClass());
  FString Error;
  ASSERT_NE(Level->SpawnPlayActor(Connection, ROLE_AutonomousProxy, FURL(), Error), nullptr);
  EXPECT_EQ(CountSteamCalls("UpdateUserData"), 0);
  // Nothing to log in to without a game.
  FURL URL;
  ULevel* Empty = new ULevel(Engine, URL);
  // The failure shows in two ways, a null controller and a text in Error.
  EXPECT_EQ(Empty->SpawnPlayActor(Connection, ROLE_AutonomousProxy, FURL(), Error), nullptr);
  EXPECT_FALSE(Error.IsEmpty());
}

TEST_F(GameServerTest, UpdateSteamUserDataReportsEveryConnectedPlayer) {
  Start();
  ULevel* Level = ServerLevel();
  AGameInfo* Game = Level->GetLevelInfo()->Game;
  FFrame Before(Game);
  ASSERT_TRUE(Game->CallNative(FName(TEXT("UpdateSteamUserData")), Before, nullptr));
  EXPECT_TRUE(SteamCalls().empty());  // no network yet

  FString Error;
  ASSERT_TRUE(Level->Listen(Error));
  UNetConnection* First = Level->NetDriver->AddClientConnection();
  UNetConnection* Second = Level->NetDriver->AddClientConnection();
  First->SteamID = 11;
  Second->SteamID = 22;
  FURL Alice, Bob;
  Alice.AddOption(TEXT("Name=Alice"));
  Bob.AddOption(TEXT("Name=Bob"));
  // Scores are set after the login, which reports 0. Steam takes whole numbers from 0 up, so 12.7
  // arrives as 12 and -3 as 0.
  Level->SpawnPlayActor(First, ROLE_AutonomousProxy, Alice, Error)->PlayerReplicationInfo->Score = 12.7f;
  Level->SpawnPlayActor(Second, ROLE_AutonomousProxy, Bob, Error)->PlayerReplicationInfo->Score = -3.f;
  // A bot has replication info but no connection; a spectator controller has neither.
  AController* Bot = Level->Spawn<AController>();
  Bot->PlayerReplicationInfo = Level->Spawn<APlayerReplicationInfo>(Bot);
  Level->Spawn<APlayerController>();
  // The two logins have already reported their players; without this they would be counted again
  // below.
  ClearSteamCalls();
  Core->Log.Lines.clear();

  FFrame Stack(Game);
  ASSERT_TRUE(Game->CallNative(FName(TEXT("UpdateSteamUserData")), Stack, nullptr));
  std::vector<std::string> Calls = SteamCalls();
  // Three calls for the server's details and one for each of the two connected players. The bot
  // and the controller without a player add none.
  ASSERT_EQ(Calls.size(), 5u) << SteamControl_CallLog();
  EXPECT_EQ(Calls[0], "SetBasicServerData 7 1 255 grimward 16 0 Team Deathmatch");
  // No security hook was set in this test, so the stats tag is 0.
  EXPECT_EQ(Calls[2], "SetGameTags d;0;2");
  // The controller list holds the newest first.
  EXPECT_EQ(Calls[3], "UpdateUserData 22 Bob 0");
  EXPECT_EQ(Calls[4], "UpdateUserData 11 Alice 12");
  EXPECT_GE(LogIndex(L"STEAMAUTH : Sending updated server details - Test Server 3 | 16"), 0);

  // The native is exported under its engine name.
  HMODULE Module = GetModuleHandleW(L"Engine.dll");
  ASSERT_NE(Module, nullptr);
  // The lookup goes by this exact string, so renaming the class or the function changes what has
  // to be exported.
  EXPECT_NE(GetProcAddress(Module, "intAGameInfoexecUpdateSteamUserData"), nullptr);
}

TEST_F(GameServerTest, TheEngineShutsTheListingDown) {
  Start();
  FString Error;
  ServerLevel()->Listen(Error);
  ClearSteamCalls();
  Engine->Destroy();
  EXPECT_GE(LogIndex(L"STEAMAUTH : Shutting Down Server Steam Auth"), 0);
  // Going inactive and logging off use the server's interfaces, so they come before
  // SteamGameServer_Shutdown. The callbacks are unregistered last.
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"SetActive 0", "LogOff", "SteamGameServer_Shutdown",
                                                    "SteamAPI_UnregisterCallback 101",
                                                    "SteamAPI_UnregisterCallback 103"}));
  EXPECT_EQ(GFileManager->SteamGameServerSession, nullptr);
  // Destroy() leaves the object readable, so the flag can be checked before the pointer is
  // dropped.
  EXPECT_TRUE(Engine->bDestroyed);
  Engine = nullptr;
}

TEST_F(GameServerTest, AnUnregisteredSessionIsFreedWithoutShuttingSteamDown) {
  Start();
  SteamControl_SetGameServerInitResult(false);
  FString Error;
  ServerLevel()->Listen(Error);
  ClearSteamCalls();
  Engine->Destroy();
  Engine = nullptr;
  // -1 means that no such line was logged. What was never initialized must not be shut down, yet
  // the session is still freed and its global pointer cleared.
  EXPECT_EQ(LogIndex(L"STEAMAUTH : Shutting Down Server Steam Auth"), -1);
  EXPECT_EQ(CountSteamCalls("SteamGameServer_Shutdown"), 0);
  EXPECT_EQ(GFileManager->SteamGameServerSession, nullptr);
}

}  // namespace
