// The item commands on the editing fixture: places of new and pasted
// items, drops and moves, and the clipboard.
#include "orbisk/app/item_commands.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/library/system_utils.h"
#include "vcl/message_box.h"
#include "vcl/streams.h"
#include "vcl/text_utils.h"

#include "drop_files.h"
#include "edit_fixture.h"

namespace {

// The tests work through the global Settings, whose start list opens as a group G holding x, a
// separator and y, followed by the file z. The notes hold one group N with one note n. The outline
// strings write a group as its caption with its items in braces, so one comparison checks both
// nesting and order.
class ItemCommandTest : public EditFixtureTest {
 protected:

  // The start list is searched before the notes, so a caption present in both finds the start-list
  // item. A missing caption records a failure but still returns null, and the test goes on with
  // that null.
  TStartItem* Item(const std::wstring& caption) {
    TStartItem* item = FindItem(Settings->Items, caption);
    if (!item) item = FindItem(Settings->Notes, caption);
    EXPECT_NE(item, nullptr) << WideToAnsi(caption);
    return item;
  }
  // The cast is unchecked, so the caption has to belong to a group.
  TStartFolder* Group(const std::wstring& caption) { return static_cast<TStartFolder*>(Item(caption)); }
  std::string Items() { return StartListOutline(Settings->Items); }
  const std::wstring& Base() { return Settings->SettingsFolder; }
  // The last argument is the portable switch. With false, a pasted file keeps its absolute path.
  void Paste(TStartItem* selected) {
    PasteStartItemsFromClipboard(nullptr, Settings->Items, selected, Base(), false);
  }
  // Once SetClipboardData succeeds the system owns the block, so the caller must not free it or
  // use it afterwards. EmptyClipboard has to come first, or formats left by an earlier test would
  // remain beside the new one.
  static void PutOnClipboard(UINT format, HGLOBAL block) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, block);
    CloseClipboard();
  }
  static std::string ClipboardBytes(UINT format) {
    TMemoryStream stream;
    EXPECT_TRUE(OpenClipboard(nullptr));
    GetClipboardStream(format, stream);
    CloseClipboard();
    return stream.AsString();
  }
};

TEST_F(ItemCommandTest, FixtureOutline) {
  EXPECT_EQ(Items(), "G{x - y} z");
  EXPECT_EQ(StartListOutline(Settings->Notes), "N{n}");
}

TEST_F(ItemCommandTest, PlacesOfNewPastedAndSortedItems) {
  TStartFolder* g = Group(L"G");
  TStartFolder* notes = Settings->Notes;
  // A group takes new items itself, and a file hands them to the group it stands in. Null means no
  // particular folder, which is the answer for a separator, a note and an empty selection.
  EXPECT_EQ(InsertionFolder(g), g);
  EXPECT_EQ(InsertionFolder(Item(L"x")), g);
  EXPECT_EQ(InsertionFolder(Item(L"-")), nullptr);
  EXPECT_EQ(InsertionFolder(Item(L"n")), nullptr) << "a note is no place: new notes go to the root";
  EXPECT_EQ(InsertionFolder(nullptr), nullptr);
  // Sorting works on the group around the selection. G, the separator and n resolve to the root
  // that was passed in, while y resolves to G.
  EXPECT_EQ(SortFolder(Item(L"y"), Settings->Items), g);
  EXPECT_EQ(SortFolder(g, Settings->Items), Settings->Items);
  EXPECT_EQ(SortFolder(Item(L"-"), Settings->Items), Settings->Items);
  EXPECT_EQ(SortFolder(Item(L"n"), notes), notes);

  struct Case {
    const wchar_t* selected;
    const wchar_t* folder;
    int index;
  };
  // Index -1 appends. A selected file or separator gives its own group and index, so the pasted
  // item lands before it: y is third in G and gives 2, z is second in the root and gives 1.
  const Case cases[] = {{nullptr, nullptr, -1}, {L"G", L"G", -1}, {L"x", L"G", 0},
                        {L"-", L"G", 1},        {L"y", L"G", 2},  {L"z", nullptr, 1}};
  for (const Case& c : cases) {
    TItemPlace place = PastePlace(c.selected ? Item(c.selected) : nullptr, Settings->Items);
    EXPECT_EQ(place.Folder, c.folder ? Group(c.folder) : Settings->Items) << (c.selected ? "" : "none");
    EXPECT_EQ(place.Index, c.index);
  }
}

TEST_F(ItemCommandTest, CopyPutsThePathAsTextAndTheBlock) {
  ASSERT_TRUE(CopyStartItemToClipboard(nullptr, Item(L"x"), Base()));
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto* wide = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_STREQ(wide, L"\"C:\\Program Files\\x.exe\" -a");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  auto* narrow = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  EXPECT_STREQ(narrow, "\"C:\\Program Files\\x.exe\" -a");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
  std::string block = ClipboardBytes(StartListClipboardFormat());
  EXPECT_EQ(block,
            "<data><file name=\"x\"><path>C:\\Program Files\\x.exe</path><parameters>-a</parameters></file></data>");
  // The block carries no terminating zero, so a reader has to go by its length.
  EXPECT_EQ(block.find('\0'), std::string::npos);

  // A path without a blank goes without quotes; a separator has no text.
  EXPECT_EQ(StartFileClipboardText(static_cast<TStartFile*>(Item(L"z")), Base()), L"C:\\orb\\d\\Data\\z.exe");
  ASSERT_TRUE(CopyStartItemToClipboard(nullptr, Item(L"-"), Base()));
  // The text of x from the first copy must be gone as well. Otherwise a paste into an editor would
  // still give the path of the item copied before.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(StartListClipboardFormat()));
}

TEST_F(ItemCommandTest, CutGroupPastesWithItsItemsWhereTheSelectionSays) {
  // Cutting is a copy followed by detaching and freeing the item. The clipboard holds XML text and
  // not a pointer, so the block outlives the group and can be pasted several times.
  ASSERT_TRUE(CopyStartItemToClipboard(nullptr, Group(L"G"), Base()));
  TStartItem* g = Group(L"G");
  g->Detach();
  g->Free();
  EXPECT_EQ(Items(), "z");
  Paste(Item(L"z"));
  EXPECT_EQ(Items(), "G{x - y} z");
  Paste(Group(L"G"));
  EXPECT_EQ(Items(), "G{x - y G{x - y}} z");
  // A separator: its own group, at its index.
  Paste(Group(L"G")->Items()[1]);
  EXPECT_EQ(Items(), "G{x G{x - y} - y G{x - y}} z");
  Paste(nullptr);
  EXPECT_EQ(Items(), "G{x G{x - y} - y G{x - y}} z G{x - y}");
}

TEST_F(ItemCommandTest, PasteOfAForeignBlockChangesNothing) {
  TMessageBoxRecorder boxes;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The length 15 covers the text without its terminating zero. The format is the program's own
  // but the root element is not, so the paste has to give up silently, without a message box.
  SetClipboardBuffer(StartListClipboardFormat(), "<other></other>", 15);
  CloseClipboard();
  Paste(Item(L"x"));
  EXPECT_EQ(Items(), "G{x - y} z");
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(ItemCommandTest, PasteOfAFileListAddsBeforeTheSelectedFile) {
  WriteAll(kEditRoot + L"a.txt", "a");
  WriteAll(kEditRoot + L"b.txt", "b");
  PutOnClipboard(CF_HDROP, MakeDropFiles({kEditRoot + L"a.txt", kEditRoot + L"b.txt"}));
  // x has index 0 in G. The first file goes there and the second one after it, so the order of the
  // list is kept.
  Paste(Item(L"x"));
  EXPECT_EQ(Items(), "G{a b x - y} z");
  EXPECT_EQ(static_cast<TStartFile*>(Item(L"a"))->Path(), L"C:\\orb\\d\\a.txt");
  // Onto a group: at its end.
  Paste(Group(L"G"));
  EXPECT_EQ(Items(), "G{a b x - y a b} z");
}

TEST_F(ItemCommandTest, DroppedFilesGoBesideTheTargetInTheirOrder) {
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) WriteAll(kEditRoot + name, "");
  const std::vector<std::wstring> names = {kEditRoot + L"a.txt", kEditRoot + L"b.txt", L"", kEditRoot + L"c.txt"};
  struct Case {
    const wchar_t* target;
    TItemDropMode mode;
    const char* outline;
  };
  // After a target, each file goes directly behind it and pushes the earlier ones on: y a, then y
  // b a, then y c b a. First-child drops reverse in the same way. Before a target the order stays,
  // and a drop into a file counts as a drop before it. The empty name among the files adds
  // nothing.
  const Case cases[] = {
      {L"y", idmAfter, "G{x - y c b a} z"},
      {L"x", idmBefore, "G{a b c x - y} z"},
      {L"x", idmInto, "G{a b c x - y} z"},
      {L"G", idmFirstChild, "G{c b a x - y} z"},
      {L"G", idmInto, "G{x - y a b c} z"},
      {nullptr, idmInto, "G{x - y} z a b c"},
  };
  for (const Case& c : cases) {
    // Each case needs the untouched list, because the drop before it has changed the outline.
    LoadEditFixture();
    AddDroppedFiles(Settings->Items, c.target ? Item(c.target) : nullptr, c.mode, names, Base(), false);
    EXPECT_EQ(Items(), c.outline);
  }
}

TEST_F(ItemCommandTest, AShortcutGivesItsTargetArgumentsAndFolder) {
  std::wstring link = kEditRoot + L"Tool link.lnk";
  ASSERT_TRUE(SaveToolShortcut(link));
  AddDroppedFiles(Settings->Items, Item(L"z"), idmAfter, {link}, Base(), false);
  // z is the last root item, so the item dropped after it is the new last one.
  auto* item = static_cast<TStartFile*>(Settings->Items->Items().back());
  EXPECT_EQ(item->Caption(), kEditToolDescription);
  EXPECT_EQ(item->Path(), kEditTool);
  EXPECT_EQ(item->Parameters, L"-q");
  EXPECT_EQ(item->Directory, L"C:\\orb\\d\\w");

  // An unreadable shortcut stands for itself.
  WriteAll(kEditRoot + L"broken.lnk", "not a link");
  // This item belongs to no list, so the pointer here has to free it.
  TObjectPtr<TStartFile> broken(CreateFileItem(nullptr, kEditRoot + L"broken.lnk", Base(), false));
  EXPECT_EQ(broken->Caption(), L"broken");
  EXPECT_EQ(broken->Path(), kEditRoot + L"broken.lnk");
}

TEST_F(ItemCommandTest, PortablePathsAreRelativeOnTheSettingsDriveOnly) {
  TObjectPtr<TStartFile> tool(CreateFileItem(nullptr, kEditTool, Base(), true));
  EXPECT_EQ(tool->Caption(), kEditToolDescription) << "read from the absolute name";
  EXPECT_EQ(tool->Path(), L"..\\Tools\\v.exe");
  TObjectPtr<TStartFile> data(CreateFileItem(nullptr, L"C:\\orb\\d\\Data", Base(), true));
  // The settings folder is C:\orb\d\Data itself, and a path to that very folder becomes a single
  // dot instead of an empty string.
  EXPECT_EQ(data->Path(), L".");
  TObjectPtr<TStartFile> other(CreateFileItem(nullptr, L"Z:\\tmp\\o.exe", Base(), true));
  EXPECT_EQ(other->Path(), L"Z:\\tmp\\o.exe");
  EXPECT_EQ(other->Caption(), L"o");
}

TEST_F(ItemCommandTest, DragsNeverPutAGroupIntoItself) {
  TStartFolder* g = Group(L"G");
  TStartFileFolder* sub = TStartFileFolder::Create(g, L"S");
  g->Add(sub);
  TStartItem* x = Item(L"x");
  struct Case {
    bool readOnly;
    bool sameTree;
    bool overItems;
    TStartItem* dragged;
    TStartItem* target;
    TItemDropPlace place;
    bool accepted;
  };
  // A group is refused on itself and on or beside anything inside it, since the move would cut it
  // off from the list. A file takes no drop onto its node, only above or below. Without a dragged
  // item the data comes from outside and is accepted over the items only. Read-only settings
  // refuse the drops tried here.
  const Case cases[] = {
      {false, true, true, g, g, idpOnNode, false},          {false, true, true, g, sub, idpOnNode, false},
      {false, true, true, g, g, idpAbove, false},           {false, true, true, g, sub, idpBelow, false},
      {false, true, true, x, Item(L"z"), idpOnNode, false}, {false, true, true, x, Item(L"z"), idpAbove, true},
      {false, true, true, x, sub, idpOnNode, true},         {false, true, true, x, nullptr, idpNowhere, true},
      {false, false, true, nullptr, x, idpOnNode, true},    {false, false, false, nullptr, nullptr, idpNowhere, false},
      {true, true, true, x, Item(L"z"), idpAbove, false},   {true, false, true, nullptr, x, idpAbove, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(ItemDropAccepted(c.readOnly, c.sameTree, c.overItems, c.dragged, c.target, c.place), c.accepted)
        << i;
  }
}

TEST_F(ItemCommandTest, MovesTakeTheTargetsIndexAfterTheItemLeft) {
  struct Case {
    const wchar_t* dragged;
    const wchar_t* target;
    TItemDropMode mode;
    const char* outline;
  };
  // The dragged item leaves first and the place is worked out afterwards. With x moved after y, G
  // is then "- y" and x goes to its end. Taking the index before x left would point one place too
  // far.
  const Case cases[] = {
      {L"x", L"y", idmAfter, "G{- y x} z"},   {L"x", L"y", idmBefore, "G{- x y} z"},
      {L"z", L"x", idmInto, "G{z x - y}"},  {L"z", L"G", idmFirstChild, "G{z x - y}"},
      {L"G", L"z", idmAfter, "z G{x - y}"},   {L"y", nullptr, idmInto, "G{x -} z y"},
  };
  for (const Case& c : cases) {
    LoadEditFixture();
    MoveDroppedItem(Settings->Items, Item(c.dragged), c.target ? Item(c.target) : nullptr, c.mode);
    EXPECT_EQ(Items(), c.outline) << WideToAnsi(c.dragged);
  }
}

}  // namespace
