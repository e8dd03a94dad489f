/*
 * Checks ini files on two levels: the text format, with its parsing, combining and writing, and
 * the cache that maps names to files and saves them. The format tests work on strings in memory
 * and compare the complete output text. The cache tests use real files below the working folder,
 * which the fixture clears before each test, so they need write access there.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "unreal/core.h"

namespace {

// The marker tells an absent section or key from one whose value is empty.
FString ValueOf(const FConfigFile& File, const TCHAR* Section, const TCHAR* Key) {
  const FConfigSection* Found = File.FindSection(Section);
  const FString* Value = Found ? Found->Find(Key) : nullptr;
  return Value ? *Value : FString(TEXT("<missing>"));
}

// Lines before the first section and lines without "=" are dropped. The space before "Language" is
// not part of the key, but the one after "=" stays in the value. [core.system] joins the earlier
// [Core.System] despite its case, so its SavePath is written there and two sections remain.
TEST(ConfigFile, ReadKeepsRepeatedKeysAndWritesSectionsInOrder) {
  FConfigFile File;
  File.ReadText(TEXT("ignored=before any section\r\n[Core.System]\r\nPaths=..\\System\\*.u\r\nPaths=..\\Maps\\*.ut2\r\n")
                    TEXT("no equals sign\r\n\r\n[Engine.Engine]\r\n Language = int\r\n[core.system]\r\nSavePath=..\\Save\r\n"));
  ASSERT_EQ(File.Sections.Num(), 2);
  const FConfigSection* System = File.FindSection(TEXT("Core.System"));
  ASSERT_NE(System, nullptr);
  TArray<FString> Paths = System->FindAll(TEXT("paths"));
  ASSERT_EQ(Paths.Num(), 2);
  EXPECT_STREQ(*Paths(1), TEXT("..\\Maps\\*.ut2"));
  EXPECT_STREQ(*ValueOf(File, TEXT("Engine.Engine"), TEXT("Language")), TEXT(" int"));
  EXPECT_STREQ(*File.ToText(),
               TEXT("[Core.System]\r\nPaths=..\\System\\*.u\r\nPaths=..\\Maps\\*.ut2\r\nSavePath=..\\Save\r\n\r\n")
                   TEXT("[Engine.Engine]\r\nLanguage= int\r\n\r\n"));
}

// A plain key replaces the first value of that key or is added: K=9 changes K=1 and leaves K=2.
// "+" adds a pair only if that same pair is absent, and "-" removes a pair only if key and value
// both match. In the last case K=5 precedes any section and is ignored, while [a] and l match
// regardless of case and keep their old spelling.
TEST(ConfigFile, CombineReplacesAddsAndRemoves) {
  struct FCase {
    const TCHAR* Change;
    const TCHAR* Result;
  } Cases[] = {
      {TEXT("[A]\r\nK=9"), TEXT("[A]\r\nK=9\r\nK=2\r\nL=x\r\n\r\n")},
      {TEXT("[A]\r\nNew=1"), TEXT("[A]\r\nK=1\r\nK=2\r\nL=x\r\nNew=1\r\n\r\n")},
      {TEXT("[A]\r\n+K=2"), TEXT("[A]\r\nK=1\r\nK=2\r\nL=x\r\n\r\n")},
      {TEXT("[A]\r\n+K=3"), TEXT("[A]\r\nK=1\r\nK=2\r\nL=x\r\nK=3\r\n\r\n")},
      {TEXT("[A]\r\n-K=1"), TEXT("[A]\r\nK=2\r\nL=x\r\n\r\n")},
      {TEXT("[A]\r\n-K=7"), TEXT("[A]\r\nK=1\r\nK=2\r\nL=x\r\n\r\n")},
      {TEXT("[B]\r\n+M=1"), TEXT("[A]\r\nK=1\r\nK=2\r\nL=x\r\n\r\n[B]\r\nM=1\r\n\r\n")},
      {TEXT("K=5\r\n[a]\r\nl=y"), TEXT("[A]\r\nK=1\r\nK=2\r\nL=y\r\n\r\n")},
  };
  for (const FCase& Case : Cases) {
    FConfigFile File;
    File.ReadText(TEXT("[A]\r\nK=1\r\nK=2\r\nL=x\r\n"));
    File.CombineText(Case.Change);
    EXPECT_STREQ(*File.ToText(), Case.Result) << Case.Change;
    // Neither reading nor combining text marks the file as changed.
    EXPECT_FALSE(File.Dirty);
  }
}

// A configuration cache over files in a fresh folder of the test's folder.
class ConfigCache : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so files left by an earlier test or run are
  // removed here. Failures are ignored on purpose of the setup: the folder may already exist and
  // the files may not.
  ConfigCache() {
    CreateDirectoryW(L"config_cache", nullptr);
    for (const TCHAR* Name : {TEXT("Main.ini"), TEXT("MainUser.ini"), TEXT("Other.ini")}) DeleteFileW(*Path(Name));
    Cache.Init(*Path(TEXT("Main.ini")), *Path(TEXT("MainUser.ini")), 1);
  }
  static FString Path(const TCHAR* Name) { return FString(TEXT("config_cache\\")) + Name; }

  FConfigCacheIni Cache;
};

// No name and "System" mean the main ini, "User" with or without its extension the user ini. Other
// names only gain ".ini" when they have no extension; the dot in the folder "Mod.d" does not count
// as one.
TEST_F(ConfigCache, GenericNamesStandForTheMainAndUserIni) {
  struct FCase {
    const TCHAR* Name;
    FString Path;
  } Cases[] = {
      {nullptr, Path(TEXT("Main.ini"))},          {TEXT("System"), Path(TEXT("Main.ini"))},
      {TEXT("User"), Path(TEXT("MainUser.ini"))}, {TEXT("user.ini"), Path(TEXT("MainUser.ini"))},
      {TEXT("Official.ini"), TEXT("Official.ini")}, {TEXT("Build"), TEXT("Build.ini")},
      {TEXT("..\\Mod.d\\Foo"), TEXT("..\\Mod.d\\Foo.ini")},
  };
  for (const FCase& Case : Cases) EXPECT_STREQ(*Cache.ResolveFilename(Case.Name), *Case.Path);
}

TEST_F(ConfigCache, WritesReplaceTheFirstValueAndFlushWritesOnlyChangedFiles) {
  // The file is written after Init has run, so the test relies on the cache reading it at first
  // use.
  appSaveStringToFile(TEXT("[S]\r\nKey=old\r\nKey=second\r\n"), *Path(TEXT("Main.ini")));
  FString Value;
  EXPECT_TRUE(Cache.GetString(TEXT("S"), TEXT("Key"), Value));
  EXPECT_STREQ(*Value, TEXT("old"));
  EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("Missing"), Value));
  EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("Key"), Value, TEXT("User")));

  Cache.SetString(TEXT("S"), TEXT("Key"), TEXT("new"));
  // "User.ini" here and "User" below lead to the same file, so both keys must end up in
  // MainUser.ini.
  Cache.SetBool(TEXT("T"), TEXT("bOn"), 1, TEXT("User.ini"));
  Cache.SetInt(TEXT("T"), TEXT("Count"), 1085, TEXT("User"));
  // This name is not a generic one and is used as it stands, so the file appears in the working
  // folder, not in config_cache, and the test deletes it there itself.
  Cache.SetString(TEXT("S"), TEXT("Same"), TEXT("x"), TEXT("Other.ini"));
  Cache.Flush(0);

  FString Main, User;
  appLoadFileToString(Main, *Path(TEXT("Main.ini")));
  appLoadFileToString(User, *Path(TEXT("MainUser.ini")));
  // Only the first Key changes; the second keeps its place and value.
  EXPECT_STREQ(*Main, TEXT("[S]\r\nKey=new\r\nKey=second\r\n\r\n"));
  EXPECT_STREQ(*User, TEXT("[T]\r\nbOn=True\r\nCount=1085\r\n\r\n"));
  EXPECT_GE(GFileManager->FileSize(TEXT("Other.ini")), 0);
  GFileManager->Delete(TEXT("Other.ini"));

  // The files stay loaded; an unchanged value does not make a file dirty.
  DeleteFileW(*Path(TEXT("Main.ini")));
  Cache.SetString(TEXT("S"), TEXT("Key"), TEXT("new"));
  Cache.Flush(0);
  // A negative size means that the file does not exist: a flush that wrote the unchanged file
  // would have created it again.
  EXPECT_LT(GFileManager->FileSize(*Path(TEXT("Main.ini"))), 0);
  UBOOL bOn = 0;
  INT Count = 0;
  EXPECT_TRUE(Cache.GetBool(TEXT("T"), TEXT("bOn"), bOn, TEXT("User")));
  EXPECT_TRUE(Cache.GetInt(TEXT("T"), TEXT("Count"), Count, TEXT("User")));
  EXPECT_TRUE(bOn);
  EXPECT_EQ(Count, 1085);
}

TEST_F(ConfigCache, BooleansReadTheUsualSpellings) {
  // "2" and an empty value read as false, yet GetBool still returns true because the key exists.
  appSaveStringToFile(TEXT("[B]\r\na=True\r\nb=yes\r\nc=ON\r\nd=1\r\ne=False\r\nf=2\r\ng=\r\n"), *Path(TEXT("Main.ini")));
  struct FCase {
    const TCHAR* Key;
    UBOOL bValue;
  } Cases[] = {{TEXT("a"), 1}, {TEXT("b"), 1}, {TEXT("c"), 1}, {TEXT("d"), 1},
               {TEXT("e"), 0}, {TEXT("f"), 0}, {TEXT("g"), 0}};
  for (const FCase& Case : Cases) {
    // Starts at a value that no case expects, so a call that leaves it unset fails the comparison.
    UBOOL bValue = 2;
    EXPECT_TRUE(Cache.GetBool(TEXT("B"), Case.Key, bValue));
    EXPECT_EQ(bValue, Case.bValue) << Case.Key;
  }
}

}  // namespace
