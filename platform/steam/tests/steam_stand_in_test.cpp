#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "steam/steam_control.h"

namespace {

// Records what its callbacks and a server list report.
struct FListener : ISteamServerListResponse {
  // The callback objects hold a pointer to this listener and are themselves registered by address,
  // so a listener has to stay where it was constructed. Only the second one carries the game
  // server flag, which ties it to SteamGameServer_RunCallbacks.
  FListener()
      : StatsReceived(this, &FListener::OnStats), ServersConnected(this, &FListener::OnConnected, SteamCallbackFlag_GameServer) {
    SteamAPI_RegisterCallback(&StatsReceived, SteamUserStatsReceived::CallbackId);
    SteamAPI_RegisterCallback(&ServersConnected, SteamServersConnected::CallbackId);
  }
  // Without this the library would keep pointers into a dead stack object, and a pump in a later
  // test would call through them.
  ~FListener() {
    SteamAPI_UnregisterCallback(&StatsReceived);
    SteamAPI_UnregisterCallback(&ServersConnected);
  }
  void OnStats(SteamUserStatsReceived* Data) { Events.push_back("stats " + std::to_string(Data->Result)); }
  void OnConnected(SteamServersConnected*) { Events.push_back("connected"); }
  void ServerResponded(int Server) override { Events.push_back("responded " + std::to_string(Server)); }
  void ServerFailedToRespond(int Server) override { Events.push_back("failed " + std::to_string(Server)); }
  void RefreshComplete(int Response) override { Events.push_back("complete " + std::to_string(Response)); }

  SteamCallback<FListener, SteamUserStatsReceived> StatsReceived;
  SteamCallback<FListener, SteamServersConnected> ServersConnected;
  std::vector<std::string> Events;
};

// Builds the expected list from literals. The call's parentheses also shield the commas between
// the braces, which EXPECT_EQ would otherwise take for separate macro arguments.
std::vector<std::string> Events(std::initializer_list<const char*> List) { return {List.begin(), List.end()}; }

void QueueStats(int Result) {
  SteamUserStatsReceived Data{0, Result};
  // Passing the address of a local works because the queue keeps a copy of the data, so the pump
  // may come after this function has returned.
  SteamControl_QueueCallback(SteamUserStatsReceived::CallbackId, &Data, sizeof(Data));
}

class SteamStandIn : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so this runs before every body and no test
  // depends on what an earlier one left behind.
  SteamStandIn() { SteamControl_Reset(); }
};

TEST_F(SteamStandIn, CallbacksWaitForThePumpOfTheirSide) {
  FListener Listener;
  // The client callback is queued first but has to arrive second, since the game server pump runs
  // first below. That shows the side decides, not the place in the queue.
  QueueStats(SteamResult_OK);
  SteamServersConnected Connected{};
  SteamControl_QueueCallback(SteamServersConnected::CallbackId, &Connected, sizeof(Connected));
  SteamControl_QueueCallback(SteamJoinRequest::CallbackId, nullptr, 0);  // nobody listens

  SteamGameServer_RunCallbacks();
  EXPECT_EQ(Listener.Events, Events({"connected"}));
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Events, Events({"connected", "stats 1"}));
  // Pumping both sides again shows that delivered callbacks have left the queue, and that the join
  // request without a listener causes no event on either side.
  SteamAPI_RunCallbacks();
  SteamGameServer_RunCallbacks();
  EXPECT_EQ(Listener.Events, Events({"connected", "stats 1"}));
}

TEST_F(SteamStandIn, ACallbackQueuedDuringAPumpWaitsForTheNextOne) {
  struct FRequeue {
    FRequeue() : Callback(this, &FRequeue::On) { SteamAPI_RegisterCallback(&Callback, SteamUserStatsReceived::CallbackId); }
    ~FRequeue() { SteamAPI_UnregisterCallback(&Callback); }
    void On(SteamUserStatsReceived* Data) {
      Seen.push_back(Data->Result);
      // Requeues on the first delivery only; without the check each pump would queue another
      // callback. The first pump must leave Seen at {1}: a 2 there would mean the pump also
      // delivered what was queued while it ran.
      if (Seen.size() == 1) QueueStats(SteamResult_Fail);
    }
    SteamCallback<FRequeue, SteamUserStatsReceived> Callback;
    std::vector<int> Seen;
  } Requeue;
  QueueStats(SteamResult_OK);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Requeue.Seen, std::vector<int>({1}));
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Requeue.Seen, std::vector<int>({1, 2}));
}

TEST_F(SteamStandIn, ServerListsAreAnsweredAtTheNextClientPump) {
  FListener Listener;
  SteamServerFilter Filters[2] = {};
  strcpy(Filters[0].Key, "gamedir");
  strcpy(Filters[0].Value, "grimward");
  strcpy(Filters[1].Key, "empty");
  strcpy(Filters[1].Value, "1");
  ISteamMatchmakingServers* Servers = SteamMatchmakingServers();
  ASSERT_NE(Servers, nullptr);

  // No servers and no queued response: nothing is listed.
  EXPECT_TRUE(Servers->RequestInternetServerList(0, Filters, 2, &Listener));
  // The request returns before anything is reported; the answer needs the pump below.
  EXPECT_TRUE(Listener.Events.empty());
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Events, Events({"complete 2"}));

  SteamServerItem Item = {3, 16, false, "d;1;2", "Test Server", "DM-Foo"};
  SteamControl_AddServer(&Item);
  // The same item added twice makes two servers, with the indexes 0 and 1 by their order of
  // adding.
  SteamControl_AddServer(&Item);
  Listener.Events.clear();
  Servers->RequestInternetServerList(0, Filters, 1, &Listener);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Events, Events({"responded 0", "responded 1", "complete 0"}));
  ASSERT_NE(Servers->GetServerDetails(1), nullptr);
  EXPECT_STREQ(Servers->GetServerDetails(1)->GameTags, "d;1;2");
  // Index 2 equals the number of servers and is the first one out of range, which gives null.
  EXPECT_EQ(Servers->GetServerDetails(2), nullptr);

  SteamControl_QueueRefreshResponse(SteamServerResponse_Failed);
  Listener.Events.clear();
  Servers->RequestInternetServerList(0, Filters, 1, &Listener);
  SteamAPI_RunCallbacks();
  // Both servers still respond before the completion, so only the last event is compared. The
  // queued code replaces the 0 that a list with servers would otherwise give.
  EXPECT_EQ(Listener.Events.back(), "complete 1");

  // The log still holds the first request of this test, the only one made with two filters; the
  // filters appear as key=value in array order.
  EXPECT_NE(std::string(SteamControl_CallLog()).find("RequestInternetServerList 0 gamedir=grimward empty=1\n"),
            std::string::npos);

  // A shut-down client is not answered.
  Listener.Events.clear();
  Servers->RequestInternetServerList(0, Filters, 1, &Listener);
  // The shutdown comes between request and pump, so the pending request is dropped and the
  // listener hears neither servers nor a completion.
  SteamAPI_Shutdown();
  SteamAPI_RunCallbacks();
  EXPECT_TRUE(Listener.Events.empty());
}

TEST_F(SteamStandIn, StatisticsAchievementsAndAttributesLiveInTheBackend) {
  ISteamUserStats* Stats = SteamUserStats();
  ASSERT_NE(Stats, nullptr);
  int32_t Int = -5;
  float Float = -5;
  bool Achieved = true;
  // The client side cannot create statistics or achievements: names the backend does not know fail
  // for reading and writing alike. The failed read leaves Int at -5.
  EXPECT_FALSE(Stats->GetStatInt("Kills", &Int));
  EXPECT_FALSE(Stats->SetStatInt("Kills", 3));
  EXPECT_FALSE(Stats->GetAchievement("FirstBlood", &Achieved));
  EXPECT_FALSE(Stats->SetAchievement("FirstBlood"));
  EXPECT_EQ(Int, -5);

  SteamControl_SetStatInt("Kills", 7);
  SteamControl_SetStatFloat("Accuracy", 0.5f);
  SteamControl_SetAchievement("FirstBlood", false);
  SteamControl_SetAchievementAttribute("FirstBlood", "name", "First Blood");
  EXPECT_TRUE(Stats->GetStatInt("Kills", &Int));
  EXPECT_EQ(Int, 7);
  EXPECT_TRUE(Stats->SetStatFloat("Accuracy", 0.75f));
  EXPECT_TRUE(SteamControl_GetStatFloat("Accuracy", &Float));
  // Exact comparison works here because 0.75 has an exact binary representation.
  EXPECT_EQ(Float, 0.75f);
  EXPECT_TRUE(Stats->GetAchievement("FirstBlood", &Achieved));
  // Achieved started as true, so false here proves that the call wrote its result.
  EXPECT_FALSE(Achieved);
  EXPECT_TRUE(Stats->SetAchievement("FirstBlood"));
  EXPECT_TRUE(SteamControl_GetAchievement("FirstBlood"));
  EXPECT_STREQ(Stats->GetAchievementDisplayAttribute("FirstBlood", "name"), "First Blood");
  EXPECT_STREQ(Stats->GetAchievementDisplayAttribute("FirstBlood", "desc"), "");

  // With false only the statistics are reset: Kills goes from 7 to 0 but remains known, and the
  // achievement unlocked above survives. Passing true clears achievements as well.
  Stats->ResetAllStats(false);
  EXPECT_TRUE(SteamControl_GetStatInt("Kills", &Int));
  EXPECT_EQ(Int, 0);
  EXPECT_TRUE(SteamControl_GetAchievement("FirstBlood"));
  Stats->ResetAllStats(true);
  EXPECT_FALSE(SteamControl_GetAchievement("FirstBlood"));
}

TEST_F(SteamStandIn, EveryCallIsOneLineOfTheLog) {
  // Makes the statistic known to the backend. Control calls leave no line, so the expected log
  // starts with SteamAPI_Init.
  SteamControl_SetStatInt("Kills", 0);
  ASSERT_TRUE(SteamAPI_Init());
  SteamUserStats()->SetStatInt("Kills", 7);
  // No statistic "Rate" was set up, yet the call is expected in the log: a line records the call,
  // not its success.
  SteamUserStats()->UpdateAvgRateStat("Rate", 1.5f, 2.0);
  SteamUserStats()->ResetAllStats(true);
  SteamFriends()->GetPersonaName();
  EXPECT_TRUE(SteamGameServer_Init(0x7F000001, 20560, 7707, 7707, 28852, SteamServerMode_Authentication, "grimward",
                                   "1.0.0.2"));
  SteamMasterServerUpdater()->SetActive(true);
  SteamMasterServerUpdater()->SetBasicServerData(7, true, "255", "grimward", 16, false, "Deathmatch");
  SteamGameServer()->UpdateServerStatus(2, 16, 1, "Test Server", "Test Server", "DM-Foo");
  SteamGameServer()->UpdateUserData(76561197960265729ull, "Bob", 12);
  SteamGameServer()->SetGameTags("d;1;2");
  SteamGameServer()->LogOff();
  SteamGameServer_Shutdown();
  SteamAPI_Shutdown();
  // Compares the whole log, so an extra, missing or reordered line fails. Booleans appear as 1 or
  // 0, floating-point values with six decimals, and the address 0x7F000001 as 127.0.0.1. Arguments
  // with blanks are not quoted, so "Test Server Test Server DM-Foo" is three arguments.
  EXPECT_STREQ(SteamControl_CallLog(),
               "SteamAPI_Init\n"
               "SetStatInt Kills 7\n"
               "UpdateAvgRateStat Rate 1.500000 2.000000\n"
               "ResetAllStats 1\n"
               "GetPersonaName\n"
               "SteamGameServer_Init 127.0.0.1 20560 7707 7707 28852 2 grimward 1.0.0.2\n"
               "SetActive 1\n"
               "SetBasicServerData 7 1 255 grimward 16 0 Deathmatch\n"
               "UpdateServerStatus 2 16 1 Test Server Test Server DM-Foo\n"
               "UpdateUserData 76561197960265729 Bob 12\n"
               "SetGameTags d;1;2\n"
               "LogOff\n"
               "SteamGameServer_Shutdown\n"
               "SteamAPI_Shutdown\n");
  SteamControl_ClearCallLog();
  EXPECT_STREQ(SteamControl_CallLog(), "");
}

TEST_F(SteamStandIn, ControlsSetInitResultsInterfacesAndPersonaUntilTheReset) {
  SteamControl_SetClientInitResult(false);
  SteamControl_SetGameServerInitResult(false);
  SteamControl_SetPersonaName("Big Bad Wolf");
  for (ESteamInterface Interface : {SteamInterface_UserStats, SteamInterface_Friends, SteamInterface_MatchmakingServers,
                                    SteamInterface_GameServer, SteamInterface_MasterServerUpdater})
    SteamControl_SetInterfacePresent(Interface, false);
  EXPECT_FALSE(SteamAPI_Init());
  EXPECT_FALSE(SteamGameServer_Init(0, 0, 0, 0, 0, SteamServerMode_Secure, "", ""));
  EXPECT_EQ(SteamUserStats(), nullptr);
  EXPECT_EQ(SteamFriends(), nullptr);
  EXPECT_EQ(SteamMatchmakingServers(), nullptr);
  EXPECT_EQ(SteamGameServer(), nullptr);
  EXPECT_EQ(SteamMasterServerUpdater(), nullptr);

  SteamControl_Reset();
  EXPECT_TRUE(SteamAPI_Init());
  EXPECT_TRUE(SteamGameServer_Init(0, 0, 0, 0, 0, SteamServerMode_Secure, "", ""));
  // ASSERT ends the test on null, before the next line would call through the pointer.
  ASSERT_NE(SteamFriends(), nullptr);
  EXPECT_STREQ(SteamFriends()->GetPersonaName(), "Player");
  EXPECT_NE(SteamUserStats(), nullptr);
  EXPECT_NE(SteamGameServer(), nullptr);
}

TEST_F(SteamStandIn, TheResetKeepsRegisteredCallbacksAndDropsQueuedOnes) {
  FListener Listener;
  QueueStats(SteamResult_OK);
  SteamControl_Reset();
  SteamAPI_RunCallbacks();
  EXPECT_TRUE(Listener.Events.empty());
  // The listener was registered before the reset and is not registered again. Receiving exactly
  // "stats 2" shows both that the registration survived and that the earlier result 1 is gone for
  // good.
  QueueStats(SteamResult_Fail);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Events, Events({"stats 2"}));
}

}  // namespace
