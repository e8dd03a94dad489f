/*
 * Checks backing up and restoring a settings file and writing autorun.inf, using real files in
 * test folders. The fixture writes a small settings file, loads it into an object and points the
 * global SettingsFileName at it. A backup is then written from that object, while a restore reads
 * another file into it. A message box recorder is created before each such call, so that an error
 * box is caught and counted. The tests outside the fixture need no loaded settings.
 */
#include "orbisk/app/panel_tools.h"

#include <gtest/gtest.h>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/message_box.h"

namespace {

// A settings root of the program whose file lies in a test folder of its
// own, holding one start-list item.
class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder(L"SettingsFiles");
    SettingsFileName = folder_ + L"Orbisk.xml";
    WriteAll(SettingsFileName, "<start><files><file name=\"Ed\"><path>ed.exe</path></file></files>"
                               "<panel><title>Running</title></panel></start>");
    settings_.reset(TApplicationSettings::Create(nullptr));
    settings_->LoadFromFile(SettingsFileName, kSettingsRootName);
  }
  // SettingsFileName is global, so it is emptied to keep this test's path out of the next one.
  void TearDown() override {
    settings_.reset();
    SettingsFileName.clear();
    RemoveTestFolder(folder_);
  }
  // Captions in list order, so that a comparison checks the order as well as the content.
  std::vector<std::wstring> ItemCaptions() const {
    std::vector<std::wstring> captions;
    for (TStartItem* item : settings_->Items->Items()) captions.push_back(item->Caption());
    return captions;
  }

  std::wstring folder_;
  TObjectPtr<TApplicationSettings> settings_;
};

TEST_F(SettingsFilesTest, ABackupIsWrittenAlsoForReadOnlyOrRefusedSettings) {
  TMessageBoxRecorder boxes;
  // Either flag could hold back an ordinary save; the backup has to be written with both set.
  settings_->ReadOnly = true;
  settings_->LoadRefused = true;
  std::wstring backup = NumberedBackupFileName(SettingsFileName);
  EXPECT_EQ(backup, folder_ + L"OrbiskBackup1.xml");
  ASSERT_TRUE(BackupSettingsFile(settings_.get(), backup));
  std::string text = ReadAll(backup);
  EXPECT_NE(text.find("<file name=\"Ed\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<title>Running</title>"), std::string::npos) << text;
  EXPECT_TRUE(boxes.Calls().empty());
  // The backup just written takes number 1, so the next proposal is 2.
  EXPECT_EQ(NumberedBackupFileName(SettingsFileName), folder_ + L"OrbiskBackup2.xml");
}

TEST_F(SettingsFilesTest, AFailedBackupShowsTheSaveError) {
  TMessageBoxRecorder boxes(IDCANCEL);
  // A file has the name that the backup path uses as a folder, so the file cannot be created
  // there.
  WriteAll(folder_ + L"blocker", "a file where a folder should be");
  EXPECT_FALSE(BackupSettingsFile(settings_.get(), folder_ + L"blocker\\Backup.xml"));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error saving settings");
}

TEST_F(SettingsFilesTest, ARestoreReplacesItemsAndSectionsButKeepsTheFlags) {
  TMessageBoxRecorder boxes;
  std::wstring backup = folder_ + L"Backup.xml";
  WriteAll(backup, "<start><files><file name=\"Pad\"><path>pad.exe</path></file>"
                   "<file name=\"Calc\"><path>calc.exe</path></file></files>"
                   "<panel><title>Restored</title></panel></start>");
  settings_->ReadOnly = true;
  ASSERT_TRUE(RestoreSettingsFile(settings_.get(), backup));
  // Ed is gone: the restored items replace the list and are not added to it.
  EXPECT_EQ(ItemCaptions(), (std::vector<std::wstring>{L"Pad", L"Calc"}));
  EXPECT_EQ(settings_->Panel->Title, L"Restored");
  // ReadOnly belongs to the running program's state and survives the restore, although items and
  // title are replaced.
  EXPECT_TRUE(settings_->ReadOnly);
  EXPECT_FALSE(settings_->LoadRefused);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(SettingsFilesTest, ARestoreOfADamagedFileShowsItsErrorAndChangesNothing) {
  struct Case {
    const char* Name;
    const char* Text;  // nullptr: no such file
  } cases[] = {
      {"syntax error", "<start><files><file name=\"Pad\"><path>pad.exe</path></files></start>"},
      {"missing file", nullptr},
  };
  // Kept to show that a failed restore leaves the settings file on disk alone, not just the object
  // in memory.
  std::string mainFile = ReadAll(SettingsFileName);
  for (const Case& c : cases) {
    TMessageBoxRecorder boxes;
    std::wstring backup = folder_ + L"Damaged.xml";
    // Both cases use the same name, so the file of the first must go before the second can test a
    // missing one.
    DeleteFileW(backup.c_str());
    if (c.Text) WriteAll(backup, c.Text);
    EXPECT_FALSE(RestoreSettingsFile(settings_.get(), backup)) << c.Name;
    ASSERT_EQ(boxes.Calls().size(), 1u) << c.Name;
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the caption.
    EXPECT_EQ(boxes.Calls()[0].Caption.rfind(L"Error loading settings", 0), 0u) << c.Name;
    EXPECT_EQ(boxes.Calls()[0].Flags & MB_TYPEMASK, static_cast<UINT>(MB_OK)) << c.Name;
    // In the first case Pad is complete up to its missing end tag, yet it must not appear in the
    // list.
    EXPECT_EQ(ItemCaptions(), (std::vector<std::wstring>{L"Ed"})) << c.Name;
    EXPECT_EQ(settings_->Panel->Title, L"Running") << c.Name;
    EXPECT_FALSE(settings_->LoadRefused) << c.Name;
    EXPECT_EQ(ReadAll(SettingsFileName), mainFile) << c.Name;
  }
}

TEST(SettingsBackup, ProposesTheFirstFreeNumber) {
  std::wstring folder = MakeTestFolder(L"SettingsBackup");
  EXPECT_EQ(NumberedBackupFileName(folder + L"Settings.xml"), folder + L"SettingsBackup1.xml");
  WriteAll(folder + L"SettingsBackup1.xml", "<start/>");
  EXPECT_EQ(NumberedBackupFileName(folder + L"Settings.xml"), folder + L"SettingsBackup2.xml");
  WriteAll(folder + L"SettingsBackup3.xml", "<start/>");
  // Numbers 1 and 3 are taken; the gap at 2 is used instead of counting on from the highest.
  EXPECT_EQ(NumberedBackupFileName(folder + L"Settings.xml"), folder + L"SettingsBackup2.xml");
  RemoveTestFolder(folder);
}

TEST(AutorunFile, LinesForTheProgramBelowTheRoot) {
  using Lines = std::vector<std::wstring>;
  // The root is cut from the front of the program's path, with or without its closing backslash. A
  // program on another drive, or an empty root, keeps the full path. The last argument decides on
  // the ACTION line.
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
  // The old content is longer than the new, so any part not cut off would show up in the
  // comparison.
  WriteAll(folder + L"autorun.inf", std::string(500, 'x'));
  WriteAutorunFile(folder + L"Tools\\Orbisk.exe", folder, true);
  EXPECT_EQ(ReadAll(folder + L"autorun.inf"),
            "[autorun]\r\nOPEN=Tools\\Orbisk.exe\r\nICON=Tools\\Orbisk.exe\r\nACTION = Usb-Menu\r\n");
  // The folder is not created on the way; a write into a missing one throws.
  EXPECT_ANY_THROW(WriteAutorunFile(folder + L"Orbisk.exe", folder + L"missing\\", false));
  RemoveTestFolder(folder);
}

}  // namespace
