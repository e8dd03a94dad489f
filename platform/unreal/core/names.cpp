/*
 * Turns texts into indices through one table that holds an entry array, addressed by index, and
 * hash chains for lookup by text. Hard-coded names are registered first and fix their own indices;
 * names added later take the next slot at the end. Until registration has finished, building a
 * name from text yields NAME_None. Entries stay in place until StaticExit deletes them, so text
 * pointers last that long.
 */
#include "unreal/core/names.h"

#include "unreal/core/crc.h"
#include "unreal/core/guard.h"
#include "unreal/core/object_flags.h"
#include "unreal/core/output_devices.h"

const FHardcodedName GPlatformHardcodedNames[] = {
#define REGISTER_NAME(num, name) {num, TEXT(#name), RF_Native},
#define REG_NAME_HIGH(num, name) {num, TEXT(#name), RF_Native | RF_HighlightedName},
#include "unreal/core/platform_names.inl"
#undef REGISTER_NAME
#undef REG_NAME_HIGH
};
const INT GPlatformHardcodedNameCount = ARRAY_COUNT(GPlatformHardcodedNames);

namespace {

struct FNameTable {
  // A slot's position equals its entry's Index; slots are null where the hard-coded numbering
  // leaves gaps.
  TArray<FNameEntry*> Names;
  FNameEntry* Hash[NAME_HASH_BINS] = {};
  UBOOL Initialized = 0;
};

FNameTable& Table() {
  static FNameTable Instance;
  return Instance;
}

}  // namespace

INT FName::GetHashBin(const TCHAR* Text) {
  TCHAR Clipped[NAME_SIZE];
  // Hashes the clipped form that an entry stores, so a long text finds the right bin. The mask
  // works as a modulo because 4096 is a power of two.
  appStrncpy(Clipped, Text, NAME_SIZE);
  return appStrCrcCaps(Clipped) & (NAME_HASH_BINS - 1);
}

FNameEntry* FName::AllocateEntry(const TCHAR* Text, INT Index, DWORD Flags) {
  FNameEntry* Entry = new FNameEntry;
  Entry->Index = Index;
  Entry->Flags = Flags;
  Entry->HashNext = nullptr;
  appStrncpy(Entry->Name, Text, NAME_SIZE);
  return Entry;
}

void FName::LinkIntoHash(FNameEntry* Entry) {
  INT Bin = GetHashBin(Entry->Name);
  Entry->HashNext = Table().Hash[Bin];
  Table().Hash[Bin] = Entry;
}

FName::FName(const TCHAR* Text, EFindName FindType) : Index(NAME_None) {
  FNameTable& T = Table();
  if (!T.Initialized || !Text || !*Text) return;
  TCHAR Clipped[NAME_SIZE];
  // Two texts that agree in their first 63 characters, case aside, are the same name.
  appStrncpy(Clipped, Text, NAME_SIZE);
  for (FNameEntry* Entry = T.Hash[GetHashBin(Clipped)]; Entry; Entry = Entry->HashNext)
    if (appStricmp(Entry->Name, Clipped) == 0) {
      Index = Entry->Index;
      return;
    }
  if (FindType == FNAME_Find) return;
  // Taken before AddItem, so it is the slot the entry is about to fill.
  Index = T.Names.Num();
  FNameEntry* Entry = AllocateEntry(Clipped, Index, 0);
  T.Names.AddItem(Entry);
  LinkIntoHash(Entry);
}

const TCHAR* FName::operator*() const {
  const FNameEntry* Entry = GetEntry(Index);
  return Entry ? Entry->Name : TEXT("");
}

DWORD FName::GetFlags() const {
  const FNameEntry* Entry = GetEntry(Index);
  return Entry ? Entry->Flags : 0;
}

void FName::SetFlags(DWORD Set) const {
  if (IsValid()) Table().Names(Index)->Flags |= Set;
}

UBOOL FName::IsValid() const { return GetEntry(Index) != nullptr; }

UBOOL FName::GetInitialized() { return Table().Initialized; }
INT FName::GetMaxNames() { return Table().Names.Num(); }

const FNameEntry* FName::GetEntry(INT Index) {
  FNameTable& T = Table();
  return T.Names.IsValidIndex(Index) ? T.Names(Index) : nullptr;
}

void FName::Hardcode(const FHardcodedName& Hardcoded) {
  guard(FName::Hardcode);
  FNameTable& T = Table();
  if (Hardcoded.Index < 0) appErrorf(TEXT("Hardcoded name %i is out of range"), Hardcoded.Index);
  if (T.Names.IsValidIndex(Hardcoded.Index) && T.Names(Hardcoded.Index))
    appErrorf(TEXT("Hardcoded name %i was duplicated"), Hardcoded.Index);
  while (T.Names.Num() <= Hardcoded.Index) T.Names.AddItem(nullptr);
  // Padding has made the slot exist: index 5 in an empty table leaves 0 to 4 null.
  FNameEntry* Entry = AllocateEntry(Hardcoded.Text, Hardcoded.Index, Hardcoded.Flags);
  T.Names(Hardcoded.Index) = Entry;
  LinkIntoHash(Entry);
  unguard;
}

void FName::RegisterHardcodedTable(const FHardcodedName* Hardcoded, INT Count) {
  guard(FName::StaticInit);
  FNameTable& T = Table();
  check(!T.Initialized);
  for (FNameEntry*& Bin : T.Hash) Bin = nullptr;
  for (INT i = 0; i < Count; i++) Hardcode(Hardcoded[i]);
  // Hardcode checks indices only, so equal texts are looked for here, pairwise within each chain.
  for (FNameEntry* Bin : T.Hash)
    for (FNameEntry* A = Bin; A; A = A->HashNext)
      for (FNameEntry* B = A->HashNext; B; B = B->HashNext)
        if (appStricmp(A->Name, B->Name) == 0) appErrorf(TEXT("Name '%s' was duplicated"), A->Name);
  T.Initialized = 1;
  debugf(NAME_Init, TEXT("Name subsystem initialized"));
  unguard;
}

void FName::StaticExit() {
  FNameTable& T = Table();
  for (FNameEntry* Entry : T.Names) delete Entry;
  T.Names.Empty();
  // The bins still point at the entries just deleted.
  for (FNameEntry*& Bin : T.Hash) Bin = nullptr;
  T.Initialized = 0;
}
