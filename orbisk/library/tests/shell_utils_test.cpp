/*
 * Checks path helpers against small tables of inputs, and folder and registry helpers against real
 * folders and values that the tests create and remove themselves. Several functions have an 8-bit
 * and a wide form, whose answers are compared through WideToAnsi. The application data tests share
 * a fixture that points the user's AppData entry at a test folder, so UseAppData has to run before
 * they ask for a path.
 */
#include "orbisk/library/shell_utils.h"

#include <gtest/gtest.h>

#include "orbisk/library/system_utils.h"
#include "vcl/file_utils.h"
#include "vcl/registry.h"
#include "vcl/text_utils.h"

#include "registry_sandbox.h"
#include "test_files.h"

namespace {

// The result is normalised as well as joined: "b\..\c.txt" under C:\a loses the "b\.." pair and
// gives C:\a\c.txt. A path with its own drive replaces the base, and an empty base still
// contributes a backslash.
TEST(ShellPaths, CombineAsTheShellDoes) {
  struct Case {
    const wchar_t* base;
    const wchar_t* path;
    const wchar_t* result;
  } cases[] = {
      {L"C:\\a", L"b\\..\\c.txt", L"C:\\a\\c.txt"},
      {L"C:\\a\\", L"D:\\x", L"D:\\x"},
      {L"C:\\a", L".\\b", L"C:\\a\\b"},
      {L"C:\\a\\b", L"..\\c", L"C:\\a\\c"},
      {L"C:\\a", L"\\x", L"C:\\x"},  // root-relative: the base's drive
      {L"", L"b", L"\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideExpandRelativePath(c.base, c.path), c.result) << c.base << " + " << c.path;
    EXPECT_EQ(ExpandRelativePath(WideToAnsi(c.base), WideToAnsi(c.path)), WideToAnsi(c.result)) << c.path;
  }
}

// Quotes are added only where the path has a space, and a path that is already quoted stays as it
// is, so quoting twice does no harm.
TEST(ShellPaths, QuoteUnquoteFilterAndCompleteDriveRoots) {
  struct Quote {
    const wchar_t* path;
    const wchar_t* quoted;
  } quotes[] = {
      {L"C:\\Tools\\ed.exe", L"C:\\Tools\\ed.exe"},
      {L"C:\\Program Files\\ed.exe", L"\"C:\\Program Files\\ed.exe\""},
      {L"\"C:\\a b\"", L"\"C:\\a b\""},
      {L"", L""},
  };
  for (const Quote& q : quotes) EXPECT_EQ(QuotePath(q.path), q.quoted) << q.path;
  EXPECT_EQ(UnquotePath(L"\"C:\\a b\\log.xml\""), L"C:\\a b\\log.xml");
  EXPECT_EQ(UnquotePath(L"C:\\log.xml"), L"C:\\log.xml");
  // Quotes come off only as a pair. A lone quote character is both first and last, yet it must not
  // be counted as two.
  EXPECT_EQ(UnquotePath(L"\"half"), L"\"half");
  EXPECT_EQ(UnquotePath(L"\""), L"\"");

  // Letters and digits stay, and other characters only when the second argument lists them: the
  // space, the u-umlaut and the asterisk go here, while the dash and the dot are kept.
  EXPECT_EQ(FilterFileNameChars(L"My File-1.txt\u00FC*", L"-."), L"MyFile-1.txt");
  EXPECT_EQ(FilterFileNameChars(L"a b", L" "), L"a b");

  EXPECT_EQ(AddDriveRootBackslash(L"C:"), L"C:\\");
  EXPECT_EQ(AddDriveRootBackslash(L"C:\\x"), L"C:\\x");
  EXPECT_EQ(AddDriveRootBackslash(L"CC"), L"CC");
  EXPECT_EQ(AddDriveRootBackslash(L""), L"");
}

// The search climbs from the given path to the nearest folder that exists and answers it without a
// trailing backslash, except for a drive root such as C:\, which keeps its own.
TEST(ShellFolders, FindTheDeepestExistingFolderAndTellEmptyOnes) {
  std::wstring folder = MakeTestFolder(L"Existing");
  std::wstring bare = folder.substr(0, folder.size() - 1);
  EXPECT_EQ(GetExistingFolder(folder + L"missing\\deeper\\file.txt"), bare);
  EXPECT_EQ(GetExistingFolder(folder), bare);
  EXPECT_EQ(GetExistingFolder(L"C:\\OrbiskNoSuchFolder\\deeper"), L"C:\\");
  EXPECT_EQ(GetExistingFolder(L""), L"");
  // A drive that does not exist leaves the climb no root to stop at, so the answer is empty. The
  // letter is looked for from Y down to E, because the drives in use differ between machines.
  wchar_t missingDrive = 0;
  for (wchar_t letter = L'Y'; letter > L'D' && !missingDrive; --letter) {
    if (!DriveExists(letter)) missingDrive = letter;
  }
  ASSERT_NE(missingDrive, 0);
  EXPECT_EQ(GetExistingFolder(std::wstring(1, missingDrive) + L":\\x\\y"), L"");

  EXPECT_TRUE(IsFolderEmpty(folder));
  // A folder that does not exist counts as empty, so a true answer does not prove that the folder
  // is there.
  EXPECT_TRUE(IsFolderEmpty(folder + L"missing"));
  WriteAll(folder + L"file.txt", "x");
  EXPECT_FALSE(IsFolderEmpty(bare));
  EXPECT_TRUE(WideFileExists(folder + L"file.txt"));
  EXPECT_FALSE(WideDirectoryExists(folder + L"file.txt"));
  EXPECT_TRUE(WideDirectoryExists(bare));
  EXPECT_FALSE(WideFileExists(bare));
  EXPECT_FALSE(WideFileExists(folder + L"missing"));
  EXPECT_EQ(WideGetFileAttributes(folder + L"missing"), INVALID_FILE_ATTRIBUTES);
  RemoveTestFolder(folder);
}

TEST(ShellFolders, AnswerSpecialFoldersByIndex) {
  EXPECT_EQ(GetSpecialFolder(0), "");
  EXPECT_EQ(GetSpecialFolder(1), WideToAnsi(GetWindowsFolder()));
  EXPECT_EQ(GetSpecialFolder(2), WideToAnsi(GetSystemFolder()));
  std::string appData = GetSpecialFolder(8);
  ASSERT_FALSE(appData.empty());
  EXPECT_NE(appData.back(), '\\');
  // Index 8 and CSIDL 0x1A name the same folder, asked for by two routes.
  EXPECT_EQ(appData, GetCsidlFolder(nullptr, 0x1A));
  EXPECT_TRUE(WideDirectoryExists(AnsiToWide(appData)));
  EXPECT_FALSE(GetSpecialFolder(14).empty());  // program files
  EXPECT_EQ(GetSpecialFolder(kSpecialFolderCount), "");
  EXPECT_EQ(GetCsidlFolder(nullptr, 0x11), "");  // my computer has no file-system path
  EXPECT_EQ(WideGetCsidlFolder(nullptr, 0x11), L"");
  // The loop runs to kSpecialFolderCount inclusive, one past the last valid index, so that both
  // forms are also compared on an index out of range.
  for (uint8_t index = 0; index <= kSpecialFolderCount; ++index) {
    EXPECT_EQ(GetSpecialFolder(index), WideToAnsi(WideGetSpecialFolder(index))) << int(index);
  }
}

// The user's application data in a folder of the test's own.
class UserShellFolderTest : public ::testing::Test {
 protected:
  // The entry is written without the trailing backslash, since the tests compare the answers with
  // Bare() exactly.
  void UseAppData(const std::wstring& name) {
    appData_ = MakeTestFolder(name);
    sandbox_.SetUserShellFolder(L"AppData", Bare());
  }
  // Runs before the members are destroyed, so the folder goes while the sandbox still exists.
  void TearDown() override { RemoveTestFolder(appData_); }
  std::wstring Bare() const { return appData_.substr(0, appData_.size() - 1); }

  TRegistrySandbox sandbox_;
  std::wstring appData_;
};

// The path is answered only once the folder exists. Until ForceDirectories has made it, the result
// is empty although AppData itself is known.
TEST_F(UserShellFolderTest, QuickLaunchIsThereOnlyWhenItsFolderIs) {
  UseAppData(L"QuickLaunch");
  EXPECT_EQ(GetSpecialFolder(8), WideToAnsi(Bare()));
  EXPECT_EQ(GetQuickLaunchFolder(), "");
  ASSERT_TRUE(ForceDirectories(appData_ + L"Microsoft\\Internet Explorer\\Quick Launch"));
  EXPECT_EQ(GetQuickLaunchFolder(), WideToAnsi(Bare()) + "\\Microsoft\\Internet Explorer\\Quick Launch");
}

// Presumes an ANSI code page without U+0416, such as 1252. Under 1251 the letter would convert and
// no question mark would appear.
TEST_F(UserShellFolderTest, WideFoldersKeepCharactersOutsideTheCodePage) {
  UseAppData(L"Profile \u0416");
  EXPECT_EQ(WideGetSpecialFolder(8), Bare());
  EXPECT_EQ(WideGetCsidlFolder(nullptr, 0x1A), Bare());
  // The 8-bit form cannot hold the letter.
  EXPECT_NE(GetSpecialFolder(8).find('?'), std::string::npos);
}

TEST(ShellRegistry, ReadsTextsOnlyAndEmptyOtherwise) {
  TRegistry registry;
  // Removes what an interrupted run may have left, so that "Missing" really is missing.
  registry.DeleteKey(L"\\Software\\OrbiskLibraryTests\\Text");
  ASSERT_TRUE(registry.OpenKey(L"\\Software\\OrbiskLibraryTests\\Text", true));
  registry.WriteString(L"Name", L"value");
  registry.WriteInteger(L"Number", 5);
  registry.CloseKey();
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, L"Software\\OrbiskLibraryTests\\Text", L"Name"), L"value");
  // A number is not turned into text: it reads as empty, just like a missing value or a missing
  // key.
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, L"Software\\OrbiskLibraryTests\\Text", L"Number"), L"");
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, L"Software\\OrbiskLibraryTests\\Text", L"Missing"), L"");
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, L"Software\\OrbiskLibraryTests\\Missing", L"Name"), L"");
  registry.DeleteKey(L"\\Software\\OrbiskLibraryTests\\Text");
}

TEST(Autostart, WritesAndDeletesTheRunValue) {
  // The process id keeps test runs at the same time from touching each other's value in the user's
  // real Run key.
  const std::wstring name = L"OrbiskLibraryTest" + std::to_wstring(GetCurrentProcessId());
  EXPECT_FALSE(AutostartValueExists(name));
  EXPECT_FALSE(SetAutostartValue(name, L"", false));  // nothing to delete
  EXPECT_TRUE(SetAutostartValue(name, L"\"C:\\Tools\\Orbisk.exe\"", true));
  EXPECT_TRUE(AutostartValueExists(name));
  // The key is given with a leading backslash here and without one in the test above; both forms
  // must be accepted.
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", name),
            L"\"C:\\Tools\\Orbisk.exe\"");
  EXPECT_TRUE(SetAutostartValue(name, L"", false));
  EXPECT_FALSE(AutostartValueExists(name));
}

}  // namespace
