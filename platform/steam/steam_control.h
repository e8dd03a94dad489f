// The control side of the Steam stand-in: what tests set up behind the
// library and what they read back. Every call of the library's functions and
// of the interfaces' operations adds one line to the call log: the name and
// the arguments separated by blanks ("SetStatInt Kills 7"); the interface
// accessors (SteamUserStats() and the others) are not logged.
#pragma once

#include "steam/steam_api.h"

// Forgets everything: registered callbacks stay, all else returns to the
// start state (both inits succeed, every interface present, persona "Player",
// no statistics, achievements, attributes, servers, queued callbacks or
// pending list requests, an empty call log).
STEAM_API void SteamControl_Reset();

STEAM_API void SteamControl_SetClientInitResult(bool Result);
STEAM_API void SteamControl_SetGameServerInitResult(bool Result);

enum ESteamInterface {
  SteamInterface_UserStats,
  SteamInterface_Friends,
  SteamInterface_MatchmakingServers,
  SteamInterface_GameServer,
  SteamInterface_MasterServerUpdater,
};
STEAM_API void SteamControl_SetInterfacePresent(ESteamInterface Interface, bool Present);

STEAM_API void SteamControl_SetPersonaName(const char* Name);

// The user's statistics and achievements as Steam keeps them.
STEAM_API void SteamControl_SetStatInt(const char* Name, int32_t Value);
STEAM_API void SteamControl_SetStatFloat(const char* Name, float Value);
STEAM_API bool SteamControl_GetStatInt(const char* Name, int32_t* Value);
STEAM_API bool SteamControl_GetStatFloat(const char* Name, float* Value);
STEAM_API void SteamControl_SetAchievement(const char* Name, bool Achieved);
// False also for an unknown achievement.
STEAM_API bool SteamControl_GetAchievement(const char* Name);
STEAM_API void SteamControl_SetAchievementAttribute(const char* Name, const char* Key, const char* Value);

// Queues a callback with a copy of its data. A pump delivers it to every
// callback object registered for its id on the pump's side (flag 2:
// SteamGameServer_RunCallbacks, else SteamAPI_RunCallbacks); it waits for
// the first pump of a side that has such an object.
STEAM_API void SteamControl_QueueCallback(int Id, const void* Data, int Size);

// Adds a server to the internet list; its index is the count before.
STEAM_API void SteamControl_AddServer(const SteamServerItem* Server);
// Server-list requests are answered at the next SteamAPI_RunCallbacks: every
// server of the list responds, then the refresh completes with the next
// queued response code, or without one with 0 when the list has servers and
// 2 when it has none. SteamAPI_Shutdown drops the requests not answered yet.
STEAM_API void SteamControl_QueueRefreshResponse(int Response);

// Every logged call since the reset, a line each ending in "\n".
STEAM_API const char* SteamControl_CallLog();
STEAM_API void SteamControl_ClearCallLog();
