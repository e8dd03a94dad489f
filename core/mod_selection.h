// The mod switch "-MOD=" and the mod globals that the engine module reads.
#pragma once

#include "unreal/core.h"

// The mod's name; empty when no mod is selected.
CORE_API extern TCHAR GModName[256];
// The mod's folder: ..\Name.
CORE_API extern TCHAR GModPath[1024];
// The mod definition file: OfficialMod.ini, else VDMOD.ini, in the mod's folder.
CORE_API extern TCHAR GModDef[1024];

// A mod name must be one folder name: not empty, at most 255 characters,
// none of \ / : * ? " < > | or control characters, not made of dots alone
// and not ending in a dot or a blank (Windows would open another folder).
CORE_API UBOOL appIsValidModName(const TCHAR* Name);

// When the command line holds -MOD=, selects that mod: fills the mod
// globals, GIni and GUserIni, and builds a missing main or user ini of the
// mod from the game's base file with the mod's own defaults laid over it
// (when RequireConfig is set). A bad name or a mod without a definition file
// is the fatal error "BadMod". Returns whether a mod was selected.
CORE_API UBOOL appSelectMod(const TCHAR* CmdLine, UBOOL RequireConfig);
