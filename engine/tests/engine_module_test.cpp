/*
 * Inspects the loaded Engine.dll itself: which names it imports from Core.dll and steam_api.dll,
 * and whether a script native can be found by its exported name. The import table is read from the
 * mapped image, so the module must already be loaded in the test process.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

// The names a loaded module imports from one library.
std::vector<std::string> ImportedNames(HMODULE Module, const char* Library) {
  std::vector<std::string> Names;
  // A module handle is the address where the image is mapped, so the relative addresses in its
  // headers become pointers by adding this base.
  BYTE* Base = reinterpret_cast<BYTE*>(Module);
  auto* Dos = reinterpret_cast<IMAGE_DOS_HEADER*>(Base);
  auto* Nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(Base + Dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& Directory = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // The table has no count; a descriptor whose Name is 0 ends it.
  for (auto* Import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(Base + Directory.VirtualAddress); Import->Name; Import++) {
    if (_stricmp(reinterpret_cast<const char*>(Base + Import->Name), Library) != 0) continue;
    // The loader overwrites FirstThunk with resolved addresses, so the names are read from
    // OriginalFirstThunk when there is one. Entries imported by ordinal have no name and are
    // skipped below.
    DWORD Thunks = Import->OriginalFirstThunk ? Import->OriginalFirstThunk : Import->FirstThunk;
    for (auto* Thunk = reinterpret_cast<IMAGE_THUNK_DATA32*>(Base + Thunks); Thunk->u1.AddressOfData; Thunk++)
      if (!(Thunk->u1.Ordinal & IMAGE_ORDINAL_FLAG32))
        Names.push_back(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(Base + Thunk->u1.AddressOfData)->Name);
  }
  return Names;
}

bool Has(const std::vector<std::string>& Names, const char* Name) {
  for (const std::string& Each : Names)
    if (Each == Name) return true;
  return false;
}

TEST(EngineModule, ImportsTheModGlobalsAndExportsItsNatives) {
  HMODULE Engine = GetModuleHandleW(L"Engine.dll");
  ASSERT_NE(Engine, nullptr);
  std::vector<std::string> FromCore = ImportedNames(Engine, "Core.dll");
  EXPECT_TRUE(Has(FromCore, "GModPath"));
  EXPECT_TRUE(Has(FromCore, "GModDef"));
  std::vector<std::string> FromSteam = ImportedNames(Engine, "steam_api.dll");
  for (const char* Name : {"SteamAPI_Init", "SteamAPI_RunCallbacks", "SteamAPI_RegisterCallback",
                           "SteamGameServer_Init", "SteamGameServer_RunCallbacks", "SteamUserStats"})
    EXPECT_TRUE(Has(FromSteam, Name)) << Name;

  FARPROC Exported = GetProcAddress(Engine, "intAGameInfoexecUpdateSteamUserData");
  ASSERT_NE(Exported, nullptr);
  Native Func;
  // The export is a variable holding a member function pointer, not the function's code, so its
  // contents are copied out.
  memcpy(&Func, reinterpret_cast<void*>(Exported), sizeof(Func));
  EXPECT_TRUE(Func == appFindNative(TEXT("intAGameInfoexecUpdateSteamUserData")));
  EXPECT_TRUE(Func == static_cast<Native>(&AGameInfo::execUpdateSteamUserData));
}

}  // namespace
