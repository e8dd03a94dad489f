/*
 * Tests the start-up of the core: which mod and ini files are chosen, how missing inis are built,
 * which mod names are refused and how passwords are masked in the log. A test that starts a
 * session first lays out a folder tree and enters its System folder, because the ini paths are
 * relative to the current folder. The tree is declared before the session, so the session shuts
 * down while that folder is still the current one.
 */
#include <gtest/gtest.h>

#include "core_test_support.h"

namespace {

// The game's folder layout: the program runs in System, mods are folders
// beside it.
struct FGameTree : FTempTree {
  explicit FGameTree(const std::wstring& Name) : FTempTree(Name) {
    // RestartWait is 30 here but 10 in a freshly built mod ini, so a test can tell a built value
    // from a copied or edited one.
    Write(L"System/Grimward.ini",
          "[UnrealGame.DeathMatch]\r\nRestartWait=30\r\n\r\n[Core.System]\r\nPaths=..\\System\\*.u\r\n");
    Write(L"Foo/VDMOD.ini", "[MOD]\r\nModTitle=Foo Mod\r\n");
    // Written as system in lower case, while the expected ini paths say System; Windows takes both
    // for the same folder.
    Write(L"Foo/system/Default.ini", "[X]\r\n+K=2\r\n");
  }
};

void ExpectModGlobals(const wchar_t* Name, const wchar_t* Path, const wchar_t* Def, const wchar_t* Ini,
                      const wchar_t* UserIni) {
  EXPECT_STREQ(GModName, Name);
  EXPECT_STREQ(GModPath, Path);
  EXPECT_STREQ(GModDef, Def);
  EXPECT_STREQ(GIni, Ini);
  EXPECT_STREQ(GUserIni, UserIni);
}

TEST(ModSelection, ModFooBuildsItsInisFromTheGameAndTheModAndLogsThem) {
  FGameTree Tree(L"mod_foo");
  Tree.Enter(L"System");
  FCoreSession Core(L"Grimward.exe -MOD=Foo");

  ExpectModGlobals(L"Foo", L"..\\Foo", L"..\\Foo\\VDMOD.ini", L"..\\Foo\\System\\Foo.ini", L"..\\Foo\\System\\FooUser.ini");

  int Version = Core.Log.IndexOf(L"Version: 3339 (128.29)");
  int CommandLine = Core.Log.IndexOf(L"Command line: -MOD=Foo");
  int Inis = Core.Log.IndexOf(L"Ini:..\\Foo\\System\\Foo.ini   UserIni:..\\Foo\\System\\FooUser.ini");
  // A line that was not logged has index -1. With Version at least 0, the two comparisons below
  // also prove that the other lines were found.
  ASSERT_GE(Version, 0) << Core.Log.AllText();
  EXPECT_LT(Version, CommandLine);
  EXPECT_LT(CommandLine, Inis);
  EXPECT_EQ(Core.Log.Lines[Version].Category, L"Init");
  EXPECT_EQ(Core.Log.Lines[Inis].Category, L"Init");

  auto Main = Tree.Path(L"Foo/System/Foo.ini");
  EXPECT_EQ(IniValue(Main, L"VDFirstRun", L"VDFirstRun"), L"1085");
  // K comes from the mod's Default.ini, where it stands as +K=2, and Paths from the game's own
  // ini.
  EXPECT_EQ(IniValue(Main, L"X", L"K"), L"2");
  EXPECT_EQ(IniValue(Main, L"Core.System", L"Paths"), L"..\\System\\*.u");
  // The game's file says 30, so 10 shows that building the ini changes values and does not just
  // copy them.
  EXPECT_EQ(IniValue(Main, L"UnrealGame.DeathMatch", L"RestartWait"), L"10");
  EXPECT_EQ(IniValue(Main, L"IpDrv.MasterServerUplink", L"UplinkToGamespy"), L"True");
  EXPECT_EQ(IniValue(Main, L"Engine.SteamStatsAndAchievementsBase", L"bResetStats"), L"<missing>");
  EXPECT_EQ(IniValue(Tree.Path(L"Foo/System/FooUser.ini"), L"Engine.PlayerController", L"bDynamicNetSpeed"), L"False");
  // The game's own files are only read.
  EXPECT_EQ(IniValue(Tree.Path(L"System/Grimward.ini"), L"UnrealGame.DeathMatch", L"RestartWait"), L"30");
  // The session works with FooUser.ini, so the game's user ini must not come into being.
  EXPECT_FALSE(Tree.Exists(L"System/User.ini"));
}

// The tree already holds a VDMOD.ini, so both definition files exist and the test shows which one
// is taken.
TEST(ModSelection, OfficialModIniWinsAndIniSwitchesAreIgnored) {
  FGameTree Tree(L"mod_official");
  Tree.Write(L"Foo/OfficialMod.ini", "[MOD]\r\nModTitle=Official Foo\r\n");
  Tree.Enter(L"System");
  FCoreSession Core(L"Grimward.exe -MOD=Foo INI=Other.ini USERINI=OtherUser.ini");

  ExpectModGlobals(L"Foo", L"..\\Foo", L"..\\Foo\\OfficialMod.ini", L"..\\Foo\\System\\Foo.ini",
                   L"..\\Foo\\System\\FooUser.ini");
  EXPECT_FALSE(Tree.Exists(L"System/Other.ini"));
  EXPECT_FALSE(Tree.Exists(L"System/OtherUser.ini"));
}

// The first session has a block of its own, so that it has shut down before the test edits the ini
// it built and the second session starts.
TEST(ModSelection, AnExistingModIniIsUsedAsItStands) {
  FGameTree Tree(L"mod_second_start");
  Tree.Enter(L"System");
  { FCoreSession First(L"Grimward.exe -MOD=Foo"); }
  // The player changes a setting; the mod's defaults change too.
  FConfigFile Main;
  Main.Read(Tree.Path(L"Foo/System/Foo.ini").c_str());
  Main.FindOrAddSection(TEXT("UnrealGame.DeathMatch")).Set(TEXT("RestartWait"), TEXT("30"));
  Main.Dirty = 1;
  Main.Write(Tree.Path(L"Foo/System/Foo.ini").c_str());
  // These new defaults would show up in a rebuilt ini as K=3 and a section Y; an ini that is kept
  // has neither.
  Tree.Write(L"Foo/system/Default.ini", "[X]\r\nK=3\r\n[Y]\r\nNew=1\r\n");

  FCoreSession Second(L"Grimward.exe -MOD=Foo");
  auto MainPath = Tree.Path(L"Foo/System/Foo.ini");
  EXPECT_EQ(IniValue(MainPath, L"X", L"K"), L"2");
  EXPECT_EQ(IniValue(MainPath, L"Y", L"New"), L"<missing>");
  // A rebuilt ini would be back at 10 and lose the player's 30.
  EXPECT_EQ(IniValue(MainPath, L"UnrealGame.DeathMatch", L"RestartWait"), L"30");
  EXPECT_EQ(IniValue(MainPath, L"VDFirstRun", L"VDFirstRun"), L"1085");
}

// This tree has no Grimward.ini, so the main ini has to come from Default.ini and the user ini
// from DefUser.ini.
TEST(ModSelection, WithoutModTheGamesInisAreChosenAndCopiedFromTheDefaults) {
  FTempTree Tree(L"no_mod");
  Tree.Write(L"System/Default.ini", "[Engine.Engine]\r\nLanguage=int\r\n");
  Tree.Write(L"System/DefUser.ini", "[DefaultPlayer]\r\nName=Player\r\n");
  Tree.Enter(L"System");
  // The quoted program path, which contains no switch, must be missing from the logged command
  // line.
  FCoreSession Core(L"\"C:\\Games\\Grimward\\System\\Grimward.exe\" -log");

  ExpectModGlobals(L"", L"", L"", L"Grimward.ini", L"User.ini");
  EXPECT_GE(Core.Log.IndexOf(L"Command line: -log"), 0) << Core.Log.AllText();
  EXPECT_GE(Core.Log.IndexOf(L"Ini:Grimward.ini   UserIni:User.ini"), 0);
  EXPECT_EQ(IniValue(Tree.Path(L"System/Grimward.ini"), L"Engine.Engine", L"Language"), L"int");
  EXPECT_EQ(IniValue(Tree.Path(L"System/Grimward.ini"), L"VDFirstRun", L"VDFirstRun"), L"1085");
  EXPECT_EQ(IniValue(Tree.Path(L"System/User.ini"), L"DefaultPlayer", L"Name"), L"Player");
  EXPECT_EQ(IniValue(Tree.Path(L"System/User.ini"), L"Engine.PlayerController", L"bDynamicNetSpeed"), L"False");
}

TEST(ModSelection, ModNamesMustBeOneFolderName) {
  // The names of 255 and 256 characters lie on either side of the length limit. The control
  // character is followed by a separate literal, because the b would otherwise be read as another
  // hex digit of the escape.
  struct FCase {
    std::wstring Name;
    bool bValid;
  } Cases[] = {
      {L"Foo", true},         {L"My Mod", true},      {L"Foo-1.2", true},     {std::wstring(255, L'm'), true},
      {L"", false},           {L".", false},          {L"..", false},         {L"...", false},
      {L"a\\b", false},       {L"a/b", false},        {L"C:", false},         {L"a*", false},
      {L"a?", false},         {L"a\"b", false},       {L"<a>", false},        {L"a|b", false},
      {L"a\x01" L"b", false}, {L"Foo.", false},       {L"Foo ", false},       {std::wstring(256, L'm'), false},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(appIsValidModName(Case.Name.c_str()) != 0, Case.bValid) << Narrow(Case.Name);
}

TEST(ModSelectionDeathTest, BadModStopsStartUpAndCreatesNothing) {
  struct FCase {
    std::wstring Switch;
    std::wstring Name;  // as the message quotes it
  } Cases[] = {
      {L"-MOD=..", L".."},
      {L"-MOD=a\\b", L"a\\b"},
      {L"-MOD=", L""},
      {L"-MOD=Missing", L"Missing"},  // a valid name without a definition file
  };
  for (const FCase& Case : Cases) {
    // The game lies one level down, and definition files wait where a name
    // that is not a folder name would lead.
    FTempTree Tree(L"bad_mod");
    Tree.Write(L"Game/System/Grimward.ini", "[UnrealGame.DeathMatch]\r\nRestartWait=30\r\n");
    // Seen from Game/System, the mod folder ..\.. is the root of the tree, and ..\a\b is Game/a/b.
    // Both hold a definition file, so these two names can fail only by the name check.
    Tree.Write(L"VDMOD.ini", "[MOD]\r\n");
    Tree.Write(L"Game/a/b/VDMOD.ini", "[MOD]\r\n");
    std::vector<std::wstring> Before = Tree.Files();
    std::wstring Message = *FString::Printf(LocalizeError(TEXT("BadMod")), Case.Name.c_str());
    // The block runs in a child process, so the change of folder and the fatal exit do not touch
    // the parent, which then compares the files on disk.
    EXPECT_EXIT(
        {
          Tree.Enter(L"Game/System");
          FCoreSession Core(L"Grimward.exe " + Case.Switch);
        },
        FatalExit(), LiteralPattern(L"Critical: " + Message))
        << Narrow(Case.Switch);
    EXPECT_EQ(Tree.Files(), Before) << Narrow(Case.Switch);
  }
}

// The cases show where a value ends: at the next question mark, at a blank or at the closing
// quote. Quotes around the value alone vanish with it, while a quote opened before the switch
// stays. An empty value gets no stars, and a key such as -passwordfile is masked too.
TEST(CommandLineMask, PasswordValuesAreHidden) {
  struct FCase {
    const wchar_t* Line;
    const wchar_t* Shown;
  } Cases[] = {
      {L"DM-Ruins?Name=Bob?AdminPassword=s3cret?Team=1 -log", L"DM-Ruins?Name=Bob?AdminPassword=***?Team=1 -log"},
      {L"-PASSWORD=abc -MOD=Foo", L"-PASSWORD=*** -MOD=Foo"},
      {L"GamePassword=\"a b\" -log", L"GamePassword=*** -log"},
      {L"\"-password=a b\" -log", L"\"-password=***\" -log"},
      {L"?Password=?Team=1", L"?Password=?Team=1"},
      {L"-MOD=Foo INI=Other.ini", L"-MOD=Foo INI=Other.ini"},
      {L"-passwordfile=x.txt", L"-passwordfile=***"},
  };
  for (const FCase& Case : Cases) EXPECT_STREQ(*appMaskCommandLinePasswords(Case.Line), Case.Shown) << Narrow(Case.Line);
}

TEST(CommandLineMask, TheLoggedCommandLineHidesPasswords) {
  FTempTree Tree(L"masked_log");
  Tree.Enter(L"System");
  FCoreSession Core(L"Grimward.exe DM-Ruins?AdminPassword=s3cret -log");
  EXPECT_GE(Core.Log.IndexOf(L"Command line: DM-Ruins?AdminPassword=*** -log"), 0) << Core.Log.AllText();
  EXPECT_EQ(Core.Log.AllText().find(L"s3cret"), std::wstring::npos);
  // Masking is for the log only; the program itself still gets the real password.
  EXPECT_STREQ(appCmdLine(), L"DM-Ruins?AdminPassword=s3cret -log");
}

}  // namespace
