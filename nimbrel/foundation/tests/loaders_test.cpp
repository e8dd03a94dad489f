/*
 * Checks the functions that load bytes from files and program resources and text from signed UTF-8
 * files. Most tests fill the output with old content first, because the functions differ on
 * failure: ReadFileBytes empties its buffer, while ReadResource and ReadUtf8TextFile leave theirs
 * alone. Files live in a temporary folder for each test.
 */
#include "foundation/loaders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::TestFolder;
using Testing::WriteWholeFile;

std::string AsString(const ByteBuffer& buffer) { return std::string(buffer.begin(), buffer.end()); }

TEST(ReadFileBytes, ReadsWholeFilesAndFailsWithAnEmptyBuffer) {
  TestFolder folder(L"read_file_bytes");
  // The length is given because the zero byte would otherwise end the text after "a".
  std::string binary("a\0b\xff\r\n", 6);
  std::wstring korean = folder.File(L"\uD55C\uAD6D\uC5B4.bin");
  WriteWholeFile(korean, binary);
  WriteWholeFile(folder.File(L"empty.bin"), "");
  WriteWholeFile(folder.File(L"big.bin"), std::string(100, 'x'));

  ByteBuffer buffer = {'o', 'l', 'd'};
  EXPECT_TRUE(ReadFileBytes(buffer, WideToUtf8(korean)));
  EXPECT_EQ(AsString(buffer), binary);
  EXPECT_TRUE(ReadFileBytes(buffer, WideToUtf8(folder.File(L"empty.bin"))));
  EXPECT_TRUE(buffer.empty());

  buffer = {'o', 'l', 'd'};
  EXPECT_FALSE(ReadFileBytes(buffer, WideToUtf8(folder.File(L"missing.bin"))));
  EXPECT_TRUE(buffer.empty());

  // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
  EXPECT_TRUE(ReadFileBytes(buffer, WideToUtf8(folder.File(L"big.bin")), 100));
  buffer = {'o', 'l', 'd'};
  EXPECT_FALSE(ReadFileBytes(buffer, WideToUtf8(folder.File(L"big.bin")), 99));
  EXPECT_TRUE(buffer.empty());
}

TEST(ReadFileBytes, AShortReadFails) {
  TestFolder folder(L"read_file_short");
  std::wstring path = folder.File(L"locked.bin");
  WriteWholeFile(path, std::string(4096, 'x'));
  // A byte-range lock held by another handle makes the read stop early.
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(LockFile(holder, 0, 0, 4096, 0));
  ByteBuffer buffer;
  EXPECT_FALSE(ReadFileBytes(buffer, WideToUtf8(path)));
  EXPECT_TRUE(buffer.empty());
  UnlockFile(holder, 0, 0, 4096, 0);
  CloseHandle(holder);
  // The same file reads in full once the lock is gone, which shows that the lock alone caused the
  // failure.
  EXPECT_TRUE(ReadFileBytes(buffer, WideToUtf8(path)));
  EXPECT_EQ(buffer.size(), 4096u);
}

TEST(ReadResource, CopiesAResourceOfTheProgram) {
  ByteBuffer buffer;
  // The resource has to be linked into the test program under this number and type. Both must
  // match, as the two failing calls below show.
  ASSERT_TRUE(ReadResource(buffer, 990, "BINARY"));
  EXPECT_EQ(AsString(buffer), "Nimbrel\x01\x02");
  ByteBuffer untouched = {'k'};
  EXPECT_FALSE(ReadResource(untouched, 299, "BINARY"));
  EXPECT_FALSE(ReadResource(untouched, 990, "OTHER"));
  EXPECT_EQ(AsString(untouched), "k");
}

// Text after the signature comes back unchanged, line breaks included. Two of the three signature
// bytes are not enough.
TEST(ReadUtf8TextFile, RequiresTheSignatureAndDropsIt) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    bool ok;
    const char* text;
  } cases[] = {
      {"signed text", "\xEF\xBB\xBFkey=\xED\x95\x9C\r\n", true, "key=\xED\x95\x9C\r\n"},
      {"signature only", "\xEF\xBB\xBF", true, ""},
      {"no signature", "key=value", false, "unchanged"},
      {"two bytes", "\xEF\xBB", false, "unchanged"},
      {"missing", nullptr, false, "unchanged"},
  };
  TestFolder folder(L"read_utf8_text");
  for (const Case& c : cases) {
    std::wstring path = folder.File(L"text.txt");
    // The cases share one path, so without this the "missing" case would find the file of the case
    // before it.
    DeleteFileW(path.c_str());
    if (c.content != nullptr) WriteWholeFile(path, c.content);
    std::string text = "unchanged";
    EXPECT_EQ(ReadUtf8TextFile(text, path), c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST(HasUtf8Bom, LooksAtTheFirstThreeBytes) {
  EXPECT_TRUE(HasUtf8Bom(std::string_view("\xEF\xBB\xBF")));
  EXPECT_TRUE(HasUtf8Bom(ByteBuffer{'\xEF', '\xBB', '\xBF', 'x'}));
  EXPECT_FALSE(HasUtf8Bom(std::string_view("\xEF\xBB")));
  // A signature further on does not count, and inputs shorter than three bytes answer false.
  EXPECT_FALSE(HasUtf8Bom(std::string_view("x\xEF\xBB\xBF")));
  EXPECT_FALSE(HasUtf8Bom(ByteBuffer{}));
}

}  // namespace
}  // namespace Oxlet
