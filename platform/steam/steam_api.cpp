// The Steam stand-in's backend: everything lives in memory, every call is
// logged, callbacks wait in a queue for their side's pump.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "steam/steam_control.h"

namespace {

std::string Text(const char* Value) { return Value ? Value : ""; }

// A text of a fixed-size field: up to its first zero or its end.
std::string FieldText(const char* Field, size_t Size) { return std::string(Field, strnlen(Field, Size)); }

struct FQueuedCallback {
  int Id;
  std::vector<uint8_t> Data;
};

struct FListRequest {
  ISteamServerListResponse* Response;
};

struct FBackend {
  bool ClientInitResult = true;
  bool GameServerInitResult = true;
  bool Present[SteamInterface_MasterServerUpdater + 1] = {true, true, true, true, true};
  std::string PersonaName = "Player";
  std::map<std::string, int32_t> IntStats;
  std::map<std::string, float> FloatStats;
  std::map<std::string, bool> Achievements;
  std::map<std::pair<std::string, std::string>, std::string> Attributes;
  std::vector<SteamCallbackBase*> Registered;
  std::vector<FQueuedCallback> Queue;
  std::vector<SteamServerItem> Servers;
  std::vector<int> RefreshResponses;
  std::vector<FListRequest> ListRequests;
  std::string CallLog;
};

FBackend& Backend() {
  static FBackend Instance;
  return Instance;
}

void LogCall(const char* Format, ...) {
  char Line[2048];
  va_list Args;
  va_start(Args, Format);
  vsnprintf(Line, sizeof(Line), Format, Args);
  va_end(Args);
  Backend().CallLog += Line;
  Backend().CallLog += '\n';
}

bool IsRegistered(SteamCallbackBase* Callback) {
  for (SteamCallbackBase* Each : Backend().Registered)
    if (Each == Callback) return true;
  return false;
}

// Delivers the queued callbacks of one side; callbacks queued meanwhile wait
// for the next pump.
void Pump(bool bGameServer) {
  FBackend& B = Backend();
  std::vector<FQueuedCallback> Pending;
  Pending.swap(B.Queue);
  std::vector<FQueuedCallback> Kept;
  for (FQueuedCallback& Entry : Pending) {
    std::vector<SteamCallbackBase*> Targets;
    for (SteamCallbackBase* Callback : B.Registered)
      if (Callback->Id == Entry.Id && ((Callback->Flags & SteamCallbackFlag_GameServer) != 0) == bGameServer)
        Targets.push_back(Callback);
    if (Targets.empty()) {
      Kept.push_back(std::move(Entry));
      continue;
    }
    for (SteamCallbackBase* Callback : Targets)
      if (IsRegistered(Callback)) Callback->Run(Entry.Data.data());
  }
  B.Queue.insert(B.Queue.begin(), Kept.begin(), Kept.end());
}

// Answers the server-list requests made before this pump.
void AnswerListRequests() {
  FBackend& B = Backend();
  std::vector<FListRequest> Requests;
  Requests.swap(B.ListRequests);
  for (const FListRequest& Request : Requests) {
    for (size_t i = 0; i < B.Servers.size(); i++) Request.Response->ServerResponded(static_cast<int>(i));
    int Response = B.Servers.empty() ? SteamServerResponse_NoServersListed : SteamServerResponse_ServersResponded;
    if (!B.RefreshResponses.empty()) {
      Response = B.RefreshResponses.front();
      B.RefreshResponses.erase(B.RefreshResponses.begin());
    }
    Request.Response->RefreshComplete(Response);
  }
}

class FUserStats : public ISteamUserStats {
 public:
  bool RequestCurrentStats() override {
    LogCall("RequestCurrentStats");
    return true;
  }
  bool GetStatInt(const char* Name, int32_t* Value) override {
    LogCall("GetStatInt %s", Text(Name).c_str());
    return Find(Backend().IntStats, Name, Value);
  }
  bool GetStatFloat(const char* Name, float* Value) override {
    LogCall("GetStatFloat %s", Text(Name).c_str());
    return Find(Backend().FloatStats, Name, Value);
  }
  bool SetStatInt(const char* Name, int32_t Value) override {
    LogCall("SetStatInt %s %d", Text(Name).c_str(), Value);
    return Store(Backend().IntStats, Name, Value);
  }
  bool SetStatFloat(const char* Name, float Value) override {
    LogCall("SetStatFloat %s %f", Text(Name).c_str(), Value);
    return Store(Backend().FloatStats, Name, Value);
  }
  bool UpdateAvgRateStat(const char* Name, float CountThisSession, double SessionLength) override {
    LogCall("UpdateAvgRateStat %s %f %f", Text(Name).c_str(), CountThisSession, SessionLength);
    return Backend().FloatStats.count(Text(Name)) != 0;
  }
  bool GetAchievement(const char* Name, bool* Achieved) override {
    LogCall("GetAchievement %s", Text(Name).c_str());
    return Find(Backend().Achievements, Name, Achieved);
  }
  bool SetAchievement(const char* Name) override {
    LogCall("SetAchievement %s", Text(Name).c_str());
    return Store(Backend().Achievements, Name, true);
  }
  bool StoreStats() override {
    LogCall("StoreStats");
    return true;
  }
  const char* GetAchievementDisplayAttribute(const char* Name, const char* Key) override {
    LogCall("GetAchievementDisplayAttribute %s %s", Text(Name).c_str(), Text(Key).c_str());
    auto Found = Backend().Attributes.find({Text(Name), Text(Key)});
    return Found == Backend().Attributes.end() ? "" : Found->second.c_str();
  }
  bool ResetAllStats(bool AchievementsToo) override {
    LogCall("ResetAllStats %d", AchievementsToo ? 1 : 0);
    for (auto& Stat : Backend().IntStats) Stat.second = 0;
    for (auto& Stat : Backend().FloatStats) Stat.second = 0;
    if (AchievementsToo)
      for (auto& Achievement : Backend().Achievements) Achievement.second = false;
    return true;
  }

 private:
  template <class T>
  static bool Find(const std::map<std::string, T>& Map, const char* Name, T* Value) {
    auto Found = Map.find(Text(Name));
    if (Found == Map.end()) return false;
    if (Value) *Value = Found->second;
    return true;
  }
  // Only known statistics and achievements can be set.
  template <class T>
  static bool Store(std::map<std::string, T>& Map, const char* Name, T Value) {
    auto Found = Map.find(Text(Name));
    if (Found == Map.end()) return false;
    Found->second = Value;
    return true;
  }
};

class FFriends : public ISteamFriends {
 public:
  const char* GetPersonaName() override {
    LogCall("GetPersonaName");
    return Backend().PersonaName.c_str();
  }
};

class FMatchmakingServers : public ISteamMatchmakingServers {
 public:
  bool RequestInternetServerList(SteamAppId App, SteamServerFilter* Filters, uint32_t FilterCount,
                                 ISteamServerListResponse* Response) override {
    std::string Line = "RequestInternetServerList " + std::to_string(App);
    for (uint32_t i = 0; Filters && i < FilterCount; i++) {
      Line += ' ';
      Line += FieldText(Filters[i].Key, sizeof(Filters[i].Key));
      Line += '=';
      Line += FieldText(Filters[i].Value, sizeof(Filters[i].Value));
    }
    LogCall("%s", Line.c_str());
    if (Response) Backend().ListRequests.push_back({Response});
    return true;
  }
  SteamServerItem* GetServerDetails(int Server) override {
    LogCall("GetServerDetails %d", Server);
    std::vector<SteamServerItem>& Servers = Backend().Servers;
    return Server >= 0 && Server < static_cast<int>(Servers.size()) ? &Servers[Server] : nullptr;
  }
};

class FGameServer : public ISteamGameServer {
 public:
  void LogOff() override { LogCall("LogOff"); }
  bool UpdateUserData(SteamId User, const char* PlayerName, uint32_t Score) override {
    LogCall("UpdateUserData %llu %s %u", static_cast<unsigned long long>(User), Text(PlayerName).c_str(), Score);
    return true;
  }
  void UpdateServerStatus(int Players, int MaxPlayers, int Bots, const char* ServerName, const char* SpectatorServerName,
                          const char* MapName) override {
    LogCall("UpdateServerStatus %d %d %d %s %s %s", Players, MaxPlayers, Bots, Text(ServerName).c_str(),
            Text(SpectatorServerName).c_str(), Text(MapName).c_str());
  }
  void SetGameTags(const char* Tags) override { LogCall("SetGameTags %s", Text(Tags).c_str()); }
};

class FMasterServerUpdater : public ISteamMasterServerUpdater {
 public:
  void SetActive(bool Active) override { LogCall("SetActive %d", Active ? 1 : 0); }
  void SetBasicServerData(uint16_t ProtocolVersion, bool Dedicated, const char* Region, const char* Product,
                          uint16_t MaxReportedClients, bool Passworded, const char* GameDescription) override {
    LogCall("SetBasicServerData %u %d %s %s %u %d %s", ProtocolVersion, Dedicated ? 1 : 0, Text(Region).c_str(),
            Text(Product).c_str(), MaxReportedClients, Passworded ? 1 : 0, Text(GameDescription).c_str());
  }
};

FUserStats UserStats;
FFriends Friends;
FMatchmakingServers MatchmakingServers;
FGameServer GameServer;
FMasterServerUpdater MasterServerUpdater;

template <class T>
T* IfPresent(ESteamInterface Interface, T* Object) {
  return Backend().Present[Interface] ? Object : nullptr;
}

}  // namespace

// The library.

bool SteamAPI_Init() {
  LogCall("SteamAPI_Init");
  return Backend().ClientInitResult;
}

void SteamAPI_RunCallbacks() {
  LogCall("SteamAPI_RunCallbacks");
  Pump(false);
  AnswerListRequests();
}

// A shut-down client hears no more of its server-list requests.
void SteamAPI_Shutdown() {
  LogCall("SteamAPI_Shutdown");
  Backend().ListRequests.clear();
}

void SteamAPI_RegisterCallback(SteamCallbackBase* Callback, int Id) {
  LogCall("SteamAPI_RegisterCallback %d %d", Id, Callback ? Callback->Flags : 0);
  if (!Callback || IsRegistered(Callback)) return;
  Callback->Id = Id;
  Backend().Registered.push_back(Callback);
}

void SteamAPI_UnregisterCallback(SteamCallbackBase* Callback) {
  LogCall("SteamAPI_UnregisterCallback %d", Callback ? Callback->Id : 0);
  std::vector<SteamCallbackBase*>& Registered = Backend().Registered;
  for (size_t i = 0; i < Registered.size(); i++)
    if (Registered[i] == Callback) {
      Registered.erase(Registered.begin() + i);
      return;
    }
}

ISteamUserStats* SteamUserStats() { return IfPresent(SteamInterface_UserStats, &UserStats); }
ISteamFriends* SteamFriends() { return IfPresent(SteamInterface_Friends, &Friends); }
ISteamMatchmakingServers* SteamMatchmakingServers() {
  return IfPresent(SteamInterface_MatchmakingServers, &MatchmakingServers);
}
ISteamGameServer* SteamGameServer() { return IfPresent(SteamInterface_GameServer, &GameServer); }
ISteamMasterServerUpdater* SteamMasterServerUpdater() {
  return IfPresent(SteamInterface_MasterServerUpdater, &MasterServerUpdater);
}

bool SteamGameServer_Init(uint32_t IP, uint16_t SteamPort, uint16_t GamePort, uint16_t SpectatorPort,
                          uint16_t QueryPort, int ServerMode, const char* GameDir, const char* Version) {
  LogCall("SteamGameServer_Init %u.%u.%u.%u %u %u %u %u %d %s %s", (IP >> 24) & 0xff, (IP >> 16) & 0xff,
          (IP >> 8) & 0xff, IP & 0xff, SteamPort, GamePort, SpectatorPort, QueryPort, ServerMode, Text(GameDir).c_str(),
          Text(Version).c_str());
  return Backend().GameServerInitResult;
}

void SteamGameServer_RunCallbacks() {
  LogCall("SteamGameServer_RunCallbacks");
  Pump(true);
}

void SteamGameServer_Shutdown() { LogCall("SteamGameServer_Shutdown"); }

// The control side.

void SteamControl_Reset() {
  FBackend& B = Backend();
  std::vector<SteamCallbackBase*> Registered;
  Registered.swap(B.Registered);
  B = FBackend();
  B.Registered.swap(Registered);
}

void SteamControl_SetClientInitResult(bool Result) { Backend().ClientInitResult = Result; }
void SteamControl_SetGameServerInitResult(bool Result) { Backend().GameServerInitResult = Result; }

void SteamControl_SetInterfacePresent(ESteamInterface Interface, bool Present) {
  if (Interface >= SteamInterface_UserStats && Interface <= SteamInterface_MasterServerUpdater)
    Backend().Present[Interface] = Present;
}

void SteamControl_SetPersonaName(const char* Name) { Backend().PersonaName = Text(Name); }

void SteamControl_SetStatInt(const char* Name, int32_t Value) { Backend().IntStats[Text(Name)] = Value; }
void SteamControl_SetStatFloat(const char* Name, float Value) { Backend().FloatStats[Text(Name)] = Value; }

bool SteamControl_GetStatInt(const char* Name, int32_t* Value) {
  auto Found = Backend().IntStats.find(Text(Name));
  if (Found == Backend().IntStats.end()) return false;
  *Value = Found->second;
  return true;
}

bool SteamControl_GetStatFloat(const char* Name, float* Value) {
  auto Found = Backend().FloatStats.find(Text(Name));
  if (Found == Backend().FloatStats.end()) return false;
  *Value = Found->second;
  return true;
}

void SteamControl_SetAchievement(const char* Name, bool Achieved) { Backend().Achievements[Text(Name)] = Achieved; }

bool SteamControl_GetAchievement(const char* Name) {
  auto Found = Backend().Achievements.find(Text(Name));
  return Found != Backend().Achievements.end() && Found->second;
}

void SteamControl_SetAchievementAttribute(const char* Name, const char* Key, const char* Value) {
  Backend().Attributes[{Text(Name), Text(Key)}] = Text(Value);
}

void SteamControl_QueueCallback(int Id, const void* Data, int Size) {
  FQueuedCallback Entry{Id, {}};
  if (Data && Size > 0)
    Entry.Data.assign(static_cast<const uint8_t*>(Data), static_cast<const uint8_t*>(Data) + Size);
  Backend().Queue.push_back(std::move(Entry));
}

void SteamControl_AddServer(const SteamServerItem* Server) {
  if (Server) Backend().Servers.push_back(*Server);
}

void SteamControl_QueueRefreshResponse(int Response) { Backend().RefreshResponses.push_back(Response); }

const char* SteamControl_CallLog() { return Backend().CallLog.c_str(); }
void SteamControl_ClearCallLog() { Backend().CallLog.clear(); }
