/*
 * Tests the package digest check that guards the Steam statistics, from the hashing of one file up
 * to the callback that switches statistics on or off. A recording file manager notes which files
 * are opened and how much each read asks for, and can make a chosen read fail. CheckSecurity
 * compares the loaded code packages with a table of known names and digests, which the tests fill
 * from the files in their own tree. The last test follows the global flags and the session through
 * the callback.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace {

using StatsSecurity = EngineTest;

TEST_F(StatsSecurity, DigestsAreReadInBlocksOf32767Bytes) {
  Start();
  std::string Changed(32768, '\0');
  // 40000 % 32768 is 7232, so the changed byte lies inside the first block and the file keeps its
  // length of 32768 and its two reads.
  Changed[40000 % 32768] = 1;
  // A file of exactly 32767 bytes takes one read with no empty one after it, and 32768 bytes take
  // 32767 and then 1. The upper-case digest shows that case is ignored. An empty file passes with
  // the same digest that a missing file fails with, so absence is not treated as empty content.
  // FailingRead counts from 1, and 0 lets every read succeed; a failed read ends the reading.
  struct FCase {
    const char* What;
    std::string Bytes;  // "missing" writes no file
    const wchar_t* Digest;
    int FailingRead;
    int Expected;
    std::vector<int> Reads;
  } Cases[] = {
      {"empty", "", L"d41d8cd98f00b204e9800998ecf8427e", 0, 1, {}},
      {"one block", std::string(32767, '\0'), L"f128f774ede3fe931e7c6745c4292f40", 0, 1, {32767}},
      {"two blocks", std::string(32768, '\0'), L"BB7DF04E1B0A2570657527A7E108AE23", 0, 1, {32767, 1}},
      {"changed byte", Changed, L"bb7df04e1b0a2570657527a7e108ae23", 0, 0, {32767, 1}},
      {"failing second read", std::string(32768, '\0'), L"bb7df04e1b0a2570657527a7e108ae23", 2, 0, {32767, 1}},
      {"failing first read", std::string(70000, '\0'), L"", 1, 0, {32767}},
      {"missing", "missing", L"d41d8cd98f00b204e9800998ecf8427e", 0, 0, {}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Without this the "missing" case would find the file of the case before it.
    std::filesystem::remove(Tree.Path(L"System/Package.u"));
    if (Case.Bytes != "missing") Tree.Write(L"System/Package.u", Case.Bytes);
    FRecordingFileManager Files;
    Files.FailingRead = Case.FailingRead;
    EXPECT_EQ(ASteamStatsAndAchievementsBase::DoMD5Check(TEXT("Package.u"), Case.Digest), Case.Expected);
    EXPECT_EQ(Files.Reads, Case.Reads);
    // The attempt to open is recorded even when the file does not exist.
    EXPECT_EQ(Files.Opened, std::vector<std::wstring>({L"Package.u"}));
  }
}

// A table that knows Engine.u and Core.u with the digests of their files.
struct FKnownPackages {
  // The table keeps bare pointers into these strings, so the object must outlive the checks that
  // use it, and Install must be called again after a digest changes.
  std::wstring EngineDigest, CoreDigest;
  FPackageDigest Table[2];
  void Install() {
    Table[0] = {TEXT("/ENGINE.U"), EngineDigest.c_str()};
    Table[1] = {TEXT("/CORE.U"), CoreDigest.c_str()};
    SetExpectedPackageDigests(Table, 2);
  }
};

TEST_F(StatsSecurity, EveryLoadedCodePackageMustBeKnownAndUnchanged) {
  Start();
  LoadPackage(L"..\\System\\Engine.u", true);
  LoadPackage(L"..\\System\\Core.u", true);
  LoadPackage(L"..\\Maps\\DM-Foo.ut2", false);
  // The flag passed to LoadPackage marks code packages. The map gets no entry in the table, and
  // the check must pass all the same.
  FKnownPackages Known{DigestOf(Tree.Read(L"System/Engine.u")), DigestOf(Tree.Read(L"System/Core.u"))};
  Known.Install();

  {
    // The recorder takes effect by being constructed, so the scope ends this one before the next
    // is made.
    FRecordingFileManager Files;
    EXPECT_EQ(ASteamStatsAndAchievementsBase::CheckSecurity(), 1);
    EXPECT_EQ(Files.Opened, std::vector<std::wstring>({L"..\\System\\Engine.u", L"..\\System\\Core.u"}));
  }
  EXPECT_EQ(Core->Log.IndexOfPart(L"SECURITY CHECK FAILED"), -1);

  // Engine.u changes; the map is never read.
  Known.EngineDigest[0] = Known.EngineDigest[0] == L'0' ? L'1' : L'0';
  Known.Install();
  FRecordingFileManager Files;
  EXPECT_EQ(ASteamStatsAndAchievementsBase::CheckSecurity(), 0);
  int Name = LogIndex(L"STEAMSTATS: SECURITY CHECK FAILED - /ENGINE.U");
  ASSERT_GE(Name, 0) << Narrow(LogText());
  // A known package that fails logs two lines in a row, first its name in the table and then the
  // path it was loaded from.
  EXPECT_EQ(Core->Log.Lines[Name + 1].Text, L"STEAMSTATS: SECURITY CHECK FAILED - ..\\System\\Engine.u");
  EXPECT_EQ(Core->Log.IndexOfPart(L"Core.u"), -1);
  for (const std::wstring& Opened : Files.Opened) EXPECT_EQ(Opened.find(L"DM-Foo"), std::wstring::npos);
}

TEST_F(StatsSecurity, UnknownCodePackagesFailInLinkerOrder) {
  Start();
  LoadPackage(L"..\\System\\Mystery.u", true);
  LoadPackage(L"..\\System\\XEngine.u", true);  // "/ENGINE.U" needs its slash
  LoadPackage(L"..\\System\\Engine.u", true);
  FKnownPackages Known{DigestOf(Tree.Read(L"System/Engine.u")), L""};
  Known.Install();
  FRecordingFileManager Files;
  EXPECT_EQ(ASteamStatsAndAchievementsBase::CheckSecurity(), 0);
  int First = LogIndex(L"STEAMSTATS: SECURITY CHECK FAILED - ..\\System\\Mystery.u");
  int Second = LogIndex(L"STEAMSTATS: SECURITY CHECK FAILED - ..\\System\\XEngine.u");
  ASSERT_GE(First, 0) << Narrow(LogText());
  // An unknown package logs only its path, so the two lines follow each other directly, in the
  // order of loading.
  EXPECT_EQ(Second, First + 1);
  EXPECT_EQ(Core->Log.IndexOfPart(L"/ENGINE.U"), -1);
  // Only the known package is hashed.
  EXPECT_EQ(Files.Opened, std::vector<std::wstring>({L"..\\System\\Engine.u"}));
}

TEST_F(StatsSecurity, WithoutShippedPackagesEveryCodePackageFails) {
  Start();
  LoadPackage(L"..\\System\\Engine.u", true);
  EXPECT_EQ(ASteamStatsAndAchievementsBase::CheckSecurity(), 0);
  EXPECT_GE(LogIndex(L"STEAMSTATS: SECURITY CHECK FAILED - /ENGINE.U"), 0) << Narrow(LogText());
}

TEST_F(StatsSecurity, TheGameServersCheckWaitsForAnInitialisedSession) {
  Start();
  EXPECT_FALSE(PassedSecurityCheck());
  // Forced on so that the callback can be seen to turn it off while no session exists.
  GSteamStatsEnabled = 1;
  StatsSecurityCallback();
  // The callback runs repeatedly, and the second call shows that the message is logged once, with
  // GSteamNotReadyLogged remembering it.
  StatsSecurityCallback();
  EXPECT_EQ(CountLog(L"STEAMSTATS: SECURITY CHECK FAILED - Steam not Ready"), 1);
  EXPECT_EQ(GSteamStatsEnabled, 0);
  EXPECT_EQ(GSteamNotReadyLogged, 1);

  // Brings up the game server session that the callback was waiting for; the assertion also
  // protects the uses of Session below.
  ListeningLevel();
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  ASSERT_TRUE(Session && Session->IsInitialized());
  StatsSecurityCallback();
  // A second passing check must leave statistics on without logging that they were enabled again.
  StatsSecurityCallback();
  EXPECT_EQ(CountLog(L"STEAMSTATS: Stats Are Now Enabled"), 1);
  EXPECT_EQ(GSteamStatsEnabled, 1);
  EXPECT_EQ(Session->bStatsEnabled, 1);
  EXPECT_TRUE(PassedSecurityCheck());

  // A code package nobody knows turns statistics off again.
  LoadPackage(L"..\\System\\Mystery.u", true);
  StatsSecurityCallback();
  EXPECT_EQ(GSteamStatsEnabled, 0);
  EXPECT_EQ(Session->bStatsEnabled, 0);
  EXPECT_FALSE(PassedSecurityCheck());
  // This flag alone makes PassedSecurityCheck answer true, even though statistics were just turned
  // off.
  GSteamStatsSecurityPassed = 1;
  EXPECT_TRUE(PassedSecurityCheck());
}

}  // namespace
