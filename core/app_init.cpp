// The engine start-up with the game's choices between the platform's steps:
// the version lines, the mod selection and the first-run upgrade.
#include "core/command_line.h"
#include "core/first_run_upgrade.h"
#include "core/mod_selection.h"

void appInit(const TCHAR* InPackage, const TCHAR* InCmdLine, FMalloc* InMalloc, FOutputDevice* InLog,
             FOutputDeviceError* InError, FFeedbackContext* InWarn, FFileManager* InFileManager,
             FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig) {
  // Failures stay inside this module: the error device has reported them.
  try {
    guard(appInit);
    appPlatformPreInit(InPackage, InCmdLine, InMalloc, InLog, InError, InWarn, InFileManager);
    GModName[0] = GModPath[0] = GModDef[0] = 0;

    FName::StaticInit();
    appPlatformDetectOS();

    debugf(NAME_Init, TEXT("Version: %i (%i.%i)"), static_cast<INT>(ENGINE_VERSION),
           static_cast<INT>(PACKAGE_FILE_VERSION), static_cast<INT>(PACKAGE_FILE_VERSION_LICENSEE));
    debugf(NAME_Init, TEXT("Compiled: %s %s"), *appAnsiToString(__DATE__), *appAnsiToString(__TIME__));
    debugf(NAME_Init, TEXT("Command line: %s"), *appMaskCommandLinePasswords(appCmdLine()));

    appPlatformReadSwitches();
    if (!appSelectMod(appCmdLine(), RequireConfig)) appPlatformChooseIni(RequireConfig);

    debugf(NAME_Init, TEXT("Character set: %s"), TEXT("Unicode"));
    debugf(NAME_Init, TEXT("Base directory: %s"), appBaseDir());
    debugf(NAME_Init, TEXT("Ini:%s   UserIni:%s"), GIni, GUserIni);

    appPlatformStartConfig(ConfigFactory, RequireConfig);
    appFirstRunUpgrade();
    appPlatformFinishInit();
    unguard;
  } catch (const FThrownError& Thrown) {
    GError->Logf(TEXT("%s"), *Thrown.Message);
  } catch (const FFatalError&) {
  }
}
