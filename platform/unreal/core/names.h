// Names: texts kept once in a process-wide table and passed around as their
// index. Lookups ignore case. The hard-coded names have fixed indices, which
// EName spells out.
#pragma once

#include "unreal/core/fstring.h"

enum EName {
#define REGISTER_NAME(num, name) NAME_##name = num,
#define REG_NAME_HIGH(num, name) NAME_##name = num,
#include "unreal/core/platform_names.inl"
#undef REGISTER_NAME
#undef REG_NAME_HIGH
};

enum {
  NAME_SIZE = 64,  // characters of a name's text, terminator included
  NAME_HASH_BINS = 4096,
};

enum EFindName {
  FNAME_Find,  // an unknown text gives NAME_None
  FNAME_Add,   // an unknown text becomes a new name
};

struct FNameEntry {
  INT Index;
  DWORD Flags;
  FNameEntry* HashNext;
  TCHAR Name[NAME_SIZE];
};

// One entry of a hard-coded name table.
struct FHardcodedName {
  INT Index;
  const TCHAR* Text;
  DWORD Flags;
};

// The platform's own hard-coded names, in registration order.
CORE_API extern const FHardcodedName GPlatformHardcodedNames[];
CORE_API extern const INT GPlatformHardcodedNameCount;

class CORE_API FName {
 public:
  FName() : Index(NAME_None) {}
  FName(EName N) : Index(N) {}
  FName(const TCHAR* Text, EFindName FindType = FNAME_Add);

  // The text; empty for an index that holds no name.
  const TCHAR* operator*() const;
  INT GetIndex() const { return Index; }
  DWORD GetFlags() const;
  void SetFlags(DWORD Set) const;
  UBOOL IsValid() const;
  UBOOL operator==(const FName& Other) const { return Index == Other.Index; }
  UBOOL operator!=(const FName& Other) const { return Index != Other.Index; }
  UBOOL operator==(EName Other) const { return Index == Other; }
  UBOOL operator!=(EName Other) const { return Index != Other; }

  // Builds the table from the module's hard-coded names; defined by the
  // module that owns that list (it calls RegisterHardcodedTable).
  static void StaticInit();
  // Checks that the table is not built yet, clears the hash bins, registers
  // every entry with Hardcode, stops with a fatal error when two texts of a
  // bin are equal without regard to case, and logs the start in Init.
  static void RegisterHardcodedTable(const FHardcodedName* Table, INT Count);
  // Registers one name at its fixed index; an index taken twice is fatal.
  static void Hardcode(const FHardcodedName& Entry);
  static void StaticExit();

  static UBOOL GetInitialized();
  static INT GetMaxNames();
  static const FNameEntry* GetEntry(INT Index);
  static INT GetHashBin(const TCHAR* Text);

 private:
  static FNameEntry* AllocateEntry(const TCHAR* Text, INT Index, DWORD Flags);
  static void LinkIntoHash(FNameEntry* Entry);

  INT Index;
};
