#include "orbisk/app/panel_tools.h"

#include <gtest/gtest.h>

#include "orbisk/library/tests/test_files.h"

namespace {

TEST(SettingsBackup, ProposesTheFirstFreeNumber) {
  std::wstring folder = MakeTestFolder(L"SettingsBackup");
  EXPECT_EQ(NumberedBackupFileName(folder + L"Settings.xml"), folder + L"SettingsBackup1.xml");
  WriteAll(folder + L"SettingsBackup1.xml", "<start/>");
  EXPECT_EQ(NumberedBackupFileName(folder + L"Settings.xml"), folder + L"SettingsBackup2.xml");
  WriteAll(folder + L"SettingsBackup3.xml", "<start/>");
  EXPECT_EQ(NumberedBackupFileName(folder + L"Settings.xml"), folder + L"SettingsBackup2.xml");
  RemoveTestFolder(folder);
}

TEST(AutorunFile, LinesForTheProgramBelowTheRoot) {
  using Lines = std::vector<std::wstring>;
  EXPECT_EQ(AutorunLines(L"E:\\Tools\\Orbisk.exe", L"E:\\", true),
            (Lines{L"[autorun]", L"OPEN=Tools\\Orbisk.exe", L"ICON=Tools\\Orbisk.exe", L"ACTION = Usb-Menu"}));
  EXPECT_EQ(AutorunLines(L"E:\\Tools\\Orbisk.exe", L"E:", false),
            (Lines{L"[autorun]", L"OPEN=Tools\\Orbisk.exe", L"ICON=Tools\\Orbisk.exe"}));
  EXPECT_EQ(AutorunLines(L"E:\\Tools\\Orbisk.exe", L"F:\\", false),
            (Lines{L"[autorun]", L"OPEN=E:\\Tools\\Orbisk.exe", L"ICON=E:\\Tools\\Orbisk.exe"}));
  EXPECT_EQ(AutorunLines(L"E:\\Tools\\Orbisk.exe", L"", false)[1], L"OPEN=E:\\Tools\\Orbisk.exe");
  EXPECT_EQ(AutorunRoot(L""), L"\\");
  EXPECT_EQ(AutorunRoot(L"E:\\Data"), L"E:\\Data\\");
}

TEST(AutorunFile, AWriteGivesExactlyTheLines) {
  std::wstring folder = MakeTestFolder(L"AutorunFile");
  WriteAll(folder + L"autorun.inf", std::string(500, 'x'));
  WriteAutorunFile(folder + L"Tools\\Orbisk.exe", folder, true);
  EXPECT_EQ(ReadAll(folder + L"autorun.inf"),
            "[autorun]\r\nOPEN=Tools\\Orbisk.exe\r\nICON=Tools\\Orbisk.exe\r\nACTION = Usb-Menu\r\n");
  EXPECT_ANY_THROW(WriteAutorunFile(folder + L"Orbisk.exe", folder + L"missing\\", false));
  RemoveTestFolder(folder);
}

}  // namespace
