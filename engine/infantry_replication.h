// The game's infantry, spectating and match-state properties in the
// replication lists of pawns, player controllers, weapons and the
// replication infos, and the guards on two texts of a player's replication
// info.
#pragma once

#include "unreal/engine.h"

// Whether a replicated text may go out: at most 100 characters, neither
// starting nor ending with ".". The empty text passes.
ENGINE_API UBOOL IsAcceptableReplicatedText(const FString& Text);

// The character name guard: a new character name that is not acceptable
// becomes empty; the last accepted name follows it.
ENGINE_API void GuardCharacterName(APlayerReplicationInfo* Info);
// The voice type guard: an unacceptable voice type becomes empty, with
// three lines to the warning device.
ENGINE_API void GuardVoiceTypeName(APlayerReplicationInfo* Info);
