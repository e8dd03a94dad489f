/*
 * Holds the process-wide settings and carries out the platform's steps of engine start-up and
 * shut-down. appPlatformPreInit stores the devices, the file manager and the command line; the
 * switch and ini steps read that command line, so they come after it. appPlatformStartConfig opens
 * the cache on the paths appPlatformChooseIni left in GIni and GUserIni, and appPlatformFinishInit
 * reads settings from that cache before it starts the object system. appExit takes down objects,
 * configuration and names, in that order.
 */
#include "unreal/core/platform.h"

#include <windows.h>

#include <objbase.h>

#include <cstdlib>

#include "unreal/core/guard.h"
#include "unreal/core/objects.h"
#include "unreal/core/parse.h"
#include "unreal/core/script_call_graph.h"

TCHAR GIni[1024] = TEXT("");
TCHAR GUserIni[1024] = TEXT("");
TCHAR GBuildLabel[256] = TEXT("");
TCHAR GLanguage[64] = TEXT("int");
UBOOL GIsStrict = 0;
UBOOL GIsSoaking = 0;
UBOOL GIsShipping = 0;
UBOOL GTransientNaming = 0;
UBOOL GIsClient = 0;
UBOOL GIsServer = 0;
UBOOL GIsEditor = 0;

namespace {

FString GCmdLine;
FString GPackage;
TCHAR GBaseDir[MAX_PATH] = TEXT("");
FString GOSDescription;
FSystemTimeHook GTimeHook = nullptr;

}  // namespace

const TCHAR* appCmdLine() { return *GCmdLine; }
const TCHAR* appPackage() { return *GPackage; }
const TCHAR* appOSDescription() { return *GOSDescription; }

const TCHAR* appBaseDir() {
  // An empty buffer means the folder is not known yet. The module's path is cut after its last
  // separator, so C:\Game\System\App.exe gives C:\Game\System\. If the call fails, Length is 0,
  // the result is empty and the next call tries again.
  if (!GBaseDir[0]) {
    DWORD Length = GetModuleFileNameW(nullptr, GBaseDir, ARRAY_COUNT(GBaseDir));
    while (Length > 0 && GBaseDir[Length - 1] != '\\' && GBaseDir[Length - 1] != '/') Length--;
    GBaseDir[Length] = 0;
  }
  return GBaseDir;
}

FGuid appCreateGuid() {
  GUID Raw;
  FGuid Result;
  if (CoCreateGuid(&Raw) == S_OK) {
    Result.A = Raw.Data1;
    // Data2 fills the high half and Data3 the low one: 0x1234 and 0xABCD give 0x1234ABCD. The
    // bytes of Data4 go into C and D with the first byte highest.
    Result.B = (static_cast<DWORD>(Raw.Data2) << 16) | Raw.Data3;
    Result.C = (static_cast<DWORD>(Raw.Data4[0]) << 24) | (Raw.Data4[1] << 16) | (Raw.Data4[2] << 8) | Raw.Data4[3];
    Result.D = (static_cast<DWORD>(Raw.Data4[4]) << 24) | (Raw.Data4[5] << 16) | (Raw.Data4[6] << 8) | Raw.Data4[7];
  }
  return Result;
}

void appSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec) {
  if (GTimeHook) {
    GTimeHook(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
    return;
  }
  SYSTEMTIME Time;
  GetLocalTime(&Time);
  Year = Time.wYear;
  Month = Time.wMonth;
  DayOfWeek = Time.wDayOfWeek;
  Day = Time.wDay;
  Hour = Time.wHour;
  Min = Time.wMinute;
  Sec = Time.wSecond;
  MSec = Time.wMilliseconds;
}

// Handing back the previous hook lets a caller put it in place again when done.
FSystemTimeHook appSetSystemTimeHook(FSystemTimeHook Hook) {
  FSystemTimeHook Previous = GTimeHook;
  GTimeHook = Hook;
  return Previous;
}

INT appRand() { return rand(); }

UBOOL GIsRequestingExit = 0;

void appRequestExit() { GIsRequestingExit = 1; }

FString appSkipProgramName(const TCHAR* CommandLine) {
  const TCHAR* At = CommandLine;
  if (*At == '"') {
    At++;
    while (*At && *At != '"') At++;
    // A name whose quote is not closed runs to the end of the text, which leaves an empty result.
    if (*At) At++;
  } else {
    while (*At && !appIsSpace(*At)) At++;
  }
  while (appIsSpace(*At)) At++;
  return FString(At);
}

void appPlatformPreInit(const TCHAR* InPackage, const TCHAR* InCmdLine, FMalloc* InMalloc, FOutputDevice* InLog,
                        FOutputDeviceError* InError, FFeedbackContext* InWarn, FFileManager* InFileManager) {
  guard(appPlatformPreInit);
  if (InMalloc) GMalloc = InMalloc;
  if (InLog) GLog = InLog;
  if (InError) GError = InError;
  if (InWarn) GWarn = InWarn;
  if (InFileManager) GFileManager = InFileManager;
  GPackage = InPackage;
  GCmdLine = appSkipProgramName(InCmdLine);
  FString CommandFile;
  if (Parse(*GCmdLine, TEXT("COMMAND="), CommandFile)) {
    FString Text;
    // The file's text replaces the whole command line, COMMAND= included, and no program name is
    // skipped in it. If the file cannot be loaded, the original line stays.
    if (appLoadFileToString(Text, *CommandFile)) GCmdLine = Text;
  }
  unguard;
}

void appPlatformDetectOS() {
  typedef LONG(WINAPI * FGetVersion)(OSVERSIONINFOW*);
  OSVERSIONINFOW Version = {};
  Version.dwOSVersionInfoSize = sizeof(Version);
  // The version the system reports, not the one compatibility shims give.
  FGetVersion GetVersion = reinterpret_cast<FGetVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  // A missing entry point or a status other than 0 falls back to GetVersionExW, which may report a
  // compatibility version.
  if (!GetVersion || GetVersion(&Version) != 0) GetVersionExW(&Version);
  GOSDescription = FString::Printf(TEXT("Windows %i.%i (build %i)"), static_cast<INT>(Version.dwMajorVersion),
                                   static_cast<INT>(Version.dwMinorVersion), static_cast<INT>(Version.dwBuildNumber));
}

void appPlatformReadSwitches() {
  GIsStrict = ParseParam(appCmdLine(), TEXT("STRICT"));
  GTransientNaming = ParseParam(appCmdLine(), TEXT("MAKENAMES"));
  if (GTransientNaming) debugf(NAME_Init, TEXT("Transient objects will be uniquely named."));
  GIsSoaking = ParseParam(appCmdLine(), TEXT("SOAKING"));
  GIsShipping = ParseParam(appCmdLine(), TEXT("SHIP"));
}

void appPlatformChooseIni(UBOOL RequireConfig) {
  guard(appPlatformChooseIni);
  // Without INI=, package name Game gives Game.ini. Parse does not find INI= inside USERINI=, so
  // the two options can be given in either order.
  if (!Parse(appCmdLine(), TEXT("INI="), GIni, ARRAY_COUNT(GIni)))
    appSnprintf(GIni, ARRAY_COUNT(GIni), TEXT("%s.ini"), appPackage());
  if (!Parse(appCmdLine(), TEXT("USERINI="), GUserIni, ARRAY_COUNT(GUserIni)))
    appStrncpy(GUserIni, TEXT("User.ini"), ARRAY_COUNT(GUserIni));
  if (RequireConfig && GFileManager->FileSize(GIni) < 0) GFileManager->Copy(GIni, TEXT("Default.ini"));
  if (RequireConfig && GFileManager->FileSize(GUserIni) < 0) GFileManager->Copy(GUserIni, TEXT("DefUser.ini"));
  unguard;
}

void appPlatformStartConfig(FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig) {
  guard(appPlatformStartConfig);
  GConfig = ConfigFactory ? ConfigFactory() : FConfigCacheIni::Factory();
  GConfig->Init(GIni, GUserIni, RequireConfig);
  unguard;
}

void appPlatformFinishInit() {
  guard(appPlatformFinishInit);
  GConfig->GetString(TEXT("Engine.Engine"), TEXT("Language"), GLanguage, ARRAY_COUNT(GLanguage), TEXT("System"));
  if (!GIsShipping)
    GConfig->GetString(TEXT("BuildVersion"), TEXT("Label"), GBuildLabel, ARRAY_COUNT(GBuildLabel), TEXT("Build.ini"));
  // A USystem reads its package paths from the main ini, so the configuration has to be open
  // before the object system starts.
  UObject::StaticInit();
  unguard;
}

void appExit() {
  // Objects go first, while the configuration and the names they hold still exist.
  UObject::StaticExit();
  delete GScriptCallGraph;
  GScriptCallGraph = nullptr;
  if (GConfig) {
    GConfig->Exit();
    delete GConfig;
    // Cleared so that a second call skips this block.
    GConfig = nullptr;
  }
  FName::StaticExit();
  // The switches, command line and device pointers are not reset here; appPlatformReadSwitches
  // reads the switches anew at the next start-up.
  GIni[0] = GUserIni[0] = GBuildLabel[0] = 0;
  appStrncpy(GLanguage, TEXT("int"), ARRAY_COUNT(GLanguage));
}
