/*
 * Checks how NAME=value lines are parsed, expanded and applied to the process while a scoped
 * object lives, and that destroying the object puts the old state back. The first two tests work
 * on lists in memory. The fixture tests change the real process environment and compare sorted
 * snapshots from before and after, so a stray or lost variable is noticed even if the test never
 * named it.
 */
#include "orbisk/app/start_environment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// Sorting by name makes two snapshots comparable with ==, since a variable that was removed and
// set again may come back at another place in the block. The list outlives the block, so its
// entries must own their text.
TEnvironmentVariables SortedProcessVariables() {
  wchar_t* block = GetEnvironmentStringsW();
  TEnvironmentVariables variables = ParseEnvironmentBlock(block);
  FreeEnvironmentStringsW(block);
  std::sort(variables.begin(), variables.end(),
            [](const TEnvironmentVariable& a, const TEnvironmentVariable& b) { return a.Name < b.Name; });
  return variables;
}

TEST(EnvironmentBlock, ParsesEntriesAndSkipsTheDriveFolders) {
  // Five entries, three kept: the drive folder and the lone "=" have an empty name and are
  // dropped. "A=b=c" is split at its first equals sign, and EMPTY stays with an empty value.
  const wchar_t block[] = L"=C:=C:\\work\0PATH=C:\\bin\0EMPTY=\0A=b=c\0=\0\0";
  TEnvironmentVariables variables = ParseEnvironmentBlock(block);
  ASSERT_EQ(variables.size(), 3u);
  EXPECT_EQ(variables[0], (TEnvironmentVariable{L"PATH", L"C:\\bin"}));
  EXPECT_EQ(variables[1], (TEnvironmentVariable{L"EMPTY", L""}));
  EXPECT_EQ(variables[2], (TEnvironmentVariable{L"A", L"b=c"}));
  EXPECT_TRUE(ParseEnvironmentBlock(nullptr).empty());
}

TEST(EnvironmentBlock, ExpandsReferencesInListOrder) {
  TEnvironmentVariables variables{{L"PATH", L"C:\\bin"}, {L"HOME", L"%PATH%\\home"}};
  // Names match regardless of case, so %path% finds PATH, while a name not in the list stays as
  // written.
  EXPECT_EQ(ExpandEnvironmentReferences(L"%path%;%pdrive%\\bin", variables), L"C:\\bin;%pdrive%\\bin");
  // A value brought in by an earlier variable is searched by the later ones only.
  EXPECT_EQ(ExpandEnvironmentReferences(L"%HOME%", variables), L"%PATH%\\home");
  // The name matches PATH regardless of case, so its value is replaced in place; NEW has no match
  // and makes the third entry.
  StoreEnvironmentVariable(variables, L"path", L"D:\\");
  StoreEnvironmentVariable(variables, L"NEW", L"1");
  EXPECT_EQ(variables.size(), 3u);
  EXPECT_EQ(variables[0].Value, L"D:\\");
}

class StartEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"ORB_ENV_PATH", L"C:\\old");
    SetEnvironmentVariableW(L"ORB_ENV_NEW", nullptr);
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"ORB_ENV_PATH", nullptr);
    SetEnvironmentVariableW(L"ORB_ENV_NEW", nullptr);
  }
};

TEST_F(StartEnvironmentTest, AppliesTheLinesAndLeavesTheEnvironmentExactlyAsBefore) {
  TEnvironmentVariables before = SortedProcessVariables();
  TObjectPtr<TWideStringList> lines(TWideStringList::Create());
  lines->Add(L"ORB_ENV_PATH=%ORB_ENV_PATH%;%pdrive%\\bin");
  lines->Add(L"ORB_ENV_NEW=1");
  lines->Add(L"orb_env_new=[%ORB_ENV_NEW%]");  // sees the line before; saved only once
  lines->Add(L"=C:=X:\\");
  lines->Add(L"=bad");
  lines->Add(L"");
  {
    // The lines take effect on construction and last until the closing brace, so applied values
    // are checked inside the braces and the restored ones after them.
    TStartEnvironment environment(*lines);
    EXPECT_EQ(GetProcessVariable(L"ORB_ENV_PATH"), std::wstring(L"C:\\old;%pdrive%\\bin"));
    EXPECT_EQ(GetProcessVariable(L"ORB_ENV_NEW"), std::wstring(L"[1]"));
  }
  EXPECT_EQ(GetProcessVariable(L"ORB_ENV_PATH"), std::wstring(L"C:\\old"));
  // A variable that didn't exist before must be removed again, not left behind with an empty
  // value.
  EXPECT_EQ(GetProcessVariable(L"ORB_ENV_NEW"), std::nullopt);
  EXPECT_EQ(SortedProcessVariables(), before);
}

TEST_F(StartEnvironmentTest, NoLinesChangeNothing) {
  TEnvironmentVariables before = SortedProcessVariables();
  TObjectPtr<TWideStringList> lines(TWideStringList::Create());
  { TStartEnvironment environment(*lines); }
  EXPECT_EQ(SortedProcessVariables(), before);
}

}  // namespace
