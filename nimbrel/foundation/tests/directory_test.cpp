/*
 * Runs MirvFileFind and DirectoryIterator over one small real folder. The expected names are
 * compared as sets, because the order in which a file system lists entries is not fixed.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/directory_iterator.h"
#include "foundation/mirv_file_find.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::TestFolder;
using Testing::WriteWholeFile;

class DirectoryScan : public testing::Test {
 protected:
  // Three bytes, an empty file with a leading dot and a subfolder: enough to tell sizes, dot names
  // and directories apart.
  DirectoryScan() : folder_(L"directory_scan") {
    WriteWholeFile(folder_.File(L"a.txt"), "123");
    WriteWholeFile(folder_.File(L".hidden"), "");
    CreateDirectoryW(folder_.File(L"sub").c_str(), nullptr);
  }
  TestFolder folder_;
};

TEST_F(DirectoryScan, FileFindVisitsEveryEntryAndCountsDotNamesAsDots) {
  MirvFileFind find;
  EXPECT_EQ(find.GetSize(), 0u);
  ASSERT_TRUE(find.FindFirst(folder_.Path() + L"\\*"));
  std::set<std::wstring> names, dots;
  // FindFirst already stands on the first entry, so the loop reads before it moves on.
  do {
    std::wstring name;
    find.GetName(name);
    names.insert(name);
    if (find.IsDots()) dots.insert(name);
    if (name == L"a.txt") {
      EXPECT_EQ(find.GetSize(), 3u);
    }
  } while (find.FindNext());
  EXPECT_EQ(names, (std::set<std::wstring>{L".", L"..", L".hidden", L"a.txt", L"sub"}));
  EXPECT_EQ(dots, (std::set<std::wstring>{L".", L"..", L".hidden"}));
  find.Close();
  // Closing brings back the size of 0 that a finder without a search reports.
  EXPECT_EQ(find.GetSize(), 0u);
  EXPECT_FALSE(find.FindFirst(folder_.File(L"nothing*")));
}

TEST_F(DirectoryScan, IteratorWalksMatchesAndCopiesShareTheSearch) {
  std::set<std::wstring> files, folders;
  for (DirectoryIterator it(folder_.Path() + L"\\*"); !it.IsEnd(); it.Next()) {
    (it.IsDirectory() ? folders : files).insert(it.GetFileName());
    if (it.GetFileName() == L"a.txt") {
      EXPECT_EQ(it.GetSize(), 3u);
    }
  }
  EXPECT_EQ(files, (std::set<std::wstring>{L".hidden", L"a.txt"}));
  EXPECT_EQ(folders, (std::set<std::wstring>{L".", L"..", L"sub"}));

  DirectoryIterator first(folder_.Path() + L"\\*.txt");
  ASSERT_FALSE(first.IsEnd());
  DirectoryIterator copy = first;
  EXPECT_TRUE(copy == first);
  // Releasing one iterator must not end the search its copy still uses.
  first.Release();
  EXPECT_TRUE(first.IsEnd());
  EXPECT_FALSE(copy.IsEnd());
  EXPECT_EQ(copy.GetFileName(), L"a.txt");
  // Only a.txt matches, so one step reaches the end, where an iterator equals a default-made one.
  copy.Next();
  EXPECT_TRUE(copy == DirectoryIterator());
}

TEST_F(DirectoryScan, MissingFolderOrNoMatchIsTheEndAtOnce) {
  EXPECT_TRUE(DirectoryIterator(folder_.File(L"absent\\*")).IsEnd());
  EXPECT_TRUE(DirectoryIterator(folder_.File(L"*.none")) == DirectoryIterator());
}

}  // namespace
}  // namespace Oxlet
