// The texts that pass between the game and Steam: the persona name that
// becomes the player's name, the server address of a join request, the game
// tags of a listed server and the server's secure mode.
#pragma once

#include "unreal/engine.h"

// The persona name as the player's name: cut to 259 bytes; every blank
// among the first 255 and every control character is an underscore (the name
// becomes an ini line); each byte is one character.
ENGINE_API FString appPersonaNameAsPlayerName(const ANSICHAR* Persona);

// True for HOST or HOST:PORT, HOST a dotted IPv4 address or a host name of
// letters, digits, "-" and "." (1 to 253 characters), PORT 1 to 65535.
ENGINE_API UBOOL appIsServerAddress(const ANSICHAR* Address);

// The game tags of a listed server: "d" for a dedicated server or "l", then
// ";1" with statistics enabled or ";0", then the difficulty: 1.0 ";0",
// 2.0 ";1", 4.0 ";2", 7.0 ";3", any other ";-".
ENGINE_API FString appSteamGameTags(UBOOL bDedicated, UBOOL bStatsEnabled, FLOAT Difficulty);

// Secure mode of a game server: with the option VACSecured on the command
// line, on exactly for "=1..." or "=true..." (any case); without it, the
// default.
ENGINE_API UBOOL appSteamSecureMode(const TCHAR* CmdLine, UBOOL SecureDefault);

// A map name cut before its first ".".
ENGINE_API FString appMapNameWithoutExtension(const TCHAR* Map);

// Copies Source into the Size bytes at Dest, cut to Size - 1 bytes and
// terminated.
ENGINE_API void appCopyAnsi(ANSICHAR* Dest, INT Size, const ANSICHAR* Source);
