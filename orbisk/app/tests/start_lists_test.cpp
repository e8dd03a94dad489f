/*
 * Exercises the start-list tree in memory: how items join and leave groups, what listeners are
 * told and in which order, sorting, walking, searching, the table of notes and hot keys. Most tree
 * tests attach a log to a group, make changes and compare the recorded entries, so both the number
 * and the order of notifications matter. The hot key tests register real keys with Windows and
 * therefore need a window and a clean-up. Counters for notes and hot keys are shared by the
 * process, so they are compared with their value at the start of a test.
 */
#include "orbisk/app/start_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/app/hot_key_codes.h"

#include "start_list_items.h"

namespace {

// Logs every notification as "tag:action index,second".
class TListenerLog {
 public:
  void Heard(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag) {
    // The tag is read as a zero-ended string, so this listener must be added with one of the
    // character arrays below and never with a null tag. Senders are kept apart from the text so
    // that their identity can be checked too.
    senders.push_back(sender);
    entries.push_back(std::string(static_cast<const char*>(tag)) + ":" + std::to_string(action) + " " +
                      std::to_string(index) + "," + std::to_string(secondIndex));
  }
  // Two calls on the same log give methods that compare equal. RemoveListener depends on this to
  // find an entry by a newly made method.
  TStartListNotifyEvent Method() { return MakeMethod<&TListenerLog::Heard>(this); }
  std::vector<std::string> entries;
  std::vector<TStartFolder*> senders;
};

// Tags are passed as plain void pointers, which is why these are writable arrays and not string
// literals.
char kFirst[] = "a";
char kSecond[] = "b";

std::vector<std::wstring> Captions(const TStartFolder* folder) {
  std::vector<std::wstring> captions;
  // The display caption is used because it shows a separator as a dash even when its own caption
  // is empty.
  for (TStartItem* item : folder->Items()) captions.push_back(item->GetDisplayCaption());
  return captions;
}

TEST(StartListTree, ItemsKnowTheirGroupAndDepth) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  EXPECT_EQ(root->Level(), 0);
  // Creating an item with a parent sets its folder and depth, but does not put it into the list of
  // that parent.
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"g");
  EXPECT_EQ(group->Folder(), root.get());
  EXPECT_EQ(group->Level(), 1);
  EXPECT_EQ(group->GetIndex(), -1);  // not in the list until added
  root->Add(group);
  TStartFile* file = TStartFile::Create(nullptr, L"f");
  EXPECT_EQ(file->Level(), 0);
  group->Insert(0, file);
  // Insert takes over an item made without a parent and sets its folder, so its depth goes from 0
  // to 2.
  EXPECT_EQ(file->Folder(), group);
  EXPECT_EQ(file->Level(), 2);
  EXPECT_EQ(file->GetIndex(), 0);
  EXPECT_EQ(file->GetRoot(), root.get());
  EXPECT_EQ(root->GetRoot(), root.get());
  // The group holds one item, so position 5 lies beyond the end and is refused.
  EXPECT_THROW(group->Insert(5, TStartSeparator::Create(group, L"")), EListError);
}

TEST(StartListTree, ListenersHearChangesInTheirOrderAndRemovalFirst) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TListenerLog log;
  root->AddListener(kFirst, log.Method());
  root->AddListener(kSecond, log.Method());

  TStartFile* file = AddFile(root.get(), L"f");
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"g");
  // Inserting at 0 pushes the file to index 1, the index its later changes are reported with.
  root->Insert(0, group);
  TListenerLog inner;
  group->AddListener(kFirst, inner.Method());
  file->SetCaption(L"f2");
  file->SetCaption(L"f2");  // unchanged: nothing
  file->SetPath(L"x.exe");
  file->SetIcon(L"i.ico");
  file->SetWebsite(L"w");
  file->SetHideFromTray(true);
  file->SetAlarmMode(1);
  file->SetAlarmTime(2.5);
  // A repeated value is not a change, so the two calls with 2.5 produce a single entry per
  // listener.
  file->SetAlarmTime(2.5);
  group->SetIcon(L"g.ico");

  std::vector<std::string> expected = {
      "a:0 0,0", "b:0 0,0",  // added at 0
      "a:1 0,0", "b:1 0,0",  // group inserted at 0
      "a:3 1,0", "b:3 1,0",  // caption of the file, now at 1
      "a:4 1,0", "b:4 1,0",  // path
      "a:4 1,0", "b:4 1,0",  // icon
      "a:4 1,0", "b:4 1,0",  // web site
      "a:8 1,0", "b:8 1,0",  // hidden from the tray
      "a:7 1,0", "b:7 1,0",  // alarm mode
      "a:7 1,0", "b:7 1,0",  // alarm time
      "a:4 0,0", "b:4 0,0",  // the group's icon
  };
  EXPECT_EQ(log.entries, expected);
  // A change to an item is announced by the group that holds it, so even the new icon of the group
  // comes from the root.
  for (TStartFolder* sender : log.senders) EXPECT_EQ(sender, root.get());

  // The removed group loses its listeners before its parent hears of it,
  // and the parent's listeners still find it at the index they are told.
  log.entries.clear();
  std::vector<TStartItem*> seen;
  class TCheck {
   public:
    std::vector<TStartItem*>* seen;
    void Heard(TStartFolder* sender, TStartListAction action, int index, int, void*) {
      // The item is looked up during the notification, which works only while it is still in the
      // list.
      if (action == slaRemoving) seen->push_back(sender->GetItem(index));
    }
  } check{&seen};
  root->AddListener(nullptr, MakeMethod<&TCheck::Heard>(&check));
  // Detach returns the index the item had and leaves the item alive. From here the test owns the
  // group and has to free it.
  EXPECT_EQ(group->Detach(), 0);
  EXPECT_EQ(group->ListenerCount(), 0);
  EXPECT_EQ(group->Folder(), nullptr);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"a:2 0,0", "b:2 0,0"}));
  EXPECT_EQ(seen, std::vector<TStartItem*>{group});
  // The listener on the group heard nothing, neither of its new icon nor of its removal, since
  // both concern its parent.
  EXPECT_TRUE(inner.entries.empty());
  EXPECT_EQ(root->GetCount(), 1);
  group->Free();

  // A detached item sends nothing and answers -1.
  log.entries.clear();
  // This item names the root as its folder but was never added. Detach then only clears the folder
  // and has no index to report.
  TStartFile* loose = TStartFile::Create(root.get(), L"loose");
  EXPECT_EQ(loose->Detach(), -1);
  EXPECT_EQ(loose->Folder(), nullptr);
  EXPECT_EQ(loose->Detach(), -1);
  loose->SetCaption(L"changed");
  loose->Free();
  EXPECT_TRUE(log.entries.empty());
}

TEST(StartListTree, NoteSettersClampAndNotify) {
  TObjectPtr<TStartNoteFolder> notes(TStartNoteFolder::Create(nullptr, L""));
  TStartNote* note = TStartNote::Create(notes.get(), L"n");
  notes->Add(note);
  TListenerLog log;
  // The listener is added after the note, so the log starts without an entry for the adding.
  notes->AddListener(kFirst, log.Method());
  note->SetColor(kDefaultNoteColor);  // unchanged
  note->SetColor(0x123456);
  note->SetText(L"t");
  note->SetStyle(7);  // clamped to 2
  note->SetStyle(9);  // still 2: nothing
  note->SetWordBreak(-3);  // clamped to 0: unchanged
  note->SetWordBreak(1);
  EXPECT_EQ(note->Style(), 2);
  EXPECT_EQ(note->WordBreak(), 1);
  // The colour sends action 5, and text, style and word break send 6 each. Values are clamped
  // before they are compared with the stored one, so 9 after 7 and -3 after 0 count as unchanged.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"a:5 0,0", "a:6 0,0", "a:6 0,0", "a:6 0,0"}));
}

TEST(StartListTree, RemovingListenersByMethodAndTag) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TListenerLog one;
  TListenerLog two;
  root->AddListener(kFirst, one.Method());
  root->AddListener(kSecond, one.Method());
  root->AddListener(kFirst, two.Method());
  root->AddListener(kFirst, one.Method());
  root->RemoveListener(kFirst, one.Method());  // both entries of that pair
  // Tag and method must both match: the second tag with the same method stays, and so does the
  // first tag with another method.
  EXPECT_EQ(root->ListenerCount(), 2);
  AddFile(root.get(), L"f");
  EXPECT_EQ(one.entries, std::vector<std::string>{"b:0 0,0"});
  EXPECT_EQ(two.entries, std::vector<std::string>{"a:0 0,0"});

  // A listener that removes itself while it is told ends quietly; the
  // others are still told.
  class TSelfRemover {
   public:
    int calls = 0;
    void Heard(TStartFolder* sender, TStartListAction, int, int, void*) {
      ++calls;
      // Removing the entry from within its own call shortens the list that is being walked. The
      // next listener must not be skipped because of it.
      sender->RemoveListener(nullptr, MakeMethod<&TSelfRemover::Heard>(this));
    }
  } remover;
  // Without recursion this empties the list of the root only, which gives the next part a clean
  // start.
  root->RemoveListeners(false);
  root->AddListener(nullptr, MakeMethod<&TSelfRemover::Heard>(&remover));
  root->AddListener(kFirst, two.Method());
  AddFile(root.get(), L"g");
  AddFile(root.get(), L"h");
  EXPECT_EQ(remover.calls, 1);
  // The first entry is left from the file added earlier. The other two show that this listener was
  // told both times, also when the one before it left.
  EXPECT_EQ(two.entries, (std::vector<std::string>{"a:0 0,0", "a:0 1,0", "a:0 2,0"}));

  // Removing recursively reaches the groups below.
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"g");
  root->Add(group);
  group->AddListener(kFirst, two.Method());
  root->RemoveListeners(true);
  EXPECT_EQ(root->ListenerCount(), 0);
  EXPECT_EQ(group->ListenerCount(), 0);
}

TEST(StartListTree, ClearDetachesFromTheLastChild) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  AddFile(root.get(), L"a");
  AddFile(root.get(), L"b");
  AddFile(root.get(), L"c");
  TListenerLog log;
  root->AddListener(kFirst, log.Method());
  root->Clear();
  EXPECT_EQ(root->GetCount(), 0);
  // Going from the end keeps each reported index valid, because no remaining child moves when the
  // last one is taken away.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"a:2 2,0", "a:2 1,0", "a:2 0,0"}));
}

TEST(StartListTree, SortKeepsSeparatorsAndSortsGroupsFirst) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  root->Add(TStartSeparator::Create(root.get(), L""));
  AddFile(root.get(), L"b");
  AddFile(root.get(), L"A");
  root->Add(TStartFileFolder::Create(root.get(), L"z"));
  root->Add(TStartSeparator::Create(root.get(), L""));
  AddFile(root.get(), L"c");
  TListenerLog log;
  root->AddListener(kFirst, log.Method());
  root->Sort();
  // Separators stay at their places and divide the list into parts sorted on their own. In the
  // first part b, A, z the group z comes to the front, and c stays alone behind the second
  // separator.
  EXPECT_EQ(Captions(root.get()), (std::vector<std::wstring>{L"-", L"z", L"A", L"b", L"-", L"c"}));
  // One exchange of positions 1 and 3 turns b, A, z into z, A, b, and nothing else has to move.
  EXPECT_EQ(log.entries, std::vector<std::string>{"a:9 1,3"});

  // Each exchange is told as it happens, so a mirror can follow it.
  TObjectPtr<TStartFileFolder> mixed(TStartFileFolder::Create(nullptr, L""));
  for (const wchar_t* caption : {L"d", L"c", L"b", L"a"}) AddFile(mixed.get(), caption);
  std::vector<std::wstring> mirror = Captions(mixed.get());
  class TMirror {
   public:
    std::vector<std::wstring>* mirror;
    void Heard(TStartFolder*, TStartListAction action, int index, int second, void*) {
      // The mirror repeats only the reported exchanges. It ends up in the same order only if each
      // one is reported, with the right indexes and in the right sequence.
      if (action == slaExchanged) std::swap((*mirror)[index], (*mirror)[second]);
    }
  } follower{&mirror};
  mixed->AddListener(nullptr, MakeMethod<&TMirror::Heard>(&follower));
  mixed->Sort();
  EXPECT_EQ(Captions(mixed.get()), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
  EXPECT_EQ(mirror, Captions(mixed.get()));
}

TEST(StartListTree, WalksVisitEveryItemInPreOrder) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  AddFile(root.get(), L"1");
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"2");
  root->Add(group);
  // A group without children must not end the walk: the next step goes on to its sibling 2.2, and
  // from there back up to the separator.
  TStartFileFolder* empty = TStartFileFolder::Create(group, L"2.1");
  group->Add(empty);
  AddFile(group, L"2.2");
  root->Add(TStartSeparator::Create(root.get(), L""));

  std::vector<std::wstring> walked;
  // The walk starts with the root itself, whose empty caption comes first, and ends when GetNext
  // returns null.
  for (TStartItem* item = root.get(); item; item = item->GetNext()) walked.push_back(item->GetDisplayCaption());
  std::vector<std::wstring> expected = {L"", L"1", L"2", L"2.1", L"2.2", L"-"};
  EXPECT_EQ(walked, expected);

  std::vector<std::wstring> each;
  root->ForEach([&](TStartItem* item) { each.push_back(item->GetDisplayCaption()); });
  EXPECT_EQ(each, expected);
  root->ForEach(nullptr);  // no method: nothing
}

TEST(StartListSearch, MatchesCaptionsOfTheItemAndItsGroups) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"Office Tools");
  root->Add(group);
  TStartFile* file = AddFile(group, L"Writer");
  struct Case {
    TStartSearchTexts texts;
    int32_t includeMode;
    bool expected;
  } cases[] = {
      {{}, 1, true},
      {{L"writ"}, 1, true},
      {{L"Writ"}, 0, false},  // the texts are not lower-cased here
      {{L"office"}, 1, false},
      {{L"office"}, 0, true},
      {{L"office"}, 2, true},
      {{L"tools", L"riter"}, 0, true},
      {{L"tools", L"paint"}, 0, false},
  };
  for (const Case& c : cases) {
    // Every text must occur somewhere, but each may be found in a different caption: tools is in
    // the group and riter in the file. Mode 1 looks at the caption of the file alone, while 0 and
    // 2 also accept those of its groups. Captions are lower-cased for the comparison, so the texts
    // have to arrive in lower case, and an empty list matches.
    EXPECT_EQ(MatchesSearch(file, c.texts, c.includeMode), c.expected)
        << (c.texts.empty() ? "" : std::string(c.texts[0].begin(), c.texts[0].end())) << " mode " << c.includeMode;
  }
}

TEST(StartListNotes, EveryNoteHasAnIdInTheNoteTable) {
  // Asking for the next id does not use it up, so the first note created below receives exactly
  // this one.
  int32_t first = NextStartNoteId();
  int32_t count = StartNoteCount();
  std::vector<TStartNote*> notes;
  for (int i = 0; i < 6; ++i) notes.push_back(TStartNote::Create(nullptr, L"n"));
  // Ids are handed out in sequence, one per note, so the sixth note is five above the first.
  EXPECT_EQ(notes[5]->Id(), first + 5);
  EXPECT_EQ(notes[5]->Color(), kDefaultNoteColor);
  EXPECT_EQ(StartNoteCount(), count + 6);
  EXPECT_EQ(FindStartNote(first + 2), notes[2]);
  // Freeing a note takes it out of the table at once, and its neighbours must still be found under
  // their own ids.
  notes[2]->Free();
  EXPECT_EQ(FindStartNote(first + 2), nullptr);
  EXPECT_EQ(FindStartNote(first + 3), notes[3]);
  for (TStartNote* note : notes) {
    // This note is already freed, so its pointer is only compared and not followed.
    if (note != notes[2]) note->Free();
  }
  EXPECT_EQ(StartNoteCount(), count);
}

TEST(HotKeyCodes, ModifierAndKeyTables) {
  uint32_t bits[] = {3, 6, 5, 7, 8, 12, 10, 9, 11, 14, 13, 15};
  // The bits are those of the Windows hot key flags: Alt 1, Ctrl 2, Shift 4 and Win 8. Index 7
  // gives 9, which is Win and Alt, and index 0 gives 3, which is Ctrl and Alt.
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(HotKeyModifierBits(i), bits[i]) << i;
  EXPECT_EQ(HotKeyModifierBits(-1), 0u);
  EXPECT_EQ(HotKeyModifierBits(12), 0u);
  struct Case {
    int32_t modifier;
    int32_t key;
    uint32_t virtualKey;
    const char* text;
  } cases[] = {
      {7, 45, VK_F10, "Win+Alt+F10"}, {0, 0, 'A', "Ctrl+Alt+A"},     {11, 25, 'Z', "Win+Shift+Ctrl+Alt+Z"},
      {1, 26, '0', "Shift+Ctrl+0"},   {4, 35, '9', "Win+9"},          {2, 36, VK_F1, "Shift+Alt+F1"},
      {12, 3, 'D', "D"},              {7, 46, 0, ""},                 {7, -1, 0, ""},
  };
  for (const Case& c : cases) {
    // Keys 0 to 25 are letters, 26 to 35 the digits from 0, and the function keys follow from 36,
    // so 45 is F10. A key outside the table has neither code nor text, while an unknown modifier
    // such as 12 leaves the bare key.
    EXPECT_EQ(HotKeyVirtualKey(c.key), c.virtualKey) << c.key;
    EXPECT_EQ(HotKeyText(c.modifier, c.key), c.text) << c.modifier << " " << c.key;
  }
  TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L"f"));
  // The modifier is not set, so the text below also shows that a new file starts with Win and Alt.
  file->HotKeyCode = 45;
  EXPECT_EQ(file->GetHotKeyText(), "");  // hot key off
  file->HotKey = true;
  EXPECT_EQ(file->GetHotKeyText(), "Win+Alt+F10");
}

class HotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A message-only window is never shown, yet it can own hot keys like any other.
    window_ = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    root_.reset(TStartFileFolder::Create(nullptr, L""));
  }
  void TearDown() override {
    // The keys are released while both the items, which hold the ids, and the window they were
    // registered for still exist.
    root_->UnregisterHotKeys(window_);
    root_.reset();
    DestroyWindow(window_);
  }
  TStartFile* AddKey(TStartFolder* folder, int32_t modifier, int32_t code, bool on = true) {
    TStartFile* file = AddFile(folder, L"k");
    // Setting the fields registers nothing by itself. That takes a call of RegisterHotKey on the
    // file or RegisterHotKeys on a group.
    file->HotKey = on;
    file->HotKeyModifier = modifier;
    file->HotKeyCode = code;
    return file;
  }
  HWND window_ = nullptr;
  TObjectPtr<TStartFileFolder> root_;
};

TEST_F(HotKeyTest, ItemsGetIdsAfterThoseOfPanelAndTrayAndKeepThem) {
  int32_t counter = StartListHotKeyCounter();
  EXPECT_GE(counter, 2);  // ids 0 and 1 are never handed to items
  TStartFile* first = AddKey(root_.get(), 8, 36);  // Win+Ctrl+Alt+F1
  TStartFileFolder* group = TStartFileFolder::Create(root_.get(), L"g");
  root_->Add(group);
  TStartFile* second = AddKey(group, 8, 37);
  TStartFile* off = AddKey(group, 8, 38, false);
  TStartFile* badKey = AddKey(group, 8, 46);
  TStartFile* badModifier = AddKey(group, 12, 39);
  // Registering goes down into groups in list order, so the file in the root gets the first id and
  // the one in the group the second. Files with the key switched off, a key beyond the table or an
  // unknown modifier are passed over and use up no id.
  root_->RegisterHotKeys(window_);
  EXPECT_EQ(first->HotKeyId(), counter + 1);
  EXPECT_EQ(second->HotKeyId(), counter + 2);
  for (TStartFile* none : {off, badKey, badModifier}) EXPECT_FALSE(none->IsHotKeyRegistered());
  EXPECT_EQ(root_->FindByHotKeyId(counter + 2), second);
  EXPECT_EQ(root_->FindByHotKeyId(0), nullptr);  // 0 is no hot key, not the id of the items without one
  EXPECT_EQ(root_->FindByHotKeyId(counter + 9), nullptr);

  // A changed key registers again under the same id.
  first->HotKeyCode = 40;
  first->RegisterHotKey(window_);
  EXPECT_EQ(first->HotKeyId(), counter + 1);
  EXPECT_EQ(StartListHotKeyCounter(), counter + 2);

  // A key that is taken already gives no id and leaves the counter.
  TStartFile* taken = AddKey(root_.get(), 8, 40);
  taken->RegisterHotKey(window_);
  EXPECT_EQ(taken->HotKeyId(), 0);
  EXPECT_EQ(StartListHotKeyCounter(), counter + 2);

  // This releases the keys of the whole tree, including the one that stood in the way.
  root_->UnregisterHotKeys(window_);
  EXPECT_FALSE(first->IsHotKeyRegistered());
  taken->RegisterHotKey(window_);  // the key is free again
  // The failed attempt used up no number, so the new id follows directly on the last one given
  // out. Released ids are not handed out again here.
  EXPECT_EQ(taken->HotKeyId(), counter + 3);
}

}  // namespace
