/*
 * Checks how Windows version numbers are turned into names and how the machine's own values are
 * read. The first test feeds fixed versions to the naming function, while the second reads the
 * live SystemInfo() and so passes only where the system reports 6.1. The last one hands
 * ReadComputerName local functions in place of the system call, to pin down the buffer size it
 * must offer and its answer on failure.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/library/system_info.h"

namespace {

TEST(SystemInfo, NamesWindowsVersions) {
  struct Case {
    TVelmarPlatform Platform;
    DWORD Major, Minor;
    // How the pack text counts depends on the version: NT 4.0 and 5.1 show it in parentheses, and
    // 5.0 drops it. For vplWindows, B is appended to 4.0, and A turns 4.10 into SE, but not when a
    // space comes before it.
    const wchar_t* Pack;
    const wchar_t* Expected;
  } cases[] = {
      {vplNT, 4, 0, L"Service Pack 6", L"Windows NT (Service Pack 6)"},
      {vplNT, 4, 0, L"", L"Windows NT"},
      {vplNT, 5, 0, L"Service Pack 4", L"Windows 2000"},
      {vplNT, 5, 1, L"Service Pack 2", L"Windows XP (Service Pack 2)"},
      {vplNT, 5, 1, L"", L"Windows XP"},
      {vplNT, 5, 2, L"", L"Windows Server 2003"},
      {vplNT, 5, 3, L"", L"Windows XP (or higher)"},
      {vplNT, 6, 0, L"", L"Windows Vista"},
      {vplNT, 6, 1, L"Service Pack 1", L"Windows Vista (or higher)"},
      {vplNT, 10, 0, L"", L"Windows Vista (or higher)"},
      {vplWin32s, 3, 10, L"", L"Windows 3.1"},
      {vplWindows, 3, 95, L"", L""},
      {vplWindows, 4, 0, L"B", L"Windows 95 B"},
      {vplWindows, 4, 0, L"", L"Windows 95"},
      {vplWindows, 4, 10, L"A", L"Windows 98 SE"},
      {vplWindows, 4, 10, L" A", L"Windows 98"},
      {vplWindows, 4, 89, L"", L"Windows 98"},
      {vplWindows, 4, 90, L"", L"Windows ME"},
      {vplWindows, 5, 0, L"", L"Windows ME (or higher)"},
      {vplOther, 6, 1, L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsNameOf(c.Platform, c.Major, c.Minor, c.Pack), c.Expected) << c.Major << "." << c.Minor;
  }
}

TEST(SystemInfo, ThisPrefixIsWindowsSevenAndNamedVistaOrHigher) {
  EXPECT_EQ(SystemInfo().Platform(), vplNT);
  EXPECT_EQ(SystemInfo().MajorVersion(), 6u);
  EXPECT_EQ(SystemInfo().MinorVersion(), 1u);
  EXPECT_EQ(SystemInfo().GetWindowsName(), L"Windows Vista (or higher)");
  EXPECT_GE(SystemInfo().GetProcessorCount(), 1u);
  EXPECT_FALSE(SystemInfo().GetUserName().empty());
  EXPECT_FALSE(SystemInfo().GetComputerName().empty());
}

// Behaves as the system does: the name and its zero must fit.
BOOL WINAPI FifteenCharacterName(LPWSTR buffer, LPDWORD size) {
  static const wchar_t kName[] = L"ABCDEFGHIJKLMNO";
  // Fifteen characters and the zero need 16, so a caller that offers only 15 fails here and the
  // test sees no name.
  if (*size < 16) {
    *size = 16;
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  wcscpy(buffer, kName);
  *size = 15;
  return TRUE;
}

BOOL WINAPI FailingName(LPWSTR, LPDWORD) { return FALSE; }

TEST(SystemInfo, ReadsAComputerNameOfTheLongestLengthWhole) {
  EXPECT_EQ(ReadComputerName(&FifteenCharacterName), L"ABCDEFGHIJKLMNO");
  EXPECT_EQ(ReadComputerName(&FailingName), L"");
}

}  // namespace
