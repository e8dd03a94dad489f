/*
 * Tests a file class that wraps a Windows file handle, along with free functions that query a
 * path. Open takes a path, a mode and a flag for exclusive use; reads, writes and seeks then share
 * one position until Close or the destructor ends it. Failures come back as false, 0 or -1, never
 * as exceptions in these tests.
 */
#include "foundation/mirv_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::WriteWholeFile;

// MirvFileWrite empties an existing file, so "abcdef" becomes "XY". MirvFileReadWrite and
// MirvFileWriteExisting keep the content and start at its beginning, which gives "XYcdef", and
// both create a missing file. MirvFileInvalid and numbers outside the modes are refused even when
// the file exists.
TEST(MirvFile, OpenModesCreateReplaceOrRefuseAsTheModeSays) {
  struct Case {
    int mode;
    bool existing;
    bool opens;
    const char* contentAfterWritingXY;  // nullptr: no write attempted
  } cases[] = {
      {MirvFileRead, true, true, nullptr},        {MirvFileRead, false, false, nullptr},
      {MirvFileWrite, true, true, "XY"},          {MirvFileWrite, false, true, "XY"},
      {MirvFileReadWrite, true, true, "XYcdef"},  {MirvFileReadWrite, false, true, "XY"},
      {MirvFileInvalid, true, false, nullptr},    {MirvFileWriteExisting, true, true, "XYcdef"},
      {MirvFileWriteExisting, false, true, "XY"}, {7, true, false, nullptr},
      {-1, true, false, nullptr},
  };
  TestFolder folder(L"file_modes");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " existing " << c.existing);
    std::wstring path = folder.File(L"data.bin");
    // Gives the case a fresh start. The result is ignored, since in the first round there is
    // nothing to delete.
    DeleteFileW(path.c_str());
    if (c.existing) WriteWholeFile(path, "abcdef");
    // Declared inside the loop so that its destructor closes the file of a read-only case, which
    // has no Close of its own, before the next round deletes it.
    MirvFile file;
    EXPECT_EQ(file.Open(path, c.mode, false), c.opens);
    EXPECT_EQ(file.IsOpen(), c.opens);
    if (c.contentAfterWritingXY != nullptr) {
      EXPECT_EQ(file.Write("XY", 2), 2u);
      file.Close();
      EXPECT_EQ(ReadWholeFile(path), c.contentAfterWritingXY);
    }
    // A refused open must not leave an empty file behind.
    if (!c.opens && !c.existing) {
      EXPECT_FALSE(Testing::PathExists(path));
    }
  }
}

TEST(MirvFile, FailedOpenKeepsTheAttemptedPathAndCloseForgetsIt) {
  TestFolder folder(L"file_paths");
  MirvFile file;
  EXPECT_FALSE(file.Open(folder.File(L"missing.txt"), MirvFileRead, false));
  std::wstring full, name;
  file.GetFullPath(full);
  file.GetFileName(name);
  EXPECT_EQ(full, folder.File(L"missing.txt"));
  EXPECT_EQ(name, L"missing.txt");

  WriteWholeFile(folder.File(L"here.txt"), "x");
  // The same object is opened again after its failure, and the new path takes the place of the
  // failed one.
  ASSERT_TRUE(file.Open(folder.File(L"here.txt"), MirvFileRead, false));
  file.GetFileName(name);
  EXPECT_EQ(name, L"here.txt");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  file.GetFullPath(full);
  EXPECT_EQ(full, L"");
}

TEST(MirvFile, ReadsWritesSeeksAndResizes) {
  TestFolder folder(L"file_io");
  std::wstring path = folder.File(L"io.bin");
  MirvFile file(path, MirvFileReadWrite, true);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Write("0123456789", 0), 0u);
  EXPECT_EQ(file.Write("0123456789", 10), 10u);
  EXPECT_EQ(file.GetPosition(), 10);
  EXPECT_EQ(file.GetSize(), 10);
  // Four back from the end of ten bytes is position 6, so the read of 8 below gets only the last
  // 4. The read after that starts at the end and gets 0.
  EXPECT_EQ(file.Seek(-4, FILE_END), 6);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 0), 0u);
  EXPECT_EQ(file.Read(buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(file.Read(buffer, 8), 0u);
  EXPECT_EQ(file.Seek(2, FILE_BEGIN), 2);
  // Relative to the position just set: 2 + 3 = 5.
  EXPECT_EQ(file.Seek(3, FILE_CURRENT), 5);
  // Cuts the file to "012" while the position is still 5, beyond the new end.
  EXPECT_TRUE(file.SetLength(3));
  EXPECT_EQ(file.GetSize(), 3);
  EXPECT_TRUE(file.SetLength(5));
  EXPECT_EQ(file.GetSize(), 5);
  EXPECT_TRUE(file.Flush());
  // The file was opened for exclusive use, so it must be closed before ReadWholeFile can open it.
  file.Close();
  // Growing from 3 to 5 filled the gap with zero bytes. The explicit length keeps them in the
  // expected string.
  EXPECT_EQ(ReadWholeFile(path), std::string("012\0\0", 5));
}

// Seek, size and position answer -1, because 0 is a valid result for them. Read and Write answer
// 0, which looks the same as the end of the file or a request for no bytes.
TEST(MirvFile, FailuresAnswerMinusOneOrZero) {
  TestFolder folder(L"file_failures");
  MirvFile closed;
  char buffer[4];
  EXPECT_EQ(closed.Seek(0, FILE_BEGIN), -1);
  EXPECT_EQ(closed.GetSize(), -1);
  EXPECT_EQ(closed.GetPosition(), -1);
  EXPECT_EQ(closed.Read(buffer, 4), 0u);
  EXPECT_EQ(closed.Write("abcd", 4), 0u);

  WriteWholeFile(folder.File(L"r.txt"), "abc");
  MirvFile reader(folder.File(L"r.txt"), MirvFileRead, false);
  ASSERT_TRUE(reader.IsOpen());
  // A position before the start of the file is refused.
  EXPECT_EQ(reader.Seek(-10, FILE_BEGIN), -1);
  EXPECT_EQ(reader.Write("abcd", 4), 0u);
}

TEST(MirvFile, ExclusiveOpenSharesWithNobody) {
  TestFolder folder(L"file_sharing");
  std::wstring path = folder.File(L"shared.txt");
  WriteWholeFile(path, "abc");
  {
    MirvFile first(path, MirvFileRead, false);
    MirvFile second(path, MirvFileRead, false);
    EXPECT_TRUE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());
  }
  // Possible only after the block above has closed both readers: an exclusive open fails while
  // another handle is open.
  MirvFile owner(path, MirvFileWrite, true);
  ASSERT_TRUE(owner.IsOpen());
  MirvFile other(path, MirvFileRead, false);
  // Asking for shared reading does not help, as the owner's handle allows no sharing.
  EXPECT_FALSE(other.IsOpen());
}

TEST(FileQueries, ExistenceAndSizeComeFromTheAttributes) {
  TestFolder folder(L"file_queries");
  WriteWholeFile(folder.File(L"five.txt"), "12345");
  EXPECT_TRUE(FileExists(folder.File(L"five.txt")));
  // A folder counts as existing too.
  EXPECT_TRUE(FileExists(folder.Path()));
  EXPECT_FALSE(FileExists(folder.File(L"none.txt")));
  EXPECT_EQ(GetPathFileSize(folder.File(L"five.txt")), 5);
  // A missing file gives -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(GetPathFileSize(folder.File(L"none.txt")), -1);

  // Wine cannot set the offline attribute, so the rule is checked on words.
  struct Case {
    DWORD attributes;
    bool present;
  } cases[] = {
      {FILE_ATTRIBUTE_NORMAL, true},
      {FILE_ATTRIBUTE_DIRECTORY, true},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, true},
      {FILE_ATTRIBUTE_OFFLINE, false},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_OFFLINE, false},
      {INVALID_FILE_ATTRIBUTES, false},
  };
  // The offline bit outweighs the others. INVALID_FILE_ATTRIBUTES, the answer for a path that
  // cannot be queried, has all bits set and so contains it as well.
  for (const Case& c : cases) EXPECT_EQ(AttributesMeanPresent(c.attributes), c.present) << c.attributes;
}

}  // namespace
}  // namespace Oxlet
