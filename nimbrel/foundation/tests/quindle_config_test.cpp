/*
 * Checks the settings file mount.ini through its whole life: defaults, loading, saving, failed
 * saves and damaged content. Most tests write a file or change fields in a folder of their own,
 * save, and then build another configuration on the same folder to see what was stored. Saving
 * goes through a temporary file that replaces the old one, and content that was not fully read is
 * copied to a backup first. The last tests cover the one process-wide object and the folder it
 * uses.
 */
#include "foundation/quindle_config.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "foundation/file_replace.h"
#include "foundation/program_folder.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::FixturePath;
using Testing::PathExists;
using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::WriteWholeFile;

// Drops the backslash that a drive root ends with, so the result compares equal to folder paths
// written without one. An empty result, as after a failed call, is left alone.
std::wstring CurrentDirectory() {
  wchar_t buffer[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  std::wstring path(buffer, length);
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

TEST(QuindleConfig, WithoutAFileEveryKeyHasItsDefaultAndNothingIsWritten) {
  TestFolder folder(L"config_defaults");
  QuindleConfig config(folder.Path());
  struct Case {
    const char *key, *value;
  } cases[] = {
      {"port", "80"},
      {"wasRunning", "0"},
      {"bootOnTray", "0"},
      {"singleInstance", "1"},
      {"canRootAccess", "1"},
      {"useHostName", "0"},
      {"getPublicIP", "1"},
      {"HostName", ""},
      {"preferredLancardAddress", ""},
      {"useVersionCheck", "1"},
      {"writeLog", "1"},
      {"skinDevelopersMode", "0"},
      {"showHiddenFiles", "0"},
      {"totalUploadSpeedLimit", "-1"},
      {"totalDownloadSpeedLimit", "-1"},
      {"useDownloadConnectionLimit", "0"},
      {"downloadConnectionLimit", "0"},
      {"usePerIPDownloadConnectionLimit", "0"},
      {"perIPdownloadConnectionLimit", "0"},
      {"defaultUrlCodepage", "949"},
      {"defaultSkin", ""},
      {"uiLanguageFile", ""},
      {"lastAddMountDirectory", "C:\\"},
      {"perIPConnectionLimit", "32"},
  };
  for (const Case& c : cases) {
    // A value no key has by default, so a GetItem that returned true without writing would be
    // noticed.
    std::string value = "unset";
    EXPECT_TRUE(config.GetItem(c.key, value)) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  for (const char* list : {"mounts", "ipFilterTable", "users", "authorities"}) {
    // The old element has to vanish: an empty list must clear the vector and not merely add
    // nothing.
    std::vector<std::string> values = {"unset"};
    EXPECT_TRUE(config.GetContainerValues(list, values)) << list;
    EXPECT_TRUE(values.empty()) << list;
  }
  EXPECT_FALSE(PathExists(config.GetFilePath()));
  // Building the configuration has made its folder the current directory.
  EXPECT_EQ(CurrentDirectory(), folder.Path());
}

TEST(QuindleConfig, LoadsLfFilesWithoutSignatureAndSavesTheGoldenForm) {
  TestFolder folder(L"config_round_trip");
  WriteWholeFile(folder.File(L"mount.ini"), ReadWholeFile(FixturePath(L"mount_lf_no_bom.ini")));
  QuindleConfig config(folder.Path());
  EXPECT_EQ(config.port, 8080);
  // Only the first equals sign separates key and value, so the value itself may contain one.
  EXPECT_EQ(config.HostName, "a=b");
  EXPECT_EQ(config.mounts, (std::vector<std::string>{"C%3a%5cshare|1", "D%3a%5cmusic%20box|0"}));
  EXPECT_EQ(config.ipFilterTable, (std::vector<std::string>{"127.0.0.*:allow", "*:ban"}));
  EXPECT_FALSE(config.writeLog);
  EXPECT_TRUE(config.singleInstance);

  ASSERT_TRUE(config.Save());
  std::string golden = ReadWholeFile(FixturePath(L"mount_golden.ini"));
  EXPECT_EQ(ReadWholeFile(config.GetFilePath()), golden);
  // After a successful save the temporary file has taken the place of the real one and no longer
  // exists.
  EXPECT_FALSE(PathExists(TemporaryPathFor(config.GetFilePath())));

  // The saved form loads back to the same state and saves to the same bytes.
  QuindleConfig reloaded(folder.Path());
  EXPECT_EQ(reloaded.mounts, config.mounts);
  // Loading the saved form and saving it again must change no byte; otherwise the file would drift
  // with each run.
  ASSERT_TRUE(reloaded.Save());
  EXPECT_EQ(ReadWholeFile(reloaded.GetFilePath()), golden);
}

TEST(QuindleConfig, AnEmptyConfigurationSavesTheSignatureAndTwentyNineScalarLines) {
  TestFolder folder(L"config_empty_save");
  QuindleConfig config(folder.Path());
  // One list entry, to show that list lines come after the scalar ones.
  config.users = {".anonymous|"};
  ASSERT_TRUE(config.Save());
  std::string saved = ReadWholeFile(config.GetFilePath());
  ASSERT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  size_t lines = 0;
  // Steps over the two bytes of each line end found, so every CR LF is counted once.
  for (size_t at = saved.find("\r\n"); at != std::string::npos; at = saved.find("\r\n", at + 2)) ++lines;
  // 29 scalar lines and one users line; the signature has no line of its own.
  EXPECT_EQ(lines, 30u);
  EXPECT_NE(saved.find("\r\nlastAddMountDirectory=C:\\\r\n"), std::string::npos);
  // "users+=" has 7 bytes, ".anonymous|" 11 and the line end 2, together the last 20 bytes of the
  // file.
  EXPECT_EQ(saved.substr(saved.size() - 20), "users+=.anonymous|\r\n");
}

TEST(QuindleConfig, ACrashBetweenWriteAndReplaceLeavesTheOldFile) {
  TestFolder folder(L"config_crash");
  std::wstring path = folder.File(L"mount.ini");
  WriteWholeFile(path, "\xEF\xBB\xBFport=8080\r\nmounts+=old\r\n");
  std::string before = ReadWholeFile(path);
  {
    // The block ends this object without a save, because saving at exit is off unless it is asked
    // for. The new values therefore exist only in the temporary file.
    QuindleConfig config(folder.Path());
    config.port = 9090;
    config.mounts = {"new"};
    // The save's first step only: the process ends before the replace.
    ASSERT_TRUE(WriteTemporaryFile(path, ConfigFileBytes(config)));
  }
  EXPECT_EQ(ReadWholeFile(path), before);
  QuindleConfig afterCrash(folder.Path());
  // The load reads mount.ini alone and takes nothing from the temporary file left beside it.
  EXPECT_EQ(afterCrash.port, 8080);
  EXPECT_EQ(afterCrash.mounts, (std::vector<std::string>{"old"}));

  // The stale temporary file does not hinder the next save.
  afterCrash.port = 7070;
  ASSERT_TRUE(afterCrash.Save());
  EXPECT_EQ(QuindleConfig(folder.Path()).port, 7070);
  EXPECT_FALSE(PathExists(TemporaryPathFor(path)));
}

TEST(QuindleConfig, AFailedSaveReportsItAndKeepsTheOldFile) {
  TestFolder folder(L"config_failed_save");
  // The folder does not exist, so the save fails at its first step, with no file to write into.
  QuindleConfig config(folder.File(L"no such folder"));
  EXPECT_FALSE(config.Save());
  EXPECT_FALSE(PathExists(config.GetFilePath()));

  // A locked file cannot be replaced; the old content stays.
  QuindleConfig locked(folder.Path());
  ASSERT_TRUE(locked.Save());
  std::string before = ReadWholeFile(locked.GetFilePath());
  // Sharing is limited to reading, so while this handle is open the file can be neither written
  // nor replaced by others.
  HANDLE holder = CreateFileW(locked.GetFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  locked.port = 1234;
  EXPECT_FALSE(locked.Save());
  // The lock is dropped only after the failed save; closed earlier, it would let the save succeed.
  CloseHandle(holder);
  EXPECT_EQ(ReadWholeFile(locked.GetFilePath()), before);
  // A failed save also removes its temporary file.
  EXPECT_FALSE(PathExists(TemporaryPathFor(locked.GetFilePath())));
}

TEST(QuindleConfig, OnlyTheOwningInstanceSavesAtExit) {
  TestFolder folder(L"config_owner");
  {
    // Without SetSaveOnExit the destructor writes nothing, so a second instance cannot overwrite
    // the owner's settings with its own.
    QuindleConfig secondInstance(folder.Path());
    secondInstance.port = 1111;
  }
  EXPECT_FALSE(PathExists(folder.File(L"mount.ini")));
  {
    QuindleConfig owner(folder.Path());
    owner.SetSaveOnExit(true);
    owner.port = 2222;
  }
  // Save was never called: the port reached the disk when the owner was destroyed at the end of
  // the block.
  EXPECT_EQ(QuindleConfig(folder.Path()).port, 2222);
}

TEST(QuindleConfig, SaveMakesTheFolderTheCurrentDirectoryAgain) {
  TestFolder folder(L"config_current_directory");
  QuindleConfig config(folder.Path());
  // Moves away from the folder first; otherwise the check below would pass on what the constructor
  // did.
  SetCurrentDirectoryW(L"C:\\");
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(CurrentDirectory(), folder.Path());
}

TEST(QuindleConfig, ValuesWithLineBreaksNeverBecomeLines) {
  TestFolder folder(L"config_line_breaks");
  QuindleConfig config(folder.Path());
  // SetItem refuses a line break, but the fields are public and can be set around it, so Save has
  // to guard them as well.
  EXPECT_FALSE(config.SetItem("HostName", "host\r\nport=1"));
  config.defaultSkin = "skin\nwasRunning=1";
  // The second element would otherwise be read back as a users entry. It is left out as a whole,
  // while "a|1" before it is kept.
  config.mounts = {"a|1", "b\r\nusers+=intruder"};
  ASSERT_TRUE(config.Save());
  QuindleConfig reloaded(folder.Path());
  EXPECT_EQ(reloaded.port, 80);
  EXPECT_FALSE(reloaded.wasRunning);
  // The scalar with a line break loads as its default; not even the part before the break
  // survives.
  EXPECT_EQ(reloaded.defaultSkin, "");
  EXPECT_EQ(reloaded.mounts, (std::vector<std::string>{"a|1"}));
  EXPECT_TRUE(reloaded.users.empty());
}

// A file that is not read whole is never saved over unread: the first save
// copies its bytes to mount.ini.bak, and the report names what was refused.
TEST(QuindleConfig, AFileNotReadWholeIsCopiedBeforeItIsFirstSavedOver) {
  struct Case {
    const wchar_t* fixture;
    const char* reported;
    // The default in each row, since none of these files yields a usable port.
    uint16_t port;
  } cases[] = {
      {L"unread\\garbage.ini", "mount.ini line 1: no key and \"=\"", 80},
      {L"unread\\empty.ini", "mount.ini has no signature", 80},
      {L"unread\\utf16.ini", "mount.ini is UTF-16 text: not read", 80},
      {L"unread\\port70000.ini", "mount.ini line 1: value refused", 80},
  };
  for (const Case& c : cases) {
    TestFolder folder(L"config_unread");
    const std::string original = ReadWholeFile(FixturePath(c.fixture));
    WriteWholeFile(folder.File(L"mount.ini"), original);
    QuindleConfig config(folder.Path());
    EXPECT_EQ(config.port, c.port) << c.reported;
    const std::vector<std::string>& report = config.GetLoadReport();
    // Searched for and not compared as a whole, because a load may report further lines.
    EXPECT_NE(std::find(report.begin(), report.end(), c.reported), report.end()) << c.reported;
    // Loading alone makes no copy; the first save does, just before the original would be lost.
    EXPECT_FALSE(PathExists(config.GetBackupPath()));
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadWholeFile(config.GetBackupPath()), original) << c.reported;

    // The saved file reads whole: later saves keep the copy as it is.
    QuindleConfig reloaded(folder.Path());
    EXPECT_TRUE(reloaded.GetLoadReport().empty()) << c.reported;
    reloaded.port = 8081;
    ASSERT_TRUE(reloaded.Save());
    // Had the second save copied again, the backup would now hold the already replaced content and
    // the original would be gone.
    EXPECT_EQ(ReadWholeFile(config.GetBackupPath()), original) << c.reported;
  }
}

TEST(QuindleConfig, WhatALoadReportsLineByLine) {
  const std::string bom = "\xEF\xBB\xBF";
  // One refused line does not stop the load: after "wasRunning=yes" the port below it is still
  // read. A missing signature is reported, yet the values count. A last line without a line end is
  // not read, since "C%3a%5csha" may be half of a longer path. With CR alone as line end nothing
  // is read and the port stays 80.
  struct Case {
    std::string bytes;
    std::vector<std::string> report;
    uint16_t port;
  } cases[] = {
      {bom + "port=8080\r\nmounts+=a\r\n", {}, 8080},
      {bom, {}, 80},
      {bom + "port=8080\n\r\n\r\n", {}, 8080},
      {"port=8080\r\n", {"mount.ini has no signature"}, 8080},
      {bom + "port=8080\r\nmounts+=C%3a%5csha", {"mount.ini line 2: cut (no line end), not read"}, 8080},
      {bom + "port=8080\rwasRunning=1\r", {"mount.ini has line ends of CR alone: not read"}, 80},
      {bom + "port=0\r\n", {"mount.ini line 1: value refused"}, 80},
      {bom + "port=8080x\r\n", {"mount.ini line 1: value refused"}, 80},
      {bom + "port=+80\r\n", {"mount.ini line 1: value refused"}, 80},
      {bom + "port=8080\r\nfutureSetting=1\r\nmounts=x\r\n",
       {"mount.ini line 2: unknown key", "mount.ini line 3: key used in the other form"},
       8080},
      {bom + "wasRunning=yes\r\nport=8080\r\n", {"mount.ini line 1: value refused"}, 8080},
  };
  for (const Case& c : cases) {
    TestFolder folder(L"config_report");
    WriteWholeFile(folder.File(L"mount.ini"), c.bytes);
    QuindleConfig config(folder.Path());
    EXPECT_EQ(config.GetLoadReport(), c.report) << c.bytes;
    EXPECT_EQ(config.port, c.port) << c.bytes;
    ASSERT_TRUE(config.Save());
    // The backup appears exactly when the load had something to report, so a file read in full is
    // saved over without a copy.
    EXPECT_EQ(PathExists(config.GetBackupPath()), !c.report.empty()) << c.bytes;
  }
}

// Taken while the test program's statics are built, before its entry runs.
QuindleConfig* const g_configBeforeEntry = &GetConfig();

TEST(QuindleConfig, TheProcessConfigurationLivesInTheProgramFolder) {
  // The one object, built before the entry, is the one every thread sees.
  EXPECT_EQ(&GetConfig(), g_configBeforeEntry);
  // Kept and put back at the end, because the object is shared by all tests of this process.
  const std::string before = GetConfig().defaultSkin;
  // The join comes before the next read, so the two threads do not race. A separate object per
  // thread would leave the old value in place.
  std::thread([] { GetConfig().defaultSkin = "set on another thread"; }).join();
  EXPECT_EQ(g_configBeforeEntry->defaultSkin, "set on another thread");
  GetConfig().defaultSkin = before;
  EXPECT_EQ(GetConfig().GetFolder(), GetProgramFolder());
  EXPECT_FALSE(GetProgramFolder().empty());
}

// The backslash itself is cut too, so "C:\Nimbrel.exe" gives "C:" and not "C:\". A path without a
// backslash, or with its only one at the front, gives an empty folder.
TEST(ProgramFolder, CutsAtTheLastBackslash) {
  struct Case {
    const wchar_t *path, *folder;
  } cases[] = {
      {L"C:\\Programs\\Nimbrel\\Nimbrel.exe", L"C:\\Programs\\Nimbrel"},
      {L"C:\\Nimbrel.exe", L"C:"},
      {L"\\Nimbrel.exe", L""},
      {L"Nimbrel.exe", L""},
      {L"\\\\server\\share\\Nimbrel.exe", L"\\\\server\\share"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOfProgramPath(c.path), c.folder);
}

}  // namespace
}  // namespace Oxlet
