/*
 * Checks the start search from typed text to sorted results. The fixture makes three empty folders
 * the roots of one TStartSearch. A test fills them, hands words and a source mask to TakeWords and
 * then calls Step until Idle, because each step examines only a few files and keeps its position
 * for the next.
 */
#include "orbisk/app/start_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "start_list_items.h"

namespace {

TEST(SearchWords, SplitAtBlanksAndControlCharactersInLowerCase) {
  EXPECT_EQ(SplitSearchText(L"Note  pad"), (TStartSearchTexts{L"note", L"pad"}));
  EXPECT_EQ(SplitSearchText(L"\tWORD\r\nother\x01x "), (TStartSearchTexts{L"word", L"other", L"x"}));
  EXPECT_EQ(SplitSearchText(L"   "), TStartSearchTexts{});
  // Eight words are the limit: of these ten letters, i and j are dropped.
  EXPECT_EQ(SplitSearchText(L"a b c d e f g h i j"),
            (TStartSearchTexts{L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"}));
  EXPECT_EQ(SplitSearchText(L"Ärger"), (TStartSearchTexts{L"ärger"}));
}

class StartSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startList.reset(TStartFileFolder::Create(nullptr, L""));
    currentUser.reset(TStartFileFolder::Create(nullptr, L""));
    allUsers.reset(TStartFileFolder::Create(nullptr, L""));
    search.SetRoots(startList.get(), currentUser.get(), allUsers.get());
  }
  // Gathers captions in the order they are reported. The counts in steps are files examined, not
  // files found, so they show where each step stopped.
  std::vector<std::wstring> RunToTheEnd(int32_t includeMode, std::vector<int>* steps = nullptr) {
    std::vector<std::wstring> found;
    while (!search.Idle()) {
      int examined = search.Step(includeMode, [&](TStartFile* file) { found.push_back(file->Caption()); });
      if (steps) steps->push_back(examined);
    }
    return found;
  }

  TObjectPtr<TStartFileFolder> startList, currentUser, allUsers;
  TStartSearch search;
};

// A word may also match a group above the file: Pad lies in Notes, so the group supplies note and
// the file pad, while Paint lacks pad. In mode 1 groups no longer count and Pad drops out.
TEST_F(StartSearchTest, FindsTheWordsInCaptionsAndEnclosingGroups) {
  AddFile(startList.get(), L"Notepad");
  TStartFileFolder* notes = AddGroup(startList.get(), L"Notes");
  AddFile(notes, L"Pad");
  AddFile(notes, L"Paint");
  AddFile(currentUser.get(), L"Pad of notes");
  const uint8_t all = SearchSourcesOf(true, true, true);
  for (const wchar_t* text : {L"note pad", L"PAD note"}) {
    ASSERT_TRUE(search.TakeWords(SplitSearchText(text), all));
    EXPECT_EQ(RunToTheEnd(0), (std::vector<std::wstring>{L"Notepad", L"Pad", L"Pad of notes"})) << text;
    // Emptying the words makes the next TakeWords a change, so the search starts anew.
    search.TakeWords({}, all);
  }
  search.TakeWords(SplitSearchText(L"note pad"), all);
  EXPECT_EQ(RunToTheEnd(1), (std::vector<std::wstring>{L"Notepad", L"Pad of notes"}));
}

TEST_F(StartSearchTest, RunsInStepsOfFiveFilesSourceBySource) {
  for (int i = 0; i < 12; ++i) {
    TStartFolder* where = i % 2 ? static_cast<TStartFolder*>(AddGroup(startList.get(), L"g")) : startList.get();
    AddFile(where, L"file " + std::to_wstring(i));
  }
  startList->Add(TStartSeparator::Create(startList.get(), L""));
  AddFile(allUsers.get(), L"file in all users");
  AddFile(currentUser.get(), L"file of the user");
  ASSERT_TRUE(search.TakeWords({L"file"}, SearchSourcesOf(true, false, true)));
  EXPECT_EQ(search.PendingSources(), kSearchStartList | kSearchAllUsersStartMenu);
  std::vector<int> steps;
  std::vector<std::wstring> found = RunToTheEnd(0, &steps);
  // The twelve files of the start list give 5, 5 and 2; groups and the separator are not counted.
  // The third step stops at the end of its source, and the one file for all users gets a step of
  // its own.
  EXPECT_EQ(steps, (std::vector<int>{5, 5, 2, 1}));
  EXPECT_EQ(found.size(), 13u);
  EXPECT_EQ(found.back(), L"file in all users");
  EXPECT_EQ(search.SourceOf(allUsers->GetItem(0)), vssAllUsersStartMenu);
  // SourceOf also answers for a source this search left out, and below for a group: item 1 is the
  // first g.
  EXPECT_EQ(search.SourceOf(currentUser->GetItem(0)), vssCurrentUserStartMenu);
  EXPECT_EQ(search.SourceOf(startList->GetItem(1)), vssStartList);
}

TEST_F(StartSearchTest, TheSameWordsGoOnAndNoWordsSearchNothing) {
  for (int i = 0; i < 7; ++i) AddFile(startList.get(), L"x");
  const uint8_t sources = SearchSourcesOf(true, true, true);
  ASSERT_TRUE(search.TakeWords(SplitSearchText(L"x"), sources));
  EXPECT_EQ(search.Step(0, nullptr), 5);
  TStartItem* position = search.Position();
  ASSERT_NE(position, nullptr);
  // A blank added and removed again: the same words, the search goes on.
  EXPECT_FALSE(search.TakeWords(SplitSearchText(L"x "), sources));
  EXPECT_EQ(search.Position(), position);
  EXPECT_EQ(search.Step(0, nullptr), 2);

  EXPECT_TRUE(search.TakeWords(SplitSearchText(L"  "), sources));
  EXPECT_TRUE(search.Idle());
  EXPECT_TRUE(search.TakeWords(SplitSearchText(L"x"), 0));
  EXPECT_TRUE(search.Idle());
  // Restart makes the sources pending again with the words already taken, here x, which had been
  // given no sources.
  search.Restart(sources);
  EXPECT_EQ(search.PendingSources(), sources);
}

// Mode 0 compares captions first and lets the source break ties; mode 1 does the reverse. Case is
// ignored, so a and A of one source are equal.
TEST(SearchOrder, ByCaptionThenSourceOrBySourceThenCaption) {
  EXPECT_LT(CompareSearchResults(L"Editor", vssStartList, L"editor", vssAllUsersStartMenu, 0), 0);
  EXPECT_GT(CompareSearchResults(L"Editor", vssAllUsersStartMenu, L"editor", vssStartList, 0), 0);
  EXPECT_GT(CompareSearchResults(L"b", vssStartList, L"A", vssAllUsersStartMenu, 0), 0);
  EXPECT_LT(CompareSearchResults(L"b", vssStartList, L"A", vssAllUsersStartMenu, 1), 0);
  EXPECT_LT(CompareSearchResults(L"a", vssCurrentUserStartMenu, L"B", vssCurrentUserStartMenu, 1), 0);
  EXPECT_EQ(CompareSearchResults(L"a", vssStartList, L"A", vssStartList, 1), 0);
}

}  // namespace
