// Questions about package files on disk: is this the wanted package, may a
// download be kept, which flags does it carry, where is a package found.
#pragma once

#include "core/linker.h"

// True only when the file opens, carries the game's tag and its GUID equals
// Guid. Packages with the platform's earlier tag never pass.
CORE_API UBOOL appCheckPackageFileGUID(const TCHAR* Filename, const FGuid* Guid);

// The package search's test of a candidate file: false only when a GUID is
// asked for, the name does not end in ".u" (code packages always pass), the
// file opens, carries one of the two tags and has another GUID or ends
// inside its summary.
CORE_API UBOOL CheckGuid(const TCHAR* Filename, const FGuid* Guid);

// The package flags of a file with the game's tag, else 0.
CORE_API DWORD appPackageFileFlags(const TCHAR* Filename);

// Finds a package: the name itself when that file exists, else along the
// system object's package paths (each with a * for the name); every
// candidate must pass CheckGuid.
CORE_API UBOOL appFindPackageFile(const TCHAR* In, const FGuid* Guid, FString& Out);
