/*
 * Tests the queue that reads icons one item per turn, using file items that log each request
 * instead of loading an icon. Items enter through Add, leave through ReadNext or when they are
 * taken out of a followed folder tree, and the log shows the order, the base folder and the image
 * list used. The last test reads a real icon from a Windows program. The log is shared by the
 * tests, so those that compare it clear it first.
 */
#include "orbisk/app/icon_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/shared_image_lists.h"

#include "start_list_items.h"

namespace {

std::vector<std::wstring> asked;

// A file item that notes when it is asked for its icon.
class TProbedFile : public TStartFile {
 public:
  using TStartFile::TStartFile;
  // The result -1 stands for no icon, so the queue must move on even when an item yields none.
  int GetImageIndex(TVelmarSystemImages* images, const std::wstring& baseFolder) override {
    asked.push_back(Caption() + L"@" + baseFolder + (images == SmallSystemImages() ? L" small" : L" other"));
    return -1;
  }
};

TProbedFile* AddProbedFile(TStartFolder* folder, const std::wstring& caption) {
  // Passing the folder to the constructor is not enough here; Add puts the file into its list.
  TProbedFile* file = NewObject<TProbedFile>(folder, caption);
  folder->Add(file);
  return file;
}

std::vector<std::wstring> Captions(const TIconReader& reader) {
  std::vector<std::wstring> captions;
  for (TStartItem* item : reader.Queue()) captions.push_back(item->Caption());
  return captions;
}

TEST(IconReader, QueuesEachItemOnceAndReadsOnePerTurn) {
  asked.clear();
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TProbedFile* a = AddProbedFile(root.get(), L"a");
  TProbedFile* b = AddProbedFile(root.get(), L"b");
  TObjectPtr<TIconReader> reader(TIconReader::Create());
  reader->BaseFolder = L"E:\\data\\";

  EXPECT_FALSE(reader->ReadNext());  // nothing queued: nothing asked
  EXPECT_TRUE(asked.empty());

  reader->Add(a);
  reader->Add(b);
  reader->Add(a);  // moves to the end
  EXPECT_EQ(Captions(*reader), (std::vector<std::wstring>{L"b", L"a"}));
  // The result tells whether more items wait: true after b because a is left, false after a
  // although a was read.
  EXPECT_TRUE(reader->ReadNext());
  EXPECT_FALSE(reader->ReadNext());
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"b@E:\\data\\ small", L"a@E:\\data\\ small"}));
  EXPECT_EQ(reader->Count(), 0);
}

TEST(IconReader, ItemsLeavingTheListLeaveTheQueueFirst) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TProbedFile* top = AddProbedFile(root.get(), L"top");
  TStartFileFolder* group = AddGroup(root.get(), L"group");
  TProbedFile* inner = AddProbedFile(group, L"inner");
  TStartFileFolder* sub = AddGroup(group, L"sub");
  TProbedFile* deep = AddProbedFile(sub, L"deep");
  TProbedFile* other = AddProbedFile(sub, L"other");
  TStartFileFolder* later = AddGroup(root.get(), L"later");

  TObjectPtr<TIconReader> reader(TIconReader::Create());
  // Follow comes after the tree is built, so it has to reach the nested groups already there, such
  // as sub inside group.
  reader->Follow(root.get());
  for (TStartItem* item : std::vector<TStartItem*>{top, inner, deep, other, sub}) reader->Add(item);

  // The queue hands out plain item pointers, so an item has to leave it before Free, or the queue
  // would keep a dangling pointer.
  other->Detach();
  other->Free();
  EXPECT_EQ(Captions(*reader), (std::vector<std::wstring>{L"top", L"inner", L"deep", L"sub"}));
  // Detaching group takes inner, deep and sub out together, two levels down, and leaves only top
  // queued.
  group->Detach();  // with everything below it
  group->Free();
  EXPECT_EQ(Captions(*reader), (std::vector<std::wstring>{L"top"}));

  // Groups that arrive later are followed too, and clearing a group counts.
  TProbedFile* fresh = AddProbedFile(later, L"fresh");
  // This file joins its group after Follow ran, yet clearing the group must still remove it from
  // the queue.
  reader->Add(fresh);
  later->Clear();
  EXPECT_EQ(Captions(*reader), (std::vector<std::wstring>{L"top"}));
  root->Clear();
  EXPECT_EQ(reader->Count(), 0);
}

// A file item that notes the full path its icon is asked for.
class TPathProbe : public TStartFile {
 public:
  using TStartFile::TStartFile;
  int GetImageIndex(TVelmarSystemImages*, const std::wstring& baseFolder) override {
    asked.push_back(GetFullPath(baseFolder));
    return -1;
  }
};

TEST(IconReader, TakesRelativePathsFromTheSettingsFolder) {
  asked.clear();
  SettingsFileName = L"C:\\orb\\fix\\Orbisk.xml";
  TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
  Settings = settings.get();
  TObjectPtr<TIconReader> reader(TIconReader::Create());
  // Both globals are reset before the check, so BaseFolder must have been worked out during
  // Create. The reset also keeps Settings from pointing to a freed object once this test ends.
  Settings = nullptr;
  SettingsFileName.clear();
  EXPECT_EQ(reader->BaseFolder, L"C:\\orb\\fix\\");

  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TPathProbe* file = NewObject<TPathProbe>(root.get(), L"x");
  file->SetPath(L"tools\\x.exe");
  root->Add(file);
  reader->Add(file);
  reader->ReadNext();
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"C:\\orb\\fix\\tools\\x.exe"}));
}

TEST(IconReader, ReadsRealIconsIntoTheSharedSmallList) {
  EXPECT_EQ(SmallSystemImages()->ImageSize(), visSmallIcons);
  EXPECT_EQ(LargeSystemImages()->ImageSize(), visLargeIcons);
  TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L"notepad"));
  file->SetPath(L"%windows%\\notepad.exe");
  TObjectPtr<TIconReader> reader(TIconReader::Create());
  reader->Add(file.get());
  // False means only that the queue is now empty, not that the read failed; the index below shows
  // whether an icon was found.
  EXPECT_FALSE(reader->ReadNext());
  EXPECT_GE(file->GetImageIndex(SmallSystemImages(), L""), 0);
}

}  // namespace
