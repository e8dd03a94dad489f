/*
 * Starts the game engine and adds interactions to its client. PlatformInit makes the engine names
 * and records the processor; in a client process it also creates the client and its interaction
 * master and records the video card. PlatformAddInteraction needs both of those objects and
 * returns null without them.
 */
#include "unreal/engine/game_engine.h"

#include <windows.h>

#include "unreal/engine/net.h"

TCHAR GMachineCPU[256] = TEXT("");
TCHAR GMachineVideo[256] = TEXT("");

IMPLEMENT_CLASS(UGameEngine, nullptr)

namespace {

// The processor's name as the system reports it.
void DetectProcessor() {
  // The fallback is written first, so every early exit leaves a readable name.
  appStrncpy(GMachineCPU, TEXT("Unknown processor"), ARRAY_COUNT(GMachineCPU));
  HKEY Key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ, &Key) !=
      ERROR_SUCCESS)
    return;
  WCHAR Name[256];
  // One character is held back for the terminator added below, because registry strings may be
  // stored without one.
  DWORD Size = sizeof(Name) - sizeof(WCHAR);
  DWORD Type = 0;
  if (RegQueryValueExW(Key, L"ProcessorNameString", nullptr, &Type, reinterpret_cast<BYTE*>(Name), &Size) ==
          ERROR_SUCCESS &&
      Type == REG_SZ) {
    Name[Size / sizeof(WCHAR)] = 0;
    const WCHAR* Start = Name;
    while (appIsSpace(*Start)) Start++;
    // A value of nothing but spaces keeps the fallback.
    if (*Start) appStrncpy(GMachineCPU, Start, ARRAY_COUNT(GMachineCPU));
  }
  RegCloseKey(Key);
}

// The render device's adapter: the primary display's.
void DetectVideo() {
  appStrncpy(GMachineVideo, TEXT("Unknown video card"), ARRAY_COUNT(GMachineVideo));
  DISPLAY_DEVICEW Device = {};
  // Windows requires the structure's size to be set before the call.
  Device.cb = sizeof(Device);
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &Device, 0); i++)
    if ((Device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) && Device.DeviceString[0]) {
      appStrncpy(GMachineVideo, Device.DeviceString, ARRAY_COUNT(GMachineVideo));
      return;
    }
}

// Takes "Package.Class", or "ini:Section.Key" whose config value then supplies the class name.
UClass* FindInteractionClass(const TCHAR* ClassName) {
  FString Name(ClassName);
  if (appStrnicmp(ClassName, TEXT("ini:"), 4) == 0) {
    FString Setting = Name.Mid(4);
    // The search runs from the right because section names contain dots:
    // "ini:Engine.Engine.Console" gives section "Engine.Engine" and key "Console".
    INT Dot = Setting.InStr(TEXT("."), 1);
    if (Dot <= 0 || !GConfig || !GConfig->GetString(*Setting.Left(Dot), *Setting.Mid(Dot + 1), Name, TEXT("System")))
      return nullptr;
  }
  INT Dot = Name.InStr(TEXT("."));
  // Refuses both a missing dot and an empty package name.
  if (Dot <= 0) return nullptr;
  // This only finds packages already in memory and loads nothing.
  UObject* Package = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, *Name.Left(Dot));
  UClass* Class = Package ? Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), Package, *Name.Mid(Dot + 1)))
                          : nullptr;
  return Class && Class->IsChildOf(UInteraction::StaticClass()) ? Class : nullptr;
}

}  // namespace

void UGameEngine::PlatformInit() {
  guard(UGameEngine::PlatformInit);
  UEngine::Init();
  DetectProcessor();
  // A process without a client stops here, so GMachineVideo stays empty.
  if (!GIsClient) return;
  // Only what is missing is created, so a client set up earlier is kept.
  if (!Client) Client = ConstructObject<UClient>(UClient::StaticClass(), this);
  if (!Client->InteractionMaster)
    Client->InteractionMaster = ConstructObject<UInteractionMaster>(UInteractionMaster::StaticClass(), Client);
  DetectVideo();
  unguard;
}

UInteraction* UGameEngine::PlatformAddInteraction(const TCHAR* ClassName) {
  guard(UGameEngine::PlatformAddInteraction);
  UClass* Class = Client && Client->InteractionMaster ? FindInteractionClass(ClassName) : nullptr;
  if (!Class) return nullptr;
  UInteraction* Interaction = ConstructObject<UInteraction>(Class, Client->InteractionMaster);
  // From here on PlatformProcessTick ticks the interaction; adding the same class twice gives two.
  Client->InteractionMaster->GlobalInteractions.AddItem(Interaction);
  return Interaction;
  unguard;
}
