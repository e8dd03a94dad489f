/*
 * Reads the -MOD= switch and points the ini paths at that mod's folder, building missing inis from
 * the game's base file plus the mod's defaults. The name is validated before any path is made from
 * it. For -MOD=Foo the results are ..\Foo, ..\Foo\System\Foo.ini and ..\Foo\System\FooUser.ini.
 * Without the switch no path changes and the caller picks the inis.
 */
#include "core/mod_selection.h"

TCHAR GModName[256] = TEXT("");
TCHAR GModPath[1024] = TEXT("");
TCHAR GModDef[1024] = TEXT("");

namespace {

#define PATH_SEPARATOR TEXT("\\")

// An empty file has size 0 and still counts as existing.
UBOOL FileExists(const TCHAR* Filename) { return GFileManager->FileSize(Filename) >= 0; }

// Fills a new ini of the mod: the game's base file (the first of BaseFiles
// that exists), with the mod's own defaults file combined over it.
void BuildModIni(const TCHAR* Target, const TCHAR* PreferredBase, const TCHAR* FallbackBase, const TCHAR* ModDefaults) {
  guard(BuildModIni);
  FConfigFile File;
  File.Read(FileExists(PreferredBase) ? PreferredBase : FallbackBase);
  File.Combine(ModDefaults);
  File.Dirty = 1;
  if (!File.Write(Target)) debugf(NAME_Warning, TEXT("Could not write %s"), Target);
  unguard;
}

}  // namespace

UBOOL appIsValidModName(const TCHAR* Name) {
  INT Length = appStrlen(Name);
  // 255 characters plus the terminator just fill GModName.
  if (Length == 0 || Length > 255) return 0;
  UBOOL bOnlyDots = 1;
  for (INT i = 0; i < Length; i++) {
    TCHAR Char = Name[i];
    if (Char < 32 || appStrchr(TEXT("\\/:*?\"<>|"), Char)) return 0;
    if (Char != '.') bOnlyDots = 0;
  }
  // Windows drops trailing dots and spaces from a path, so "Foo." and "Foo" would mean the same
  // folder.
  return !bOnlyDots && Name[Length - 1] != '.' && Name[Length - 1] != ' ';
}

UBOOL appSelectMod(const TCHAR* CmdLine, UBOOL RequireConfig) {
  guard(appSelectMod);
  FString Mod;
  if (!Parse(CmdLine, TEXT("-MOD="), Mod)) return 0;
  if (!appIsValidModName(*Mod)) appErrorf(LocalizeError(TEXT("BadMod")), *Mod);

  appStrncpy(GModName, *Mod, ARRAY_COUNT(GModName));
  appSnprintf(GModPath, ARRAY_COUNT(GModPath), TEXT("..%s%s"), PATH_SEPARATOR, GModName);
  appSnprintf(GModDef, ARRAY_COUNT(GModDef), TEXT("%s%sOfficialMod.ini"), GModPath, PATH_SEPARATOR);
  // OfficialMod.ini wins when both files exist; GModDef keeps the path of the one found.
  if (!FileExists(GModDef)) {
    appSnprintf(GModDef, ARRAY_COUNT(GModDef), TEXT("%s%sVDMOD.ini"), GModPath, PATH_SEPARATOR);
    if (!FileExists(GModDef)) appErrorf(LocalizeError(TEXT("BadMod")), GModName);
  }

  appSnprintf(GIni, ARRAY_COUNT(GIni), TEXT("%s%sSystem%s%s.ini"), GModPath, PATH_SEPARATOR, PATH_SEPARATOR, GModName);
  // An existing ini is left as it is, so settings saved there survive; when RequireConfig is 0 the
  // path is set but no file is made.
  if (!FileExists(GIni) && RequireConfig) {
    FString ModDefaults = FString::Printf(TEXT("%s%ssystem%sDefault.ini"), GModPath, PATH_SEPARATOR, PATH_SEPARATOR);
    BuildModIni(GIni, TEXT("Grimward.ini"), TEXT("Default.ini"), *ModDefaults);
  }

  appSnprintf(GUserIni, ARRAY_COUNT(GUserIni), TEXT("%s%sSystem%s%sUser.ini"), GModPath, PATH_SEPARATOR, PATH_SEPARATOR,
              GModName);
  if (!FileExists(GUserIni) && RequireConfig) {
    FString ModDefaults = FString::Printf(TEXT("%s%ssystem%sDefUser.ini"), GModPath, PATH_SEPARATOR, PATH_SEPARATOR);
    BuildModIni(GUserIni, TEXT("User.ini"), TEXT("DefUser.ini"), *ModDefaults);
  }
  return 1;
  unguard;
}
