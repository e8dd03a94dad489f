/*
 * Covers file and memory streams and the path helpers used beside them. The file tests use real
 * files in the temporary folder, with inner scopes that close one stream before the next opens the
 * same file.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "vcl/exceptions.h"
#include "vcl/file_utils.h"
#include "vcl/streams.h"

namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // GetTempPathW ends its answer with a backslash, so the name can follow directly.
  return std::wstring(folder) + name;
}

TEST(FileStream, CreatesWritesReadsAndEmptiesAnExistingFile) {
  std::wstring path = TempPath(L"vcl_stream_test.bin");
  {
    TFileStream out(path, fmCreate);
    out.WriteString("hello world");
  }
  {
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(in.Size(), 11);
    char buffer[5];
    in.SetPosition(6);
    in.ReadBuffer(buffer, 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    // The five bytes from position 6 reached the end at 11, so even one more is an error.
    EXPECT_THROW(in.ReadBuffer(buffer, 1), EReadError);
  }
  {
    // Creating over an existing file empties it, even when nothing is written.
    TFileStream again(path, fmCreate);
  }
  TMemoryStream memory;
  memory.LoadFromFile(path);
  EXPECT_EQ(memory.Size(), 0);
  DeleteFileW(path.c_str());
}

TEST(FileStream, OpenErrorsTellAMissingFileFromALockedOne) {
  std::wstring missing = TempPath(L"vcl_no_such_file.bin");
  try {
    TFileStream in(missing, fmOpenRead);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.NotFound());
    // Tests just the start of the message and leaves the reason after it open.
    EXPECT_EQ(e.Message().rfind(L"Cannot open file \"" + missing + L"\". ", 0), 0u);
  }
  try {
    // Windows reports a missing folder with another code than a missing file; NotFound covers
    // both.
    TFileStream in(TempPath(L"no_such_folder\\x.bin"), fmOpenRead);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.NotFound());
  }

  std::wstring locked = TempPath(L"vcl_locked.bin");
  // Has to stay open through both attempts below. The second opener's willingness to share does
  // not help, as the first one denies it.
  TFileStream holder(locked, fmCreate);  // exclusive
  try {
    TFileStream in(locked, fmOpenRead | fmShareDenyNone);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_FALSE(e.NotFound());
    EXPECT_EQ(e.ErrorCode(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_THROW(TFileStream(locked, fmCreate), EFCreateError);
}

TEST(MemoryStream, GrowsOnWriteSeeksAndCopies) {
  TMemoryStream a;
  a.WriteString("abc");
  // A position past the end is allowed; the write then fills bytes 3 and 4 with zeros and makes
  // the size 6.
  a.SetPosition(5);
  a.WriteString("z");
  EXPECT_EQ(a.AsString(), std::string("abc\0\0z", 6));
  EXPECT_EQ(a.Seek(-2, soEnd), 4);
  TMemoryStream b;
  // A count of 0 copies the whole source from its start, although a stands at 4.
  b.CopyFrom(a, 0);
  EXPECT_EQ(b.AsString(), a.AsString());
  a.SetSize(2);
  // Shrinking pulls the position back from 4 to the new end.
  EXPECT_EQ(a.Position(), 2);
  EXPECT_EQ(a.AsString(), "ab");
}

TEST(FileNames, SplitAndChangeLikeTheLibrary) {
  EXPECT_EQ(ExtractFilePath(L"C:\\t\\s.xml"), L"C:\\t\\");
  EXPECT_EQ(ExtractFilePath(L"s.xml"), L"");
  EXPECT_EQ(ExtractFileName(L"C:\\t\\s.xml"), L"s.xml");
  EXPECT_EQ(ExtractFileDrive(L"C:\\t\\s.xml"), L"C:");
  EXPECT_EQ(ExtractFileDrive(L"\\\\host\\share\\t\\s.xml"), L"\\\\host\\share");
  EXPECT_EQ(ExtractFileDrive(L"\\\\host"), L"\\\\host");
  EXPECT_EQ(ExtractFileDrive(L"t\\s.xml"), L"");
  // The dot belongs to a folder name, so there is no extension to find.
  EXPECT_EQ(ExtractFileExt(L"C:\\a.b\\s"), L"");
  EXPECT_EQ(ChangeFileExt(L"C:\\t\\settings.xml", L".bak"), L"C:\\t\\settings.bak");
  EXPECT_EQ(ChangeFileExt(L"C:\\a.b\\settings", L".bak"), L"C:\\a.b\\settings.bak");
  EXPECT_EQ(IncludeTrailingPathDelimiter(L"C:\\t"), L"C:\\t\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(L"C:\\t\\"), L"C:\\t");
}

TEST(FileNames, ForceDirectoriesCreatesEveryMissingLevel) {
  std::wstring root = TempPath(L"vcl_force");
  std::wstring deep = root + L"\\a\\b\\";
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(root + L"\\a\\b"));
  EXPECT_FALSE(FileExists(root + L"\\a\\b"));
  // Windows removes only empty folders, so the innermost goes first.
  RemoveDirectoryW((root + L"\\a\\b").c_str());
  RemoveDirectoryW((root + L"\\a").c_str());
  RemoveDirectoryW(root.c_str());
}

}  // namespace
