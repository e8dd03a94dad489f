/*
 * Turns Steam's client callbacks into calls of plain function pointers that the helper's owner
 * sets. Tick pumps the callbacks; a join request becomes an "open" console command, and arrived
 * statistics are announced to the stored owner. A server search starts in RequestServerList, which
 * builds the filters, and goes on through ServerResponded for the servers until RefreshComplete
 * repeats the request or ends it. bRequestPending guards that path: answers that come while it is
 * zero are dropped. The statistics wrappers fetch Steam's interface anew at each call and keep no
 * pointer to it.
 */
#include "engine/steam_client_helper.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "engine/steam_text.h"

// The stand-in's layout of the members in declared order, after the table
// of the server-list response.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(SteamCallback<FSteamClientHelper, SteamJoinRequest>) == 24);
static_assert(offsetof(FSteamClientHelper, JoinRequestCallback) == 4);
// These offsets hold for 4-byte pointers: the table pointer (4) and one callback (24) put this
// member at 28. A member added, removed or moved in the class shifts those behind it and stops the
// build here.
static_assert(offsetof(FSteamClientHelper, ConsoleCommandFunc) == 28);
static_assert(offsetof(FSteamClientHelper, ServerListContext) == 36);
static_assert(offsetof(FSteamClientHelper, StatsOwner) == 52);
static_assert(offsetof(FSteamClientHelper, StatsReceivedCallback) == 60);
static_assert(offsetof(FSteamClientHelper, bSteamInitialized) == 84);
static_assert(offsetof(FSteamClientHelper, bRequestPending) == 96);
static_assert(offsetof(FSteamClientHelper, Filters) == 104);
static_assert(offsetof(FSteamClientHelper, bFilterNotFull) == 112);
static_assert(offsetof(FSteamClientHelper, bFilterStatsEnabled) == 116);
static_assert(offsetof(FSteamClientHelper, FilterDifficulty) == 120);
static_assert(sizeof(FSteamClientHelper) == 124);
static_assert(sizeof(SteamServerFilter) == 512);
#pragma GCC diagnostic pop

namespace {

const FLOAT ClientCallbackInterval = 0.2f;

void SetFilter(SteamServerFilter& Filter, const ANSICHAR* Key, const ANSICHAR* Value) {
  appCopyAnsi(Filter.Key, sizeof(Filter.Key), Key);
  appCopyAnsi(Filter.Value, sizeof(Filter.Value), Value);
}

}  // namespace

// Steam is given the addresses of the two callback members, so the helper must stay where it was
// built until the destructor unregisters them; the deleted copy operations keep to that.
FSteamClientHelper::FSteamClientHelper()
    : JoinRequestCallback(this, &FSteamClientHelper::OnGameServerChangeRequested),
      StatsReceivedCallback(this, &FSteamClientHelper::OnUserStatsReceived) {
  SteamAPI_RegisterCallback(&JoinRequestCallback, SteamJoinRequest::CallbackId);
  SteamAPI_RegisterCallback(&StatsReceivedCallback, SteamUserStatsReceived::CallbackId);
}

FSteamClientHelper::~FSteamClientHelper() {
  Shutdown();
  SteamAPI_UnregisterCallback(&StatsReceivedCallback);
  SteamAPI_UnregisterCallback(&JoinRequestCallback);
}

// Freeing the filters and clearing the pending flag go together: a late RefreshComplete then
// returns at once instead of sending the request again with a freed array.
void FSteamClientHelper::Shutdown() {
  SteamAPI_Shutdown();
  appFree(Filters);
  Filters = nullptr;
  FilterCount = 0;
  bRequestPending = 0;
  bSteamInitialized = 0;
}

void FSteamClientHelper::Tick(FLOAT DeltaTime) {
  CallbackTimer += DeltaTime;
  if (CallbackTimer < ClientCallbackInterval) return;
  // The timer restarts from zero and drops the excess, so the interval is a minimum: with frames
  // of 0.15 s the pump runs at every second frame, 0.3 s apart.
  CallbackTimer = 0.f;
  SteamAPI_RunCallbacks();
}

FString FSteamClientHelper::GetPersonaName() {
  ISteamFriends* Friends = SteamFriends();
  return Friends ? appPersonaNameAsPlayerName(Friends->GetPersonaName()) : FString();
}

// Server lists

BYTE FSteamClientHelper::RequestServerList(const ANSICHAR* GameDir, BYTE bNotEmpty, BYTE bNotFull, BYTE bNoPassword,
                                           BYTE bDedicated, BYTE bSecure, BYTE bStatsEnabled, INT Difficulty) {
  guard(FSteamClientHelper::RequestServerList);
  // The filters of the request under way are still needed for its answers and repeats, so they
  // must not change before it ends. The new arguments are dropped.
  if (bRequestPending) return 1;
  if (!SteamMatchmakingServers()) return 0;
  // These are kept for AcceptsServer, which tests each answer as it comes. The secure flag is not
  // among them, as only Steam's own filter applies it.
  bFilterNotEmpty = bNotEmpty;
  bFilterNotFull = bNotFull;
  bFilterNoPassword = bNoPassword;
  bFilterDedicated = bDedicated;
  bFilterStatsEnabled = bStatsEnabled;
  FilterDifficulty = Difficulty;

  // Must match the SetFilter calls below, or they would write past the array. The game directory
  // always takes one entry; with "not empty" and "secure" asked for as well the count is 3, which
  // takes 1536 bytes.
  FilterCount = 1 + (bNotEmpty ? 1 : 0) + (bNotFull ? 1 : 0) + (bSecure ? 1 : 0);
  appFree(Filters);
  Filters = static_cast<SteamServerFilter*>(appMalloc(FilterCount * sizeof(SteamServerFilter), TEXT("new")));
  appMemzero(Filters, FilterCount * sizeof(SteamServerFilter));
  INT Count = 0;
  SetFilter(Filters[Count++], "gamedir", GameDir);
  if (bNotEmpty) {
    debugf(TEXT("ADDING NOT EMPTY FILTER"));
    SetFilter(Filters[Count++], "empty", "1");
  }
  if (bNotFull) {
    debugf(TEXT("ADDING NOT FULL FILTER"));
    SetFilter(Filters[Count++], "full", "1");
  }
  if (bSecure) SetFilter(Filters[Count++], "secure", "1");

  AcceptedCount = 0;
  // Set before Steam is asked, because ServerResponded and RefreshComplete ignore whatever arrives
  // while it is zero.
  bRequestPending = 1;
  RequestRetries = 0;
  return SendListRequest();
  unguard;
}

// Shared by the first request and its repeats, which is why the filter array is kept after
// RequestServerList returns.
BYTE FSteamClientHelper::SendListRequest() {
  ISteamMatchmakingServers* Servers = SteamMatchmakingServers();
  return Servers && Servers->RequestInternetServerList(0, Filters, FilterCount, this) ? 1 : 0;
}

void FSteamClientHelper::EndListRequest() { bRequestPending = 0; }

UBOOL FSteamClientHelper::AcceptsServer(const SteamServerItem& Server) const {
  // The tag text may fill its array without a terminator, so its length is bounded by the array's
  // size.
  INT TagLength = static_cast<INT>(strnlen(Server.GameTags, sizeof(Server.GameTags)));
  // A tag the text is too short for fails its filter.
  auto TagIs = [&](INT At, ANSICHAR Wanted) { return At < TagLength && Server.GameTags[At] == Wanted; };
  if (bFilterNotEmpty && Server.Players < 1) return 0;
  // Emptiness and fullness were already part of Steam's filters; they are tested again on the
  // details the server itself gave.
  if (bFilterNotFull && Server.Players >= Server.MaxPlayers) return 0;
  if (bFilterNoPassword && Server.Password) return 0;
  if (bFilterDedicated && !TagIs(0, 'd')) return 0;
  if (bFilterStatsEnabled && !TagIs(2, '1')) return 0;
  // The value -1 turns this filter off. A difficulty of 3 needs the character '3' at index 4 of
  // the tags; a value outside 0 to 9 has no single digit and rejects every server.
  if (FilterDifficulty != -1 &&
      (FilterDifficulty < 0 || FilterDifficulty > 9 || !TagIs(4, static_cast<ANSICHAR>('0' + FilterDifficulty))))
    return 0;
  return 1;
}

void FSteamClientHelper::ServerResponded(int Server) {
  if (!ServerRespondedFunc || !bRequestPending) return;
  ISteamMatchmakingServers* Servers = SteamMatchmakingServers();
  SteamServerItem* Item = Servers ? Servers->GetServerDetails(Server) : nullptr;
  if (!Item || !AcceptsServer(*Item)) return;
  // The item belongs to Steam and is handed on as a pointer, so a receiver that needs it later
  // should copy it during the call.
  ServerRespondedFunc(ServerListContext, Item);
  AcceptedCount++;
}

void FSteamClientHelper::ServerFailedToRespond(int) {}

void FSteamClientHelper::RefreshComplete(int Response) {
  if (!bRequestPending) return;
  // An empty list is asked for again up to five times, six requests in all. If it is still empty
  // after that, the search counts as complete with the number accepted so far.
  if (Response == SteamServerResponse_NoServersListed && RequestRetries < MaxListRepeats) {
    RequestRetries++;
    if (SendListRequest()) return;
    // A repeat that cannot be sent turns the result into a failure, so the owner hears from
    // ServerListFailedFunc and not of a completed list.
    Response = SteamServerResponse_Failed;
  }
  // The request ends before its owner hears of it, so the owner may ask
  // again at once.
  EndListRequest();
  if (Response == SteamServerResponse_ServersResponded || Response == SteamServerResponse_NoServersListed) {
    if (ServerListCompleteFunc) ServerListCompleteFunc(ServerListContext, AcceptedCount);
  } else if (ServerListFailedFunc) {
    ServerListFailedFunc(ServerListContext);
  }
}

// Callbacks

void FSteamClientHelper::OnGameServerChangeRequested(SteamJoinRequest* Data) {
  // The address is the text at the start of the data; one that does not
  // end within the data is no address.
  const ANSICHAR* Text = reinterpret_cast<const ANSICHAR*>(Data);
  // The length test comes first, so that appIsServerAddress only sees terminated text. The address
  // becomes part of a console command, so anything else is refused here.
  if (strnlen(Text, sizeof(*Data)) >= sizeof(*Data) || !appIsServerAddress(Text)) {
    debugf(NAME_Warning, TEXT("Join request ignored: its server address is not a host name or IPv4 address with an optional port"));
    return;
  }
  FString Command = FString::Printf(TEXT("open %s"), *appAnsiToString(Text));
  if (ConsoleCommandFunc) ConsoleCommandFunc(ConsoleCommandContext, *Command);
}

// Only SteamResult_Fail holds the notice back; any other result counts as arrived.
void FSteamClientHelper::OnUserStatsReceived(SteamUserStatsReceived* Data) {
  if (StatsReadyFunc && Data->Result != SteamResult_Fail) StatsReadyFunc(StatsOwner);
}

// User statistics

void FSteamClientHelper::RequestCurrentStats(AActor* Owner) {
  ISteamUserStats* Stats = SteamUserStats();
  if (!Stats) return;
  // Stored before the request so that the callback finds it. There is one owner at a time: a later
  // call replaces it, and the pointer must stay valid until the callback has run.
  StatsOwner = Owner;
  Stats->RequestCurrentStats();
}

INT FSteamClientHelper::GetStatInt(const ANSICHAR* Name) {
  ISteamUserStats* Stats = SteamUserStats();
  if (!Stats) return -1;
  int32_t Value = 0;
  // A failed read gives 0, the same as a stored zero; -1 means that there is no interface.
  return Stats->GetStatInt(Name, &Value) ? Value : 0;
}

FLOAT FSteamClientHelper::GetStatFloat(const ANSICHAR* Name) {
  ISteamUserStats* Stats = SteamUserStats();
  if (!Stats) return -1.f;
  float Value = 0.f;
  return Stats->GetStatFloat(Name, &Value) ? Value : 0.f;
}

UBOOL FSteamClientHelper::GetAchievement(const ANSICHAR* Name) {
  ISteamUserStats* Stats = SteamUserStats();
  bool bAchieved = false;
  return Stats && Stats->GetAchievement(Name, &bAchieved) && bAchieved;
}

// Changes the value in the client's memory only; StoreStats sends it to Steam.
void FSteamClientHelper::SetStatInt(const ANSICHAR* Name, INT Value) {
  if (ISteamUserStats* Stats = SteamUserStats()) Stats->SetStatInt(Name, Value);
}

void FSteamClientHelper::SetStatFloat(const ANSICHAR* Name, FLOAT Value) {
  if (ISteamUserStats* Stats = SteamUserStats()) Stats->SetStatFloat(Name, Value);
}

void FSteamClientHelper::UpdateAvgRateStat(const ANSICHAR* Name, FLOAT CountThisSession, DOUBLE SessionLength) {
  if (ISteamUserStats* Stats = SteamUserStats()) Stats->UpdateAvgRateStat(Name, CountThisSession, SessionLength);
}

void FSteamClientHelper::SetAchievement(const ANSICHAR* Name) {
  if (ISteamUserStats* Stats = SteamUserStats()) {
    Stats->SetAchievement(Name);
    Stats->StoreStats();
  }
}

void FSteamClientHelper::StoreStats() {
  if (ISteamUserStats* Stats = SteamUserStats()) Stats->StoreStats();
}

void FSteamClientHelper::ResetAllStats(UBOOL bAchievementsToo) {
  if (ISteamUserStats* Stats = SteamUserStats()) Stats->ResetAllStats(bAchievementsToo != 0);
}

void FSteamClientHelper::GetAchievementDisplayAttributes(const ANSICHAR* Name, ANSICHAR (&DisplayName)[256],
                                                         ANSICHAR (&Description)[1024]) {
  // Emptied first, so the early return still leaves two terminated strings.
  DisplayName[0] = Description[0] = 0;
  ISteamUserStats* Stats = SteamUserStats();
  if (!Stats) return;
  appCopyAnsi(DisplayName, sizeof(DisplayName), Stats->GetAchievementDisplayAttribute(Name, "name"));
  appCopyAnsi(Description, sizeof(Description), Stats->GetAchievementDisplayAttribute(Name, "desc"));
}

// Files and the language

UBOOL FSteamClientHelper::GetFileTimeParts(const TCHAR* Filename, INT& Hour, INT& Minute, INT& Second, INT& Day,
                                           INT& Month, INT& Year) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  SYSTEMTIME Time;
  // Both calls must succeed before any output is written, so on failure the caller's values stay
  // as they were.
  if (!GetFileAttributesExW(Filename, GetFileExInfoStandard, &Data) || !FileTimeToSystemTime(&Data.ftLastWriteTime, &Time))
    return 0;
  Hour = Time.wHour;
  Minute = Time.wMinute;
  Second = Time.wSecond > 59 ? 59 : Time.wSecond;
  Day = Time.wDay;
  Month = Time.wMonth;
  Year = Time.wYear;
  return 1;
}

namespace {

// Reads the language into Language; a failed read leaves it as it was.
void ReadSteamLanguage(FString& Language) {
  HKEY Key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, KEY_READ, &Key) != ERROR_SUCCESS) return;
  const DWORD BufferSize = 8192;
  WCHAR Buffer[BufferSize / sizeof(WCHAR)];
  // Room for a terminator the stored value may lack.
  DWORD Size = BufferSize - sizeof(WCHAR);
  DWORD Type = 0;
  if (RegQueryValueExW(Key, L"Language", nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size) == ERROR_SUCCESS &&
      Type == REG_SZ) {
    Buffer[Size / sizeof(WCHAR)] = 0;
    Language = Buffer;
  }
  RegCloseKey(Key);
}

}  // namespace

FString GetSteamLanguage() {
  // Static, so that a failed read returns the language found by an earlier call.
  static FString Language;
  ReadSteamLanguage(Language);
  return Language;
}
