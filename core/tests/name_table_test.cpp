/*
 * Checks the name table and the script profiler's console commands inside a started Core. The
 * shared fixture makes a temporary tree, enters its System folder and starts a session there, so
 * relative files land in the tree. The name tests only look things up, while the profiler tests
 * send commands through UObject::StaticExec and watch GScriptCallGraph and the files written.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core_test_support.h"

namespace {

class StartedCore : public ::testing::Test {
 protected:
  StartedCore() {
    // The session must start after this, since it puts its ini files in the current folder.
    Tree.Enter(L"System");
    Session = std::make_unique<FCoreSession>(L"Grimward.exe");
  }
  FTempTree Tree{L"started"};
  // Declared after Tree and so destroyed first: appExit runs while the folder still exists.
  std::unique_ptr<FCoreSession> Session;
};

using NameTable = StartedCore;

TEST_F(NameTable, TheGamesPackageNameFollowsThePlatformsAtIndex38) {
  FName Name(NAME_DERiveza);
  EXPECT_STREQ(*Name, L"DERiveza");
  EXPECT_EQ(Name.GetFlags(), static_cast<DWORD>(RF_Native));
  // FNAME_Find looks a name up, and the lower-case spelling has to reach the same entry 38.
  EXPECT_EQ(FName(TEXT("deriveza"), FNAME_Find).GetIndex(), 38);
  EXPECT_EQ(FName(TEXT("DERIVEZA")), FName(NAME_DERiveza));

  const TArray<FHardcodedName>& Table = appHardcodedNames();
  INT At = INDEX_NONE;
  for (INT i = 0; i < Table.Num(); i++)
    if (Table(i).Index == NAME_DERiveza) At = i;
  // Stops when the name was not found, and also keeps At - 1 inside the table for the neighbour
  // check.
  ASSERT_GT(At, 0);
  EXPECT_EQ(Table(At - 1).Index, NAME_GUI2K4);
  EXPECT_EQ(Table(At + 1).Index, 80);
}

TEST_F(NameTable, HoldsTheHardcodedNamesWithTheirFlags) {
  int Count = 0, Highlighted = 0;
  for (INT i = 0; i <= 927; i++) {
    const FNameEntry* Entry = FName::GetEntry(i);
    // The indexes have gaps; of the 928 looked at, 333 hold a name.
    if (!Entry) continue;
    Count++;
    EXPECT_TRUE(Entry->Flags & RF_Native) << Narrow(Entry->Name);
    if (Entry->Flags & RF_HighlightedName) Highlighted++;
  }
  EXPECT_EQ(Count, 333);
  EXPECT_EQ(Highlighted, 124);
  struct FCase {
    INT Index;
    const wchar_t* Text;
    bool bHighlighted;
  } Cases[] = {
      {0, L"None", true},     {1, L"ByteProperty", false}, {16, L"PointerProperty", false}, {20, L"Core", false},
      {21, L"Engine", false}, {82, L"Bool", true},         {760, L"Log", false},            {762, L"Init", false},
      {763, L"Exit", false},  {767, L"Warning", false},    {792, L"FriendlyError", false},
  };
  for (const FCase& Case : Cases) {
    EXPECT_STREQ(*FName(static_cast<EName>(Case.Index)), Case.Text);
    EXPECT_EQ((FName(static_cast<EName>(Case.Index)).GetFlags() & RF_HighlightedName) != 0, Case.bHighlighted)
        << Narrow(Case.Text);
  }
  for (const wchar_t* Keyword : {L"Int", L"Struct", L"Replication", L"Reliable"})
    EXPECT_TRUE(FName(Keyword, FNAME_Find).GetFlags() & RF_HighlightedName) << Narrow(Keyword);
  EXPECT_LT(Session->Log.IndexOf(L"Name subsystem initialized"), Session->Log.IndexOf(L"Version: 3339 (128.29)"));
}

class ScriptProfile : public StartedCore {
 protected:
  // Fixes the time in the recording's file name. The parts are not padded with zeros: 17:04:09 on
  // 19 May gives 2009-5-19_17-4-9.
  FFixedClock Clock{2009, 5, 19, 17, 4, 9};
};

TEST_F(ScriptProfile, StopWritesTheRecordingUnderTheGamesName) {
  EXPECT_TRUE(UObject::StaticExec(TEXT("PROFILESCRIPT START")));
  ASSERT_NE(GScriptCallGraph, nullptr);
  GScriptCallGraph->Emit(42);
  EXPECT_TRUE(UObject::StaticExec(TEXT("profilescript stop")));
  EXPECT_EQ(GScriptCallGraph, nullptr);
  std::string Bytes = Tree.Read(L"System/Grimward-2009-5-19_17-4-9.uprof");
  EXPECT_EQ(Bytes.size(), 12u);
  EXPECT_STREQ(*appScriptProfileFileName(2010, 12, 31, 0, 59, 59), L"Grimward-2010-12-31_0-59-59.uprof");
}

TEST_F(ScriptProfile, SubCommandsAreHandledAlsoWithoutARecording) {
  struct FCase {
    const wchar_t* Command;
    bool bHandled;
  } Cases[] = {
      {L"PROFILESCRIPT STOP", true}, {L"PROFILESCRIPT RESET", true},  {L"PROFILESCRIPT PAUSE", false},
      {L"PROFILESCRIPT", false},     {L"PROFILESCRIPTSTOP", false},   {L"OBJ LIST", false},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(UObject::StaticExec(Case.Command) != 0, Case.bHandled) << Narrow(Case.Command);
  // STOP and RESET count as handled without a recording, but they must not write a file: only the
  // two ini files are there.
  EXPECT_EQ(Tree.Files(), std::vector<std::wstring>({L"System\\Grimward.ini", L"System\\User.ini"}));

  UObject::StaticExec(TEXT("PROFILESCRIPT START"));
  GScriptCallGraph->Emit(1);
  EXPECT_TRUE(UObject::StaticExec(TEXT("PROFILESCRIPT RESET")));
  EXPECT_EQ(GScriptCallGraph->Num(), 0);
  // START is also accepted while a recording is already running.
  EXPECT_TRUE(UObject::StaticExec(TEXT("PROFILESCRIPT START")));
  EXPECT_EQ(GScriptCallGraph->Num(), 0);
}

}  // namespace
