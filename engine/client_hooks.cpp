// The game's changes to the client's frame and start-up: the Steam callback
// pump after the interactions' ticks, and the persona name as the player's
// name whenever the player's defaults are read.
#include "engine/steam_client_helper.h"

FLOAT GSteamCallbackTimer = 0.f;

namespace {

const FLOAT ClientCallbackInterval = 0.2f;

}  // namespace

void UInteractionMaster::MasterProcessTick(FLOAT DeltaTime) {
  guard(UInteractionMaster::MasterProcessTick);
  PlatformProcessTick(DeltaTime);
  GSteamCallbackTimer += DeltaTime;
  if (GSteamCallbackTimer >= ClientCallbackInterval) {
    GSteamCallbackTimer = 0.f;
    SteamAPI_RunCallbacks();
  }
  unguard;
}

void FURL::LoadURLConfig(const TCHAR* Section, const TCHAR* Filename) {
  guard(FURL::LoadURLConfig);
  if (!Filename) Filename = TEXT("User");
  FSteamClientHelper* Helper = GFileManager->SteamClientHelper;
  if (SteamAPI_Init() && Helper && GConfig) {
    // Without a persona (no friends interface) the player's own name stays.
    FString Persona = Helper->GetPersonaName();
    if (Persona.Len()) GConfig->SetString(Section, TEXT("Name"), *Persona, Filename);
  }
  PlatformLoadURLConfig(Section, Filename);
  unguard;
}
