/*
 * Drives the Steam client helper against a controllable Steam library that logs the calls it
 * receives. The usual path is Start(), then SteamControl_ calls that set what Steam will answer,
 * then a call on Helper, then checks on the call log, the callbacks and the helper's fields.
 * Asynchronous answers are queued first and arrive when SteamAPI_RunCallbacks runs, either
 * directly or through a tick that pumps it. Callbacks are plain function pointers, so their
 * lambdas capture nothing and write to static variables that the tests reset by hand. The last
 * tests cover file times and the language setting, which need no Steam answers.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "engine_test_support.h"

namespace {

// The answer is queued, not delivered: the handler runs at the next SteamAPI_RunCallbacks, so a
// test can look at the state in between.
void QueueStatsReceived(int Result) {
  SteamUserStatsReceived Data{0, Result};
  SteamControl_QueueCallback(SteamUserStatsReceived::CallbackId, &Data, sizeof(Data));
}

int GReadyEvents = 0;

void CountReadyEvents() {
  GReadyEvents = 0;
  UFunction::RegisterScript(ASteamStatsAndAchievementsBase::StaticClass(), TEXT("OnStatsAndAchievementsReady"),
                            [](UObject*, void*) { GReadyEvents++; });
}

using SteamClient = EngineTest;

TEST_F(SteamClient, StatisticsArriveThroughTheInteractionPump) {
  // Both results run through a complete Start() and Stop(), so the call counts of 1 below hold for
  // each pass and do not add up.
  for (int Result : {SteamResult_OK, SteamResult_Fail}) {
    SCOPED_TRACE(Result);
    Start();
    SteamControl_SetStatInt("Kills", 7);
    CountReadyEvents();
    ULevel* Level = MakeLevel();
    ASteamStatsAndAchievementsBase* Stats = SpawnStats(Level);
    UInteractionMaster* Master = ConstructObject<UInteractionMaster>(UInteractionMaster::StaticClass());

    Stats->GetStatsAndAchievements();
    EXPECT_EQ(CountSteamCalls("RequestCurrentStats"), 1);
    // The helper has to remember who asked, since the answer comes later and carries no actor.
    EXPECT_EQ(Helper->StatsOwner, Stats);
    QueueStatsReceived(Result);
    // Three ticks of 0.05 make 0.15 seconds, too short for the pump, so the queued answer is still
    // waiting and no event has fired.
    for (int i = 0; i < 3; i++) Master->MasterProcessTick(0.05f);
    EXPECT_EQ(GReadyEvents, 0);
    EXPECT_EQ(CountSteamCalls("SteamAPI_RunCallbacks"), 0);
    // Five ticks make 0.25 seconds and exactly one pump. The state after the fourth tick is left
    // unchecked because 0.05f is not exact, and a sum near 0.2 may fall on either side of a limit
    // there.
    for (int i = 0; i < 2; i++) Master->MasterProcessTick(0.05f);
    EXPECT_EQ(CountSteamCalls("SteamAPI_RunCallbacks"), 1);
    // A failed answer is still delivered by the pump but raises no event. The stat itself can be
    // read in both cases.
    EXPECT_EQ(GReadyEvents, Result == SteamResult_OK ? 1 : 0);
    EXPECT_EQ(Helper->GetStatInt("Kills"), 7);

    Stop();
  }
}

TEST_F(SteamClient, TheHelpersOwnPumpRunsEveryFifthOfASecond) {
  Start();
  // The steps are sums of powers of two, so the float arithmetic is exact: 0.125 + 0.0625 = 0.1875
  // stays below a fifth of a second, and another 0.0625 gives 0.25, which is past it.
  Helper->Tick(0.125f);
  Helper->Tick(0.0625f);
  EXPECT_EQ(CountSteamCalls("SteamAPI_RunCallbacks"), 0);
  Helper->Tick(0.0625f);
  EXPECT_EQ(CountSteamCalls("SteamAPI_RunCallbacks"), 1);
  // The timer restarts at 0 and does not carry over the 0.05 seconds by which 0.25 overshot the
  // interval.
  EXPECT_EQ(Helper->CallbackTimer, 0.f);
}

TEST_F(SteamClient, AFailedOrUnheardStatisticsAnswerCallsNobody) {
  Start();
  static int Calls;
  Calls = 0;
  SteamUserStatsReceived Failed{0, SteamResult_Fail}, Good{0, SteamResult_OK};
  // An answer without a listener must neither crash nor be kept for later: the count below is
  // still 0 after a function has been set.
  Helper->OnUserStatsReceived(&Good);  // no function yet
  Helper->StatsReadyFunc = [](AActor*) { Calls++; };
  Helper->OnUserStatsReceived(&Failed);
  EXPECT_EQ(Calls, 0);
  Helper->OnUserStatsReceived(&Good);
  EXPECT_EQ(Calls, 1);
}

TEST_F(SteamClient, StatisticsWrappersAnswerNeutrallyWithoutTheInterface) {
  Start();
  SteamControl_SetStatInt("Kills", 7);
  SteamControl_SetStatFloat("Accuracy", 0.25f);
  SteamControl_SetAchievement("FirstBlood", true);
  SteamControl_SetAchievementAttribute("FirstBlood", "name", "First Blood");
  // Longer than the 1024 characters of Description, to show that the text is cut to 1023
  // characters plus the terminator. The name of 300 characters is likewise cut to 255 for the 256
  // of Name.
  SteamControl_SetAchievementAttribute("FirstBlood", "desc", std::string(2000, 'd').c_str());
  SteamControl_SetAchievementAttribute("Long", "name", std::string(300, 'n').c_str());
  // The expected lengths 255 and 1023 follow from these sizes, so change them together.
  char Name[256], Description[1024];

  EXPECT_EQ(Helper->GetStatInt("Kills"), 7);
  // A stat Steam does not know reads as 0, whereas a missing interface reads as -1 further down,
  // so callers can tell the two apart.
  EXPECT_EQ(Helper->GetStatInt("Unknown"), 0);
  EXPECT_EQ(Helper->GetStatFloat("Accuracy"), 0.25f);
  EXPECT_EQ(Helper->GetStatFloat("Unknown"), 0.f);
  EXPECT_TRUE(Helper->GetAchievement("FirstBlood"));
  EXPECT_FALSE(Helper->GetAchievement("Unknown"));
  Helper->GetAchievementDisplayAttributes("FirstBlood", Name, Description);
  EXPECT_STREQ(Name, "First Blood");
  EXPECT_EQ(std::string(Description), std::string(1023, 'd'));
  Helper->GetAchievementDisplayAttributes("Long", Name, Description);
  EXPECT_EQ(std::string(Name), std::string(255, 'n'));
  // No description was set for this achievement. The empty string also shows that the 1023
  // characters of the previous call were overwritten.
  EXPECT_STREQ(Description, "");
  Helper->SetStatInt("Kills", 8);
  Helper->SetAchievement("Second");
  // Storing has to follow setting, because StoreStats sends what has been changed up to that
  // point.
  EXPECT_GE(SteamCallIndex("StoreStats"), SteamCallIndex("SetAchievement Second") + 1);

  SteamControl_SetInterfacePresent(SteamInterface_UserStats, false);
  // Cleared after the interface is gone, so the final check for an empty log covers the readers as
  // well as the writers below.
  ClearSteamCalls();
  EXPECT_EQ(Helper->GetStatInt("Kills"), -1);
  EXPECT_EQ(Helper->GetStatFloat("Accuracy"), -1.f);
  EXPECT_FALSE(Helper->GetAchievement("FirstBlood"));
  Helper->GetAchievementDisplayAttributes("FirstBlood", Name, Description);
  // Name still held 255 characters from the call before, so an empty string proves that the buffer
  // is cleared even when Steam cannot be asked.
  EXPECT_STREQ(Name, "");
  EXPECT_STREQ(Description, "");
  // None of these calls returns anything to check. They must get past the missing interface
  // without crashing and without reaching Steam.
  Helper->RequestCurrentStats(nullptr);
  Helper->SetStatInt("Kills", 9);
  Helper->SetStatFloat("Accuracy", 1.f);
  Helper->UpdateAvgRateStat("Rate", 1.f, 2.0);
  Helper->SetAchievement("FirstBlood");
  Helper->StoreStats();
  Helper->ResetAllStats(1);
  EXPECT_TRUE(SteamCalls().empty());
}

TEST_F(SteamClient, ThePersonaNameBecomesThePlayersName) {
  // Written before Start() so that the configuration is set up from it. Team is there to show that
  // the other options survive when the name is replaced.
  Tree.Write(L"System/DefUser.ini", "[DefaultPlayer]\r\nName=Player\r\nTeam=1\r\n");
  Start();
  SteamControl_SetPersonaName("Big Bad Wolf");
  // Spaces become underscores, and the same form later reaches the URL and the ini file.
  EXPECT_STREQ(*Helper->GetPersonaName(), L"Big_Bad_Wolf");

  // The helper has already asked for the name, so the log is emptied to leave just the calls made
  // while loading the URL.
  ClearSteamCalls();
  FURL URL;
  URL.LoadURLConfig(TEXT("DefaultPlayer"), TEXT("User"));
  EXPECT_STREQ(URL.GetOption(TEXT("Name="), TEXT("")), L"Big_Bad_Wolf");
  EXPECT_STREQ(URL.GetOption(TEXT("Team="), TEXT("")), L"1");
  FString Name;
  // The loaded name is written back to the configuration too, not just into this URL.
  ASSERT_TRUE(GConfig->GetString(TEXT("DefaultPlayer"), TEXT("Name"), Name, TEXT("User")));
  EXPECT_STREQ(*Name, L"Big_Bad_Wolf");
  EXPECT_LT(SteamCallIndex("SteamAPI_Init"), SteamCallIndex("GetPersonaName"));
  // The new name is in memory until the flush, so the file on disk can be checked only afterwards.
  GConfig->Flush(0);
  EXPECT_EQ(IniValue(Tree.Path(L"System/User.ini"), L"DefaultPlayer", L"Name"), L"Big_Bad_Wolf");

  // Without a file the user ini is read; without Steam the name stays.
  SteamControl_SetPersonaName("Other");
  // Steam now has another name to offer but cannot be initialized. The old name can therefore only
  // come from what the first load stored.
  SteamControl_SetClientInitResult(false);
  FURL Again;
  Again.LoadURLConfig(TEXT("DefaultPlayer"));
  EXPECT_STREQ(Again.GetOption(TEXT("Name="), TEXT("")), L"Big_Bad_Wolf");
}

TEST_F(SteamClient, AnEmptyPersonaNameLeavesThePlayersName) {
  Tree.Write(L"System/DefUser.ini", "[DefaultPlayer]\r\nName=Player\r\n");
  Start();
  // Without the friends interface the persona name is an empty string. It must not replace the
  // configured name, or the player would end up nameless.
  SteamControl_SetInterfacePresent(SteamInterface_Friends, false);
  EXPECT_STREQ(*Helper->GetPersonaName(), L"");
  FURL URL;
  URL.LoadURLConfig(TEXT("DefaultPlayer"), TEXT("User"));
  EXPECT_STREQ(URL.GetOption(TEXT("Name="), TEXT("")), L"Player");
}

TEST_F(SteamClient, ServerListRequestsCarryTheirFiltersAndRepeatAnEmptyList) {
  Start();
  static int Completed, Failed, CompletedCount;
  Completed = Failed = 0;
  // Starts at -1 so that the 0 expected later is known to have been reported and not left over.
  CompletedCount = -1;
  Helper->ServerListCompleteFunc = [](void*, INT Count) {
    Completed++;
    CompletedCount = Count;
  };
  Helper->ServerListFailedFunc = [](void*) { Failed++; };

  // The arguments after the directory are not empty, not full, no password, dedicated, secure,
  // stats and difficulty, where -1 means any difficulty. The directory and the three filters
  // switched on give a FilterCount of 4.
  EXPECT_EQ(Helper->RequestServerList("grimward", 1, 1, 0, 0, 1, 0, -1), 1);
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"RequestInternetServerList 0 gamedir=grimward empty=1 full=1 secure=1"}));
  int NotEmpty = LogIndex(L"ADDING NOT EMPTY FILTER"), NotFull = LogIndex(L"ADDING NOT FULL FILTER");
  ASSERT_GE(NotEmpty, 0) << Narrow(LogText());
  EXPECT_LT(NotEmpty, NotFull);
  EXPECT_EQ(Helper->FilterCount, 4);

  // A second request while the first is under way changes nothing.
  EXPECT_EQ(Helper->RequestServerList("other", 0, 0, 1, 1, 0, 1, 2), 1);
  EXPECT_EQ(CountSteamCalls("RequestInternetServerList"), 1);
  EXPECT_EQ(Helper->FilterCount, 4);
  EXPECT_EQ(Helper->FilterDifficulty, -1);

  // An empty list is not believed at once. Each of the first five such answers sends the same
  // request again and keeps it pending, which makes 1 + 5 = 6 requests. The sixth empty answer
  // ends it and reports 0 servers.
  for (int i = 0; i < 5; i++) {
    Helper->RefreshComplete(SteamServerResponse_NoServersListed);
    EXPECT_TRUE(Helper->bRequestPending);
  }
  EXPECT_EQ(Completed, 0);
  EXPECT_EQ(CountSteamCalls("RequestInternetServerList 0 gamedir=grimward empty=1 full=1 secure=1"), 6);
  Helper->RefreshComplete(SteamServerResponse_NoServersListed);
  EXPECT_FALSE(Helper->bRequestPending);
  EXPECT_EQ(Completed, 1);
  EXPECT_EQ(CompletedCount, 0);
  EXPECT_EQ(CountSteamCalls("RequestInternetServerList"), 6);

  Helper->RefreshComplete(SteamServerResponse_ServersResponded);  // nothing under way
  EXPECT_EQ(Completed, 1);

  // With all switches off the directory is the one filter left, so the filters of the finished
  // request have not been carried over.
  EXPECT_EQ(Helper->RequestServerList("grimward", 0, 0, 0, 0, 0, 0, -1), 1);
  EXPECT_EQ(Helper->FilterCount, 1);
  // Unlike an empty list, a failure is not repeated: the first one ends the request and calls the
  // failure function.
  Helper->RefreshComplete(SteamServerResponse_Failed);
  EXPECT_EQ(Failed, 1);
  EXPECT_FALSE(Helper->bRequestPending);

  SteamControl_SetInterfacePresent(SteamInterface_MatchmakingServers, false);
  // Returns 0 and leaves nothing pending; otherwise later requests would be taken for repeats and
  // ignored.
  EXPECT_EQ(Helper->RequestServerList("grimward", 1, 1, 0, 0, 1, 0, -1), 0);
  EXPECT_FALSE(Helper->bRequestPending);
}

TEST_F(SteamClient, RespondingServersPassTheFiltersKeptHere) {
  Start();
  struct FServer {
    SteamServerItem Item;
  };
  // The fields are players, room, password, tags, name and map. The tags hold d or l for dedicated
  // or listen, then 1 or 0 for stats, then the difficulty. The last two servers have incomplete
  // tags on purpose.
  const SteamServerItem Servers[] = {
      {3, 16, false, "d;1;2", "Full tags", "DM-A"},  // 0
      {0, 16, false, "d;1;2", "Empty", "DM-B"},      // 1
      {16, 16, false, "d;1;2", "Full", "DM-C"},      // 2
      {3, 16, true, "d;1;2", "Password", "DM-D"},    // 3
      {3, 16, false, "l;1;2", "Listen", "DM-E"},     // 4
      {3, 16, false, "d;0;2", "No stats", "DM-F"},   // 5
      {3, 16, false, "d;1;3", "Hard", "DM-G"},       // 6
      {3, 16, false, "d;1", "Short tags", "DM-H"},   // 7
      {3, 16, false, "", "No tags", "DM-I"},         // 8
  };
  for (const SteamServerItem& Server : Servers) SteamControl_AddServer(&Server);
  static std::vector<std::string> Accepted;
  static int Count;
  Helper->ServerRespondedFunc = [](void*, SteamServerItem* Server) { Accepted.push_back(Server->Name); };
  Helper->ServerListCompleteFunc = [](void*, INT AcceptedCount) { Count = AcceptedCount; };
  struct FCase {
    BYTE NotEmpty, NotFull, NoPassword, Dedicated, Stats;
    INT Difficulty;
    // The names expected to pass, in the order in which the servers were added.
    std::vector<std::string> Names;
  } Cases[] = {
      {0, 0, 0, 0, 0, -1, {"Full tags", "Empty", "Full", "Password", "Listen", "No stats", "Hard", "Short tags", "No tags"}},
      {1, 0, 0, 0, 0, -1, {"Full tags", "Full", "Password", "Listen", "No stats", "Hard", "Short tags", "No tags"}},
      {0, 1, 0, 0, 0, -1, {"Full tags", "Empty", "Password", "Listen", "No stats", "Hard", "Short tags", "No tags"}},
      {0, 0, 1, 0, 0, -1, {"Full tags", "Empty", "Full", "Listen", "No stats", "Hard", "Short tags", "No tags"}},
      {0, 0, 0, 1, 0, -1, {"Full tags", "Empty", "Full", "Password", "No stats", "Hard", "Short tags"}},
      {0, 0, 0, 0, 1, -1, {"Full tags", "Empty", "Full", "Password", "Listen", "Hard", "Short tags"}},
      {0, 0, 0, 0, 0, 2, {"Full tags", "Empty", "Full", "Password", "Listen", "No stats"}},
      {0, 0, 0, 0, 0, 12, {}},
  };
  // The first case lets all nine through and the next six switch on one filter at a time. A
  // missing tag counts as not matching: "d;1" passes the dedicated and stats filters but fails
  // difficulty 2, and empty tags fail all three. Difficulty 12 matches nothing, not even tags
  // ending in 2.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << int(Case.NotEmpty) << int(Case.NotFull) << int(Case.NoPassword)
                                    << int(Case.Dedicated) << int(Case.Stats) << " " << Case.Difficulty);
    Accepted.clear();
    Count = -1;
    ASSERT_TRUE(Helper->RequestServerList("grimward", Case.NotEmpty, Case.NotFull, Case.NoPassword, Case.Dedicated, 0,
                                          Case.Stats, Case.Difficulty));
    // One run delivers the servers and the completion of the list, so the request is no longer
    // pending afterwards.
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Accepted, Case.Names);
    // The count reported at the end is that of the accepted servers, not of all that responded.
    EXPECT_EQ(Count, static_cast<int>(Case.Names.size()));
    EXPECT_FALSE(Helper->bRequestPending);
  }
  // Answers that come when no request is under way are ignored.
  Accepted.clear();
  Helper->ServerResponded(0);
  EXPECT_TRUE(Accepted.empty());
}

TEST_F(SteamClient, JoinRequestsOpenOnlyServerAddresses) {
  Start();
  static std::vector<std::wstring> Commands;
  static void* SeenContext;
  Commands.clear();
  int Context = 0;
  struct FCase {
    std::string Server;
    const wchar_t* Command;  // null: nothing
  } Cases[] = {
      {"127.0.0.1:7777", L"open 127.0.0.1:7777"},
      {"play.example.org", L"open play.example.org"},
      {"127.0.0.1?Listen", nullptr},
      {"1.2.3.4 quit", nullptr},
      {"", nullptr},
      {std::string(300, 'a'), nullptr},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Server);
    SteamJoinRequest Data;
    // Zeroed first so that a short address is terminated by the bytes that follow it.
    memset(&Data, 0, sizeof(Data));
    memcpy(&Data, Case.Server.data(), Case.Server.size());
    Commands.clear();
    SteamControl_QueueCallback(SteamJoinRequest::CallbackId, &Data, sizeof(Data));
    // The request is dropped, not held back: once the console is set below, a single command
    // arrives and not two.
    SteamAPI_RunCallbacks();  // no console yet: nothing happens
    EXPECT_TRUE(Commands.empty());
    Helper->ConsoleCommandFunc = [](void* InContext, const TCHAR* Command) {
      SeenContext = InContext;
      Commands.push_back(Command);
    };
    // The context is handed back unchanged with the command, so the receiver can find its own
    // object.
    Helper->ConsoleCommandContext = &Context;
    SteamControl_QueueCallback(SteamJoinRequest::CallbackId, &Data, sizeof(Data));
    SteamAPI_RunCallbacks();
    // Host names and addresses with a port become an open command. A question mark would start URL
    // options and a space would add further text to the command, so both are refused.
    if (Case.Command) {
      EXPECT_EQ(Commands, std::vector<std::wstring>({Case.Command}));
      EXPECT_EQ(SeenContext, &Context);
    } else {
      EXPECT_TRUE(Commands.empty());
    }
    Helper->ConsoleCommandFunc = nullptr;
  }
  // The data without a terminator is no address.
  SteamJoinRequest Unterminated;
  // Letters are fine in an address, as play.example.org shows, so the content is not what gets
  // this one refused. It is passed to the handler directly and leaves a line in the log.
  memset(&Unterminated, 'a', sizeof(Unterminated));
  Helper->ConsoleCommandFunc = [](void*, const TCHAR* Command) { Commands.push_back(Command); };
  Commands.clear();
  Helper->OnGameServerChangeRequested(&Unterminated);
  EXPECT_TRUE(Commands.empty());
  EXPECT_GE(Core->Log.IndexOfPart(L"Join request ignored"), 0);
}

TEST_F(SteamClient, DestructionShutsDownAndUnregisters) {
  Start();
  // Leaves a list request under way, so destruction is tested while Steam still owes an answer.
  Helper->RequestServerList("grimward", 0, 0, 0, 0, 0, 0, -1);
  EXPECT_TRUE(Helper->Filters);
  // The global pointer is cleared before the helper is freed so that nothing can reach it through
  // there.
  GFileManager->SteamClientHelper = nullptr;
  Helper.reset();
  EXPECT_EQ(SteamCalls(), std::vector<std::string>({"RequestInternetServerList 0 gamedir=grimward", "SteamAPI_Shutdown",
                                                    "SteamAPI_UnregisterCallback 1101",
                                                    "SteamAPI_UnregisterCallback 332"}));
  // Nobody hears the statistics or the list any more.
  QueueStatsReceived(SteamResult_OK);
  // Must simply not crash: a registration left behind would lead this call into the freed helper.
  SteamAPI_RunCallbacks();
}

TEST_F(SteamClient, FileTimesAreReadInUniversalTime) {
  Start();
  Tree.Write(L"System/stamp.txt", "x");
  HANDLE File = CreateFileW(Tree.Path(L"System/stamp.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(File, INVALID_HANDLE_VALUE);
  // The order is year, month, day of the week, day, hour, minute, second, milliseconds: 28
  // November 2009, 23:05:59. The day of the week is ignored in the conversion. So late an hour
  // exposes a local reading: one hour ahead it would be 00:05 on the 29th.
  SYSTEMTIME Time = {2009, 11, 0, 28, 23, 5, 59, 0};
  FILETIME Stamp;
  SystemTimeToFileTime(&Time, &Stamp);
  SetFileTime(File, nullptr, nullptr, &Stamp);
  CloseHandle(File);
  INT Hour = -1, Minute = -1, Second = -1, Day = -1, Month = -1, Year = -1;
  ASSERT_TRUE(FSteamClientHelper::GetFileTimeParts(TEXT("stamp.txt"), Hour, Minute, Second, Day, Month, Year));
  // The parts come back with the time first and the date after it, unlike in SYSTEMTIME.
  EXPECT_EQ(std::vector<INT>({Hour, Minute, Second, Day, Month, Year}), std::vector<INT>({23, 5, 59, 28, 11, 2009}));
  EXPECT_FALSE(FSteamClientHelper::GetFileTimeParts(TEXT("missing.txt"), Hour, Minute, Second, Day, Month, Year));
}

// The current user's registry, redirected below a key of the test's own.
class FRegistrySandbox {
 public:
  FRegistrySandbox() {
    // Created before the redirection, since from then on paths under HKEY_CURRENT_USER start at
    // this key. The redirection holds for the whole process until it is undone.
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\GrimwardEngineTests", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Root,
                    nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, Root);
  }
  ~FRegistrySandbox() {
    // Undone first, because the path deleted below is meant from the real root. As this is in the
    // destructor, it also happens when an assertion leaves the test early.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(Root);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\GrimwardEngineTests");
  }

 private:
  HKEY Root = nullptr;
};

TEST_F(SteamClient, TheSteamLanguageIsTheLastStringReadFromTheRegistry) {
  FRegistrySandbox Sandbox;
  // The function remembers the last string it read, so this holds only while no language has been
  // read before.
  EXPECT_STREQ(*GetSteamLanguage(), L"");
  HKEY Steam;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Steam,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(*GetSteamLanguage(), L"");
  const wchar_t Korean[] = L"korean";
  RegSetValueExW(Steam, L"Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(Korean), sizeof(Korean));
  EXPECT_STREQ(*GetSteamLanguage(), L"korean");
  DWORD Number = 7;
  RegSetValueExW(Steam, L"Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Number), sizeof(Number));
  // A value of the wrong type does not clear the answer; the string read before is kept.
  EXPECT_STREQ(*GetSteamLanguage(), L"korean");
  // A value stored without its terminator ends where it ends.
  const wchar_t German[] = {'g', 'e', 'r', 'm', 'a', 'n'};
  // Six characters, 12 bytes and no zero at the end. The reader has to end the string by the size
  // it was given, or remains of something else would follow.
  RegSetValueExW(Steam, L"Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(German), sizeof(German));
  EXPECT_STREQ(*GetSteamLanguage(), L"german");
  std::wstring Huge(5000, L'x');
  RegSetValueExW(Steam, L"Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(Huge.c_str()),
                 static_cast<DWORD>((Huge.size() + 1) * sizeof(wchar_t)));
  // 5000 characters and the terminator take 10002 bytes, more than is accepted, so the earlier
  // string stays instead of a shortened one.
  EXPECT_STREQ(*GetSteamLanguage(), L"german");
  // Closed before the sandbox goes out of scope and deletes the tree that holds this key.
  RegCloseKey(Steam);
}

}  // namespace
