// Process-wide state of the platform and the platform's own steps of the
// engine start-up, which a module's appInit runs around its own.
#pragma once

#include "unreal/core/archive.h"
#include "unreal/core/config.h"
#include "unreal/core/file_manager.h"
#include "unreal/core/memory.h"
#include "unreal/core/output_devices.h"

// The main and the user ini file of the configuration cache.
CORE_API extern TCHAR GIni[1024];
CORE_API extern TCHAR GUserIni[1024];
CORE_API extern TCHAR GBuildLabel[256];
CORE_API extern TCHAR GLanguage[64];
CORE_API extern UBOOL GIsStrict;
CORE_API extern UBOOL GIsSoaking;
CORE_API extern UBOOL GIsShipping;
CORE_API extern UBOOL GTransientNaming;
// The process plays (has a viewport) and serves; a dedicated server does not
// play. The launcher sets them.
CORE_API extern UBOOL GIsClient;
CORE_API extern UBOOL GIsServer;
// The process is the level editor: no game script runs.
CORE_API extern UBOOL GIsEditor;

// The command line after the program's name (or the text of the COMMAND=
// file).
CORE_API const TCHAR* appCmdLine();
// The package name start-up was given.
CORE_API const TCHAR* appPackage();
// The program's folder with a trailing backslash.
CORE_API const TCHAR* appBaseDir();
// A description of the operating system, known after start-up.
CORE_API const TCHAR* appOSDescription();
CORE_API FGuid appCreateGuid();

// The local time. Tests replace the clock with appSetSystemTimeHook, which
// returns the previous hook (null: the system clock).
typedef void (*FSystemTimeHook)(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec,
                                INT& MSec);
CORE_API void appSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec);
CORE_API FSystemTimeHook appSetSystemTimeHook(FSystemTimeHook Hook);

// A random integer from 0 to 32767 (the C runtime's generator).
CORE_API INT appRand();

// Set once something asked the engine to end; the main loop ends the
// process after the frame.
CORE_API extern UBOOL GIsRequestingExit;
CORE_API void appRequestExit();

// What follows the program's name in a command line: a quoted name ends at
// its closing quote, any other at the first blank; the blanks after it go.
CORE_API FString appSkipProgramName(const TCHAR* CommandLine);

// The engine start-up. Defined by the module that carries the game's start-up
// choices; the steps below are the platform's parts of it.
CORE_API void appInit(const TCHAR* InPackage, const TCHAR* InCmdLine, FMalloc* InMalloc, FOutputDevice* InLog,
                      FOutputDeviceError* InError, FFeedbackContext* InWarn, FFileManager* InFileManager,
                      FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig);

// Stores the devices, allocator and file manager (null keeps the current
// one), takes the command line after the program's name and replaces it by
// the text of the file named by COMMAND= when there is one.
CORE_API void appPlatformPreInit(const TCHAR* InPackage, const TCHAR* InCmdLine, FMalloc* InMalloc,
                                 FOutputDevice* InLog, FOutputDeviceError* InError, FFeedbackContext* InWarn,
                                 FFileManager* InFileManager);
CORE_API void appPlatformDetectOS();
// STRICT, MAKENAMES, SOAKING and SHIP.
CORE_API void appPlatformReadSwitches();
// GIni from INI= or the package name, GUserIni from USERINI= or User.ini; a
// missing one is copied from Default.ini or DefUser.ini when RequireConfig is
// set.
CORE_API void appPlatformChooseIni(UBOOL RequireConfig);
// Makes the configuration cache and opens it on GIni and GUserIni.
CORE_API void appPlatformStartConfig(FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig);
// The language, the build label and the object system.
CORE_API void appPlatformFinishInit();

// Undoes start-up: objects, configuration (changed files are written) and
// names, so that start-up can run again.
CORE_API void appExit();
