/*
 * Checks how version strings are read from a file's version resource, using the test program
 * itself as the sample file. The expected texts must therefore match the resource linked into this
 * executable. One test reads the default string table and one names a table by its key. The last
 * test overrides the size query to count how often the system is asked, which shows that a
 * negative answer is remembered.
 */
#include "orbisk/library/file_version_info.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/library/system_utils.h"

namespace {

std::wstring SelfPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The key is the language 0x0409 followed by the code page 0x04E4, written as eight hex digits.
TEST(FileVersionInfo, ReadsTheStringsOfTheFirstTranslation) {
  TVelmarFileVersionInfo info(SelfPath());
  EXPECT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(info.Translation(), L"040904E4");
  EXPECT_EQ(info.GetValue(vvProductName), L"Orbisk");
  EXPECT_EQ(info.GetValue(vvProductVersion), L"2.11");
  EXPECT_EQ(info.GetValue(vvFileVersion), L"2.11.0.5");
  EXPECT_EQ(info.GetValue(vvFileDescription), L"Orbisk library tests");
  EXPECT_EQ(info.GetValue(vvCompanyName), L"Velmar");
  EXPECT_EQ(info.GetValue(vvComments), L"");  // not in this file
  // An index outside the value range gives an empty string, the same answer as a value the
  // resource lacks.
  EXPECT_EQ(info.GetValue(10), L"");
  EXPECT_EQ(info.GetValue(-1), L"");
  EXPECT_EQ(ProgramVersionInfo().GetValue(vvOriginalFilename), L"orbisk_library_tests.exe");
}

TEST(FileVersionInfo, ReadsAChosenStringTable) {
  TVelmarFileVersionInfo info(SelfPath(), L"040704B0");
  EXPECT_EQ(info.GetValue(vvProductName), L"Orbisk (deutsch)");
  // The chosen table has no product version, and the reader does not fall back to the first table
  // for it.
  EXPECT_EQ(info.GetValue(vvProductVersion), L"");
  EXPECT_EQ(FormatTranslation(0x0409, 0x04E4), L"040904E4");
}

// Counts the calls to the system.
class TCountingVersionInfo : public TVelmarFileVersionInfo {
 public:
  using TVelmarFileVersionInfo::TVelmarFileVersionInfo;
  int sizeQueries = 0;

 protected:
  // Counts and then passes the call on to the base class, so the reader still gets the system's
  // real answer.
  DWORD QueryVersionInfoSize(const std::wstring& fileName) override {
    ++sizeQueries;
    return TVelmarFileVersionInfo::QueryVersionInfoSize(fileName);
  }
};

TEST(FileVersionInfo, AFileWithoutVersionResourceIsAskedOnlyOnce) {
  std::wstring path = GetTempFolder() + L"orbisk_no_version.txt";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "text", 4, &written, nullptr);
  CloseHandle(file);

  TCountingVersionInfo info(path);
  EXPECT_EQ(info.GetValue(42), L"");
  EXPECT_EQ(info.sizeQueries, 0);  // an index out of range loads nothing
  EXPECT_FALSE(info.HasVersionInfo());
  // The first HasVersionInfo has already made the one query. These reads must reuse its negative
  // result, or the count below would exceed 1.
  for (int i = 0; i < TVelmarFileVersionInfo::kValueCount; ++i) EXPECT_EQ(info.GetValue(i), L"") << i;
  EXPECT_FALSE(info.HasVersionInfo());
  EXPECT_EQ(info.sizeQueries, 1);
  DeleteFileW(path.c_str());
}

}  // namespace
