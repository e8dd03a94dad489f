// Flags of objects, classes, packages and loads.
#pragma once

#include "unreal/core/types.h"

// Bit flags, also used for name entries: a highlighted hard-coded name carries 0x04000400.
enum EObjectFlags : DWORD {
  RF_Transactional = 0x00000001,
  RF_Public = 0x00000004,
  RF_TagImp = 0x00000008,
  RF_TagExp = 0x00000010,
  RF_HighlightedName = 0x00000400,  // names: a built-in type or script keyword
  RF_Transient = 0x00004000,
  RF_LoadForClient = 0x00010000,
  RF_LoadForServer = 0x00020000,
  RF_LoadForEdit = 0x00040000,
  RF_Standalone = 0x00080000,
  RF_Native = 0x04000000,
  // The three load contexts as one mask, 0x00070000; a non-zero AND means at least one is set.
  RF_LoadContextFlags = RF_LoadForClient | RF_LoadForServer | RF_LoadForEdit,
};

// A separate bit space from the object flags: 0x4 is CLASS_Config here but RF_Public there, so the
// two sets must not be mixed.
enum EClassFlags : DWORD {
  CLASS_Abstract = 0x00001,
  CLASS_Compiled = 0x00002,
  CLASS_Config = 0x00004,
  CLASS_Transient = 0x00008,
  CLASS_Parsed = 0x00010,
  CLASS_Localized = 0x00020,
  CLASS_SafeReplace = 0x00040,
  CLASS_RuntimeStatic = 0x00080,
  CLASS_NoExport = 0x00100,
  CLASS_NoUserCreate = 0x00200,
  CLASS_PerObjectConfig = 0x00400,
  CLASS_NativeReplication = 0x00800,
};

enum EPackageFlags : DWORD {
  PKG_AllowDownload = 0x0001,
  PKG_ClientOptional = 0x0002,
  PKG_ServerSideOnly = 0x0004,
  PKG_BrokenLinks = 0x0008,
  PKG_Unsecure = 0x0010,
  PKG_Need = 0x8000,
};

// LOAD_None is zero, so it cannot be tested with AND.
enum ELoadFlags : DWORD {
  LOAD_None = 0x0000,
  LOAD_NoFail = 0x0001,
  LOAD_NoWarn = 0x0002,
  LOAD_Quiet = 0x2000,
};
