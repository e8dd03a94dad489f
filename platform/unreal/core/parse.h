// Reading options and switches out of command lines and command texts.
// Matches ignore case.
#pragma once

#include "unreal/core/fstring.h"

// Finds Match ("KEY=") where it starts the stream or follows a character that
// is neither a letter nor a digit, and takes the value after it: a quoted
// text without its quotes, else everything up to the next blank.
CORE_API UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FString& Value);
// As above, into a buffer of MaxLen characters (terminator included); a
// longer value is cut.
CORE_API UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, INT MaxLen);
CORE_API UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, INT& Value);

// True when the stream holds the switch -Param or /Param followed by a blank
// or the end.
CORE_API UBOOL ParseParam(const TCHAR* Stream, const TCHAR* Param);

// When the stream (after leading blanks) starts with the word Match, moves
// past it and the blanks after it and answers true.
CORE_API UBOOL ParseCommand(const TCHAR** Stream, const TCHAR* Match);
