// The checks that keep a path taken from a request or a skin inside its
// folder: no segment of dots or blanks only, none ending in a dot or blank,
// no ":", no control characters, no device names, no leading separator;
// and the full path must still lie below the folder.
#pragma once

#include <string>
#include <string_view>

namespace Oxlet {

// CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, in any letter case,
// alone or with any extension ("con.txt", "Nul.tar.gz").
bool IsDeviceName(std::wstring_view segment);

// One segment between separators. The empty segment ("a//b", a trailing
// "/") is acceptable; it names nothing.
bool IsAcceptableSegment(std::wstring_view segment);

// A relative path ("\" or "/" separated) whose every segment is acceptable
// and that starts with no separator. The empty path is acceptable.
bool IsAcceptableRelativePath(std::wstring_view path);

// The system's full form of a path (GetFullPathNameW); "" on failure.
std::wstring FullPathOf(const std::wstring& path);

// True when the full form of path lies below the full form of folder (or is
// that folder itself with a trailing backslash), compared without letter
// case.
bool IsPathBelow(const std::wstring& folder, const std::wstring& path);

// folder (without trailing separators) + "\" + relative when the relative path is acceptable and the
// result stays below the folder; "" otherwise. The relative part is kept as
// given (forward slashes stay).
std::wstring ResolveBelow(const std::wstring& folder, const std::wstring& relative);

}  // namespace Oxlet
