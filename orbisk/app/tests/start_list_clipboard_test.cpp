/*
 * Checks that start list items are written as a block of XML text and read back into a folder at a
 * chosen place. The first tests pass the text directly, and the ClipboardTest ones send it through
 * the system clipboard. The round trip writes the pasted group out again and compares the two
 * texts, which covers the stored settings without naming them one by one.
 */
#include "orbisk/app/start_list_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/library/settings_xml.h"
#include "orbisk/library/tests/clipboard_fixture.h"

namespace {

// Returns the file after the folder has taken it, so callers can set further fields but must not
// free it.
TStartFile* AddFile(TStartFolder* folder, const std::wstring& caption, const std::wstring& path) {
  TStartFile* file = TStartFile::Create(folder, caption);
  file->SetPath(path);
  folder->Add(file);
  return file;
}

std::vector<std::wstring> Captions(const TStartFolder* folder) {
  std::vector<std::wstring> captions;
  for (TStartItem* item : folder->Items()) captions.push_back(item->Caption());
  return captions;
}

TEST(StartListClipboardBlock, IsOneElementWithoutLineStructure) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  // The character outside ASCII has to come out as a numeric reference, here &#x263A;, which keeps
  // the block plain ASCII.
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"Two \u263A");
  root->Add(group);
  // The changed run count is written as an element of its own, while fields left as created, such
  // as the parameters, don't appear.
  AddFile(group, L"a", L"a.exe")->RunCount = 2;
  group->Add(TStartSeparator::Create(group, L""));
  EXPECT_EQ(StartItemClipboardBlock(group),
            "<data><files name=\"Two &#x263A;\"><file name=\"a\"><path>a.exe</path><runcount>2</runcount></file>"
            "<separator></separator></files></data>");
  TObjectPtr<TStartSeparator> separator(TStartSeparator::Create(nullptr, L""));
  EXPECT_EQ(StartItemClipboardBlock(separator.get()), "<data><separator></separator></data>");
}

TEST(StartListClipboardBlock, PastedItemsGoBeforeTheSelectedOneInTheirOrder) {
  TObjectPtr<TStartFileFolder> target(TStartFileFolder::Create(nullptr, L""));
  AddFile(target.get(), L"x", L"x.exe");
  AddFile(target.get(), L"y", L"y.exe");
  std::string twoItems = "<data><file name=\"a\"></file><file name=\"b\"></file></data>";
  // Index 1 is the place of y, so the two items land between x and y; the result is the number of
  // items pasted.
  EXPECT_EQ(LoadStartItemClipboardBlock(target.get(), twoItems, 1), 2);
  EXPECT_EQ(Captions(target.get()), (std::vector<std::wstring>{L"x", L"a", L"b", L"y"}));
  // An index of -1 means no selection and puts the items at the end.
  EXPECT_EQ(LoadStartItemClipboardBlock(target.get(), twoItems, -1), 2);
  EXPECT_EQ(Captions(target.get()), (std::vector<std::wstring>{L"x", L"a", L"b", L"y", L"a", L"b"}));
  EXPECT_EQ(target->GetItem(2)->Level(), 1);

  // A block of another root is an error, not a paste.
  EXPECT_THROW(LoadStartItemClipboardBlock(target.get(), "<start><file></file></start>", 0),
               EVelmarSettingsFileParseError);
  // A settings root is accepted without an error but yields no items, so the count stays at the
  // six from the two pastes.
  EXPECT_EQ(LoadStartItemClipboardBlock(target.get(), "<settings><file></file></settings>", 0), 0);
  EXPECT_EQ(target->GetCount(), 6);

  // A place past the end is refused, and the note read for it leaves the
  // note table again.
  TObjectPtr<TStartNoteFolder> notesTarget(TStartNoteFolder::Create(nullptr, L""));
  // The count is taken first and compared later, because the note table is shared and may already
  // hold other notes.
  const int32_t notes = StartNoteCount();
  EXPECT_THROW(LoadStartItemClipboardBlock(notesTarget.get(), "<data><note name=\"n\"></note></data>", 99),
               EListError);
  EXPECT_EQ(StartNoteCount(), notes);
  EXPECT_EQ(notesTarget->GetCount(), 0);
}

TEST_F(ClipboardTest, AGroupOfTwoItemsRoundTripsThroughTheClipboard) {
  EXPECT_FALSE(HasStartItemClipboardData());
  TObjectPtr<TStartFileFolder> source(TStartFileFolder::Create(nullptr, L""));
  TStartFileFolder* group = TStartFileFolder::Create(source.get(), L"Pair");
  source->Add(group);
  group->AutoExpand = true;
  // The fields set from here on cover text, flags, numbers, a time with a fraction and a list, so
  // losing one in the copy shows in the final comparison.
  TStartFile* editor = AddFile(group, L"Editor", L"%pdrive%\\ed.exe");
  editor->Parameters = L"-n";
  editor->HotKey = true;
  editor->HotKeyCode = 4;
  editor->SetAlarmMode(3);
  editor->SetAlarmTime(38777.5);
  editor->Environment->Add(L"A=1");
  AddFile(group, L"Viewer \u00FC", L"view.exe")->SetHideFromTray(true);

  SetStartItemClipboardData(group);
  ASSERT_TRUE(HasStartItemClipboardData());

  // The block is exactly the text, without a terminating zero.
  HANDLE data = GetClipboardData(StartListClipboardFormat());
  ASSERT_NE(data, nullptr);
  std::string block = StartItemClipboardBlock(group);
  const char* bytes = static_cast<const char*>(GlobalLock(data));
  // GlobalSize may report more than was asked for, so the size is only a lower bound and the text
  // is compared by its own length.
  ASSERT_GE(GlobalSize(data), block.size());
  EXPECT_EQ(std::string(bytes, block.size()), block);
  // The memory belongs to the clipboard, so it is unlocked but not freed.
  GlobalUnlock(data);

  TObjectPtr<TStartFileFolder> target(TStartFileFolder::Create(nullptr, L""));
  AddFile(target.get(), L"first", L"1.exe");
  AddFile(target.get(), L"selected", L"2.exe");
  EXPECT_EQ(PasteStartItemClipboardData(target.get(), 1), 1);
  ASSERT_EQ(target->GetCount(), 3);
  // The cast proves that the group came back as a group and not as a single file.
  auto* pasted = dynamic_cast<TStartFileFolder*>(target->GetItem(1));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(Captions(pasted), (std::vector<std::wstring>{L"Editor", L"Viewer \u00FC"}));
  // Levels follow the new place in the tree: the group is at 1 below the root and its files are at
  // 2.
  EXPECT_EQ(pasted->GetItem(0)->Level(), 2);
  EXPECT_EQ(StartItemClipboardBlock(pasted), block);
}

TEST_F(ClipboardTest, NothingIsPastedWithoutABlock) {
  TObjectPtr<TStartFileFolder> target(TStartFileFolder::Create(nullptr, L""));
  EXPECT_EQ(PasteStartItemClipboardData(target.get(), -1), 0);
  EXPECT_EQ(target->GetCount(), 0);
}

}  // namespace
