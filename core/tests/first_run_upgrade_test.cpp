/*
 * Runs appFirstRunUpgrade over real ini files and checks what reached the disk. The fixture's Run
 * writes the main file, points the global ini names at the temporary tree, builds a configuration
 * cache, upgrades and deletes the cache again. The tests then read both files back with IniValue,
 * so they never look at the cache itself.
 */
#include <gtest/gtest.h>

#include "core_test_support.h"

namespace {

// The upgrade over a configuration cache on two files of a temporary tree.
class FirstRunUpgrade : public ::testing::Test {
 protected:
  void Run(const std::string& MainText) {
    Tree.Write(L"Main.ini", MainText);
    MainPath = Tree.Path(L"Main.ini").wstring();
    UserPath = Tree.Path(L"MainUser.ini").wstring();
    appStrncpy(GIni, MainPath.c_str(), ARRAY_COUNT(GIni));
    appStrncpy(GUserIni, UserPath.c_str(), ARRAY_COUNT(GUserIni));
    GConfig = FConfigCacheIni::Factory();
    GConfig->Init(GIni, GUserIni, 1);
    appFirstRunUpgrade();
    // The cache goes before the checks, because they read the files and not memory.
    delete GConfig;
    GConfig = nullptr;
  }
  // The names point into a tree that is deleted right after this, so they must not stay set for
  // later tests.
  void TearDown() override { GIni[0] = GUserIni[0] = 0; }

  FTempTree Tree{L"first_run"};
  std::wstring MainPath, UserPath;
};

// The counter only rises: 1083 and 1084 become 1085, while 2000 stays. Only 1083 also asks for a
// statistics reset.
TEST_F(FirstRunUpgrade, WorksByTheCounterLevel) {
  struct FCase {
    const char* Counter;  // the VDFirstRun line, or null
    const wchar_t* Level;
    const wchar_t* ResetStats;
    const wchar_t* RestartWait;
    const wchar_t* Uplink;
    const wchar_t* DynamicNetSpeed;
  } Cases[] = {
      {nullptr, L"1085", L"<missing>", L"10", L"True", L"False"},
      {"VDFirstRun=1083", L"1085", L"True", L"10", L"True", L"False"},
      {"VDFirstRun=1084", L"1085", L"<missing>", L"10", L"True", L"False"},
      {"VDFirstRun=1085", L"1085", L"<missing>", L"30", L"<missing>", L"<missing>"},
      {"VDFirstRun=2000", L"2000", L"<missing>", L"30", L"<missing>", L"<missing>"},
  };
  for (const FCase& Case : Cases) {
    // Starting from 30 shows which way a row went: 10 means the upgrade overwrote it, 30 that it
    // kept off.
    std::string Main = "[UnrealGame.DeathMatch]\r\nRestartWait=30\r\n";
    if (Case.Counter) Main += std::string("[VDFirstRun]\r\n") + Case.Counter + "\r\n";
    // Run rewrites only Main.ini, so a bDynamicNetSpeed from an earlier row would otherwise still
    // be found here.
    std::filesystem::remove(Tree.Path(L"MainUser.ini"));
    Run(Main);
    SCOPED_TRACE(Case.Counter ? Case.Counter : "no counter");
    EXPECT_EQ(IniValue(MainPath, L"VDFirstRun", L"VDFirstRun"), Case.Level);
    EXPECT_EQ(IniValue(MainPath, L"Engine.SteamStatsAndAchievementsBase", L"bResetStats"), Case.ResetStats);
    EXPECT_EQ(IniValue(MainPath, L"UnrealGame.DeathMatch", L"RestartWait"), Case.RestartWait);
    EXPECT_EQ(IniValue(MainPath, L"IpDrv.MasterServerUplink", L"UplinkToGamespy"), Case.Uplink);
    EXPECT_EQ(IniValue(UserPath, L"Engine.PlayerController", L"bDynamicNetSpeed"), Case.DynamicNetSpeed);
  }
}

TEST_F(FirstRunUpgrade, AnEmptyMainIniGetsTheCounterAndTheThreeSettingsOnce) {
  Run("");
  EXPECT_EQ(IniValue(MainPath, L"VDFirstRun", L"VDFirstRun"), L"1085");
  EXPECT_EQ(IniValue(MainPath, L"UnrealGame.DeathMatch", L"RestartWait"), L"10");
  // The player's later choice survives the next start.
  FConfigFile Main;
  Main.Read(MainPath.c_str());
  Main.FindOrAddSection(TEXT("UnrealGame.DeathMatch")).Set(TEXT("RestartWait"), TEXT("30"));
  Main.Dirty = 1;
  Main.Write(MainPath.c_str());
  // The text handed back already holds the counter 1085, so this second run has to leave the 30
  // alone.
  Run(Tree.Read(L"Main.ini"));
  EXPECT_EQ(IniValue(MainPath, L"UnrealGame.DeathMatch", L"RestartWait"), L"30");
}

}  // namespace
