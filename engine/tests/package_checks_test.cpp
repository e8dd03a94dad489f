/*
 * Checks how package summaries decide whether a file is accepted, and where physics asset files
 * are looked for. The map and download tests write summaries with chosen tags and GUIDs into the
 * test's file tree, run the engine call, then look at the result, the error or log text and the
 * files left behind. The map search and the download check differ on the earlier tag: the first
 * takes it, the second refuses it. Tests that loop over command lines or maps start and stop the
 * engine for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

const FGuid Wanted = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
// Differs from Wanted only in the last field, 0x44444445 against 0x44444444, so a comparison that
// skipped that field would wrongly accept it.
const FGuid Other = {0x11111111, 0x22222222, 0x33333333, 0x44444445};

using CacheExport = EngineTest;

TEST_F(CacheExport, AMapExportsFromTheFirstFileFoundWithEitherTag) {
  // The search ends at the first file found, good or bad: in "a bad first file" the copy in
  // MoreMaps has a valid tag, yet nothing is exported. A file that is absent gives no warning,
  // while one with a wrong tag or cut to 20 bytes does.
  struct FCase {
    const char* Name;
    std::string Maps;      // ..\Maps\DM-Foo.ut2, or none when empty
    std::string MoreMaps;  // ..\MoreMaps\DM-Foo.ut2, or none when empty
    const wchar_t* Exported;
    bool bWarned;
  } Cases[] = {
      {"the game's tag", PackageSummaryBytes(0x9E2A83C2), "", L"..\\Maps\\DM-Foo.ut2", false},
      {"the earlier tag", PackageSummaryBytes(0x9E2A83C1), "", L"..\\Maps\\DM-Foo.ut2", false},
      {"another tag", PackageSummaryBytes(0x12345678), "", nullptr, true},
      {"a cut summary", PackageSummaryBytes(0x9E2A83C2).substr(0, 20), "", nullptr, true},
      {"a bad first file", PackageSummaryBytes(0x12345678), PackageSummaryBytes(0x9E2A83C2), nullptr, true},
      {"no first file", "", PackageSummaryBytes(0x9E2A83C1), L"..\\MoreMaps\\DM-Foo.ut2", false},
      {"no file", "", "", nullptr, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Maps is listed before MoreMaps, which makes its file the first one found. The *.UT2 pattern
    // must still match DM-Foo.ut2, so "no first file" also shows that case is ignored.
    Tree.Write(L"System/Grimward.ini",
               "[Core.System]\r\nPaths=..\\System\\*.u\r\nPaths=..\\Maps\\*.ut2\r\nPaths=..\\MoreMaps\\*.UT2\r\n");
    // Only the paths of maps are searched.
    Tree.Write(L"System/DM-Foo.ut2", PackageSummaryBytes(0x9E2A83C2));
    if (!Case.Maps.empty()) Tree.Write(L"Maps/DM-Foo.ut2", Case.Maps);
    if (!Case.MoreMaps.empty()) Tree.Write(L"MoreMaps/DM-Foo.ut2", Case.MoreMaps);
    Start();
    UCacheManager* Cache = ConstructObject<UCacheManager>(UCacheManager::StaticClass());
    EXPECT_EQ(Cache->ExportCacheMaps(TEXT("DM-Foo")), Case.Exported ? 1u : 0u);
    if (Case.Exported) {
      ASSERT_EQ(Cache->ExportedMaps.Num(), 1);
      EXPECT_STREQ(*Cache->ExportedMaps(0), Case.Exported);
    } else {
      EXPECT_EQ(Cache->ExportedMaps.Num(), 0);
    }
    // The warning is looked for under the Maps path alone, since no case puts a bad summary in
    // MoreMaps.
    int Warning = LogIndex(L"Package ..\\Maps\\DM-Foo.ut2 has a bad summary !");
    EXPECT_EQ(Warning >= 0, Case.bWarned) << Narrow(LogText());
    if (Warning >= 0) {
      EXPECT_EQ(Core->Log.Lines[Warning].Category, L"Warning");
    }
    Stop();
    // A map left over from one case would be found by the next: "no first file" follows a case
    // that wrote a bad Maps file. Removing a folder that does not exist is no error.
    std::filesystem::remove_all(Tree.Path(L"Maps"));
    std::filesystem::remove_all(Tree.Path(L"MoreMaps"));
  }
}

using DownloadCheck = EngineTest;

TEST_F(DownloadCheck, OnlyTheGamesTagWithTheWantedGuidIsKept) {
  struct FCase {
    const char* Name;
    DWORD Tag;
    FGuid Guid;
    bool bKept;
  } Cases[] = {
      {"the game's tag and the wanted GUID", 0x9E2A83C2, Wanted, true},
      {"the earlier tag", 0x9E2A83C1, Wanted, false},
      {"another GUID", 0x9E2A83C2, Other, false},
      {"another tag", 0x12345678, Wanted, false},
  };
  Start();
  // The expected text comes from the localised strings, so the engine must be started first. The
  // assertion pins its wording before the cases compare against it.
  FString Mismatch = FString::Printf(LocalizeError(TEXT("PackageVersion"), TEXT("Core")), TEXT("DM-Foo"));
  ASSERT_STREQ(*Mismatch, L"Package 'DM-Foo' version mismatch");
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Written anew for each case, because a refused download is deleted by DownloadDone.
    Tree.Write(L"Cache/DM-Foo.tmp", PackageSummaryBytes(Case.Tag, Case.Guid));
    UDownload* Download = ConstructObject<UDownload>(UDownload::StaticClass());
    Download->PackageName = TEXT("DM-Foo");
    Download->Guid = Wanted;
    Download->Filename = TEXT("..\\Cache\\DM-Foo.tmp");
    Download->DownloadDone();
    EXPECT_STREQ(*Download->Error, Case.bKept ? L"" : *Mismatch);
    EXPECT_EQ(Tree.Exists(L"Cache/DM-Foo.tmp"), Case.bKept);
  }
}

TEST_F(DownloadCheck, AnEarlierFailureKeepsItsOwnError) {
  Start();
  Tree.Write(L"Cache/DM-Foo.tmp", PackageSummaryBytes(0x9E2A83C2, Wanted));
  UDownload* Download = ConstructObject<UDownload>(UDownload::StaticClass());
  Download->PackageName = TEXT("DM-Foo");
  Download->Guid = Wanted;
  Download->Filename = TEXT("..\\Cache\\DM-Foo.tmp");
  // The file itself has the right tag and GUID, so the error already set is the only reason for
  // DownloadDone to delete it. The message must not be replaced by the version mismatch.
  Download->Error = TEXT("Connection lost");
  Download->DownloadDone();
  EXPECT_STREQ(*Download->Error, L"Connection lost");
  EXPECT_FALSE(Tree.Exists(L"Cache/DM-Foo.tmp"));
}

using PhysicsAssets = EngineTest;

TEST_F(PhysicsAssets, AModsKarmaDataIsSearchedOnlyUnderTheMod) {
  Tree.Write(L"KarmaData/base.ka", "ka");
  Tree.Write(L"KarmaData/notes.txt", "txt");
  Tree.Write(L"Foo/VDMOD.ini", "[MOD]\r\n");
  // Found only when the command line names the mod. The lists are compared in order, so the game's
  // own file must come before the mod's, and notes.txt must not appear at all.
  Tree.Write(L"Foo/KarmaData/a.ka", "ka");
  struct FCase {
    std::wstring CommandLine;
    std::vector<std::wstring> Files;
  } Cases[] = {
      {L"Grimward.exe", {L"../KarmaData/base.ka"}},
      {L"Grimward.exe -MOD=Foo", {L"../KarmaData/base.ka", L"../Foo/KarmaData/a.ka"}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Narrow(Case.CommandLine));
    Start(Case.CommandLine);
    std::vector<std::wstring> Found;
    for (const FString& File : appFindPhysicsAssetFiles()) Found.push_back(*File);
    EXPECT_EQ(Found, Case.Files);
    Stop();
  }
}

}  // namespace
