#include "orbisk/app/start_file_execution.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "orbisk/app/start_environment.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/test_files.h"
#include "tray_test_support.h"
#include "vcl/message_box.h"

namespace {

TObjectPtr<TStartFile> MakeFile(const std::wstring& path) {
  TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L"item"));
  file->SetPath(path);
  return file;
}

// The text of a file the probe wrote, once it ends with its line break.
std::string WaitForLine(const std::wstring& path) {
  // The batch file runs on its own after the start, so its output is polled: 300 tries with 50 ms
  // between them wait about 15 seconds.
  for (int i = 0; i < 300; ++i) {
    std::string text = ReadAll(path);
    // A file without its final line break may still be half written and is read again. The size
    // test comes first because size() - 2 would wrap around on a shorter text.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) return text.substr(0, text.size() - 2);
    Sleep(50);
  }
  return "<not written>";
}

// Gives each test a fresh folder with a copy of the batch file, ORB_BASE set to abc and ORB_X
// absent. ORB_X is what the items' own environment lines set, so finding it absent afterwards
// shows that the change was taken back.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: the settings tests running beside these use C:\t.
    RemoveTestFolder(kBase);
    // CreateDirectoryW fails on an existing folder, so leftovers of an aborted run have to be
    // removed first. A failed ASSERT here skips the test body, but TearDown still runs.
    ASSERT_TRUE(CreateDirectoryW(L"C:\\probe", nullptr));
    // The empty wide literal in front turns the joined narrow literals into one wide string.
    ASSERT_TRUE(CopyFileW(L"" TEST_SOURCE_DIR "/probe.bat", L"C:\\probe\\probe.bat", FALSE));
    SetEnvironmentVariableW(L"ORB_BASE", L"abc");
    SetEnvironmentVariableW(L"ORB_X", nullptr);
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"ORB_BASE", nullptr);
    RemoveTestFolder(kBase);
  }
  static constexpr wchar_t kBase[] = L"C:\\probe\\";
};

TEST_F(ProbeTest, StartsTheProgramWithItsParametersAndEnvironment) {
  TObjectPtr<TStartFile> file = MakeFile(L"probe.bat");
  file->Parameters = L"%PDRIVE%\\data";
  file->Environment->Add(L"ORB_X=[%ORB_BASE%]");
  TDateTime before = Now();
  EXPECT_TRUE(file->Execute(kBase));
  EXPECT_EQ(WaitForLine(L"C:\\probe\\arg.txt"), "C:\\data");
  EXPECT_EQ(WaitForLine(L"C:\\probe\\env.txt"), "[abc]");
  // The started program has its own copy of the environment, so this process can drop ORB_X while
  // the batch file still sees it.
  EXPECT_EQ(GetProcessVariable(L"ORB_X"), std::nullopt);
  EXPECT_EQ(file->RunCount, 1);
  // The exact start time isn't known, so it is bracketed by the clock readings before and after.
  EXPECT_GE(file->RunDate.Value, before.Value);
  EXPECT_LE(file->RunDate.Value, Now().Value);
}

TEST_F(ProbeTest, AFailedStartIsReportedAndStillCounted) {
  TMessageBoxRecorder boxes;
  TObjectPtr<TStartFile> file = MakeFile(L"missing.exe");
  EXPECT_FALSE(ExecuteOrReport(file.get(), kBase, nullptr));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Text, L"C:\\probe\\missing.exe could not be executed.");
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error executing file");
  // The mask leaves the icon bits alone, so the choice of buttons doesn't matter here.
  EXPECT_EQ(boxes.Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(file->RunCount, 1);

  // A start that works shows nothing.
  TShellRecorder shell;
  // With the recorder in place of the shell even missing.exe counts as started, and the box count
  // stays at the one from the failure above.
  EXPECT_TRUE(ExecuteOrReport(file.get(), kBase, nullptr));
  EXPECT_EQ(boxes.Calls().size(), 1u);
}

TEST_F(ProbeTest, RunAsFailsCleanlyWhereTheSystemRefusesTheLogon) {
  // Wine has no logon start: the real entry point fails.
  TObjectPtr<TStartFile> file = MakeFile(L"probe.bat");
  file->Environment->Add(L"ORB_X=1");
  std::wstring password = L"secret";
  EXPECT_FALSE(file->ExecuteAs(kBase, L"nobody", password));
  // The password is erased from the caller's string even when the logon fails.
  EXPECT_TRUE(password.empty());
  EXPECT_EQ(GetProcessVariable(L"ORB_X"), std::nullopt);
  EXPECT_EQ(file->RunCount, 1);
  // Gives a batch file started by mistake time to write its output before the check that there is
  // none.
  Sleep(200);
  EXPECT_EQ(ReadAll(L"C:\\probe\\arg.txt"), "<missing>");
}

// What the run-as entry point was handed.
struct TLogonCall {
  // EnvironmentX isn't an argument of the call: it is the value ORB_X has in this process while
  // the call runs.
  std::wstring User, Password, Application, CommandLine, Directory, EnvironmentX;
  WORD Show = 0;
} logonCall;

// Takes the place of CreateProcessWithLogonW, records its arguments and reports success without
// starting anything.
BOOL WINAPI FakeLogon(LPCWSTR user, LPCWSTR, LPCWSTR password, DWORD, LPCWSTR application, LPWSTR commandLine, DWORD,
                      LPVOID, LPCWSTR directory, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION process) {
  // The text is copied into strings because the caller wipes its password after the call. The
  // pointers that may be null are replaced by empty text, as a std::wstring can't be built from
  // null; user and password must be given.
  logonCall = {user, password, application ? application : L"", commandLine ? commandLine : L"",
               directory ? directory : L"", GetProcessVariable(L"ORB_X").value_or(L"<none>"), startup->wShowWindow};
  // Real handles are opened, so the caller can close them like those of a started program.
  process->hProcess = OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId());
  process->hThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
  return TRUE;
}

TEST(StartFileRunAs, HandsTheAccountThePathAndBothParameters) {
  TCreateProcessWithLogonW previous = SetRunAsEntry(&FakeLogon);
  TObjectPtr<TStartFile> file = MakeFile(L"Tools\\app.exe");
  file->Parameters = L"one %pdrive%\\two";
  file->WindowState = 1;
  file->Environment->Add(L"ORB_X=during");
  std::wstring password = L"secret";
  // Taken before the call, so that the memory itself can be checked once the string is empty.
  const wchar_t* callerBuffer = password.data();
  EXPECT_TRUE(file->ExecuteAs(L"E:\\data\\", L"bob", password));
  // The entry point is shared by the process, so the previous one goes back before the checks,
  // where a failed ASSERT would leave the test early.
  SetRunAsEntry(previous);

  EXPECT_EQ(logonCall.User, L"bob");
  EXPECT_EQ(logonCall.Password, L"secret");
  EXPECT_EQ(logonCall.Application, L"E:\\data\\Tools\\app.exe");
  EXPECT_EQ(logonCall.CommandLine, L"\"E:\\data\\Tools\\app.exe\" one E:\\two");
  EXPECT_EQ(logonCall.Directory, L"E:\\data\\Tools");
  EXPECT_EQ(logonCall.Show, SW_SHOWMINIMIZED);
  EXPECT_EQ(logonCall.EnvironmentX, L"during");
  EXPECT_EQ(GetProcessVariable(L"ORB_X"), std::nullopt);
  EXPECT_EQ(file->RunCount, 1);
  // The started program sees its quoted path first, then both parameters.
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(logonCall.CommandLine.c_str(), &count);
  // Stops the test before args is read past its end if the line splits differently.
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(args[0], L"E:\\data\\Tools\\app.exe");
  EXPECT_STREQ(args[1], L"one");
  EXPECT_STREQ(args[2], L"E:\\two");
  // CommandLineToArgvW returns one block for the array and its strings, so a single LocalFree
  // releases both.
  LocalFree(args);
  // The password is gone from the caller's string.
  EXPECT_TRUE(password.empty());
  // Covers the six characters of the password: emptying the string alone needn't overwrite the
  // ones after the first.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(callerBuffer[i], L'\0') << i;
  EXPECT_EQ(RunAsCommandLine(L"C:\\a b\\x.exe", L""), L"\"C:\\a b\\x.exe\"");
}

TEST(StartFilePaths, ParametersAndWorkingFolder) {
  struct Case {
    std::wstring path, parameters, directory, expectParameters, expectDirectory;
  } cases[] = {
      {L"C:\\Tools\\x.exe", L"", L"", L"", L"C:\\Tools"},
      {L"C:\\x.exe", L"", L"", L"", L"C:\\"},
      {L"Tools\\x.exe", L"data", L"", L"data", L"E:\\data\\Tools"},
      {L"x.exe", L"%pdrive%\\in %PDRIVE%\\out", L"%pdrive%\\work", L"E:\\in E:\\out", L"E:\\work"},
      {L"x.exe", L"", L"work", L"", L"E:\\data\\work"},
      {L"x.exe", L"", L"..\\up", L"", L"E:\\up"},
      {L"\\\\srv\\share\\x.exe", L"", L"", L"", L"\\\\srv\\share"},
  };
  for (const Case& c : cases) {
    TObjectPtr<TStartFile> file = MakeFile(c.path);
    file->Parameters = c.parameters;
    file->Directory = c.directory;
    EXPECT_EQ(file->GetParameters(L"E:\\data\\"), c.expectParameters) << c.path.c_str();
    EXPECT_EQ(file->GetWorkingDirectory(L"E:\\data\\"), c.expectDirectory) << c.path.c_str();
  }
}

TEST(StartFileShell, HandsTheShellPathParametersFolderAndShowCommand) {
  TShellRecorder shell;
  TObjectPtr<TStartFile> file = MakeFile(L"%pdrive%\\Tools\\x.exe");
  file->Parameters = L"-v";
  // States 0, 1 and 2 mean normal, minimized and maximized; 7 stands for an unknown value, which
  // falls back to normal.
  for (uint8_t state : {0, 1, 2, 7}) {
    file->WindowState = state;
    EXPECT_TRUE(file->Execute(L"E:\\data\\"));
  }
  ASSERT_EQ(shell.Calls.size(), 4u);
  EXPECT_EQ(shell.Calls[0].File, L"E:\\Tools\\x.exe");
  EXPECT_EQ(shell.Calls[0].Parameters, L"-v");
  EXPECT_EQ(shell.Calls[0].Directory, L"E:\\Tools");
  EXPECT_EQ(shell.Calls[0].Show, SW_SHOWNORMAL);
  EXPECT_EQ(shell.Calls[1].Show, SW_SHOWMINIMIZED);
  EXPECT_EQ(shell.Calls[2].Show, SW_SHOWMAXIMIZED);
  EXPECT_EQ(shell.Calls[3].Show, SW_SHOWNORMAL);
  EXPECT_EQ(file->RunCount, 4);
}

TEST(StartFileShell, RefusedRaisedAndEmptyStarts) {
  TShellRecorder shell;
  TObjectPtr<TStartFile> file = MakeFile(L"x.exe");
  file->Environment->Add(L"ORB_X=1");

  shell.Answer = 32;  // the shell's failures are 32 and below
  EXPECT_FALSE(file->Execute(L"E:\\"));
  EXPECT_EQ(file->RunCount, 1);

  // During runs inside the faked shell call. The exception must reach the caller, yet ORB_X has to
  // be restored and the attempt counted, which makes the run count 2.
  shell.During = [] { throw std::runtime_error("shell broke"); };
  EXPECT_THROW(file->Execute(L"E:\\"), std::runtime_error);
  EXPECT_EQ(GetProcessVariable(L"ORB_X"), std::nullopt);
  EXPECT_EQ(file->RunCount, 2);

  // An item without a path fails before the shell is asked, so neither its run count nor its date
  // changes.
  TObjectPtr<TStartFile> empty = MakeFile(L"");
  EXPECT_FALSE(empty->Execute(L"E:\\"));
  EXPECT_EQ(empty->RunCount, 0);
  EXPECT_EQ(empty->RunDate.Value, 0);
  // The refused and the raising start each reached the shell; the empty item added no call.
  EXPECT_EQ(shell.Calls.size(), 2u);
}

TEST(StartFileAutorun, OccasionsAndGroups) {
  // Rows: Autorun 0..3; columns: program start, program exit, run the group.
  const bool table[4][3] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (uint8_t autorun = 0; autorun < 4; ++autorun) {
    for (uint8_t occasion = 0; occasion < 3; ++occasion) {
      // The casts make the message show numbers, as a uint8_t would be printed as a character.
      EXPECT_EQ(AutorunIncludes(autorun, occasion), table[autorun][occasion]) << int(autorun) << "/" << int(occasion);
    }
  }

  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  auto addFile = [](TStartFolder* folder, const wchar_t* path, uint8_t autorun) {
    TStartFile* file = TStartFile::Create(folder, path);
    file->SetPath(path);
    file->Autorun = autorun;
    folder->Add(file);
  };
  addFile(root.get(), L"a.exe", kAutorunNever);
  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"group");
  root->Add(group);
  addFile(group, L"b.exe", kAutorunOnExit);
  // A separator between two files checks that a run passes over entries that can't be started.
  group->Add(TStartSeparator::Create(group, L""));
  addFile(group, L"c.exe", kAutorunOnStartup);
  addFile(root.get(), L"d.exe", kAutorunOnStartupAndExit);

  // Expected starts follow the tree from top to bottom, with a group's files at the place of the
  // group. On program start a.exe and b.exe are left out, so c.exe inside the group comes before
  // d.exe.
  struct Case {
    uint8_t occasion;
    std::vector<std::wstring> started;
  } cases[] = {
      {kOccasionProgramStart, {L"E:\\c.exe", L"E:\\d.exe"}},
      {kOccasionProgramExit, {L"E:\\b.exe", L"E:\\d.exe"}},
      {kOccasionRunGroup, {L"E:\\a.exe", L"E:\\b.exe", L"E:\\c.exe", L"E:\\d.exe"}},
  };
  for (const Case& c : cases) {
    // A new recorder for each occasion keeps the starts of the previous one out of the list.
    TShellRecorder shell;
    root->AutoRun(L"E:\\", c.occasion);
    EXPECT_EQ(shell.Files(), c.started) << int(c.occasion);
  }
}

TEST(StartFileShell, OpensTheFolderOfTheItem) {
  TShellRecorder shell;
  MakeFile(L"Tools\\x.exe")->OpenFolder(L"E:\\data\\");
  // An item without a path has no folder to open, so the call count stays at one.
  MakeFile(L"")->OpenFolder(L"E:\\data\\");
  ASSERT_EQ(shell.Calls.size(), 1u);
  EXPECT_EQ(shell.Calls[0].File, L"E:\\data\\Tools");
  EXPECT_EQ(shell.Calls[0].Parameters, L"");
  EXPECT_EQ(shell.Calls[0].Show, SW_SHOWNORMAL);
}

TEST(StartFileWebsites, OnlyWebAddressesAreOpened) {
  struct Case {
    std::wstring website;
    bool opened;
    std::wstring url;
  } cases[] = {
      {L"www.example.com", true, L"http://www.example.com"},
      {L"  www.example.com/a ", true, L"http://www.example.com/a"},
      {L"https://example.com/x?y=1", true, L"https://example.com/x?y=1"},
      {L"HTTP://EXAMPLE.COM", true, L"HTTP://EXAMPLE.COM"},
      {L"ftp://files.example.com/", true, L"ftp://files.example.com/"},
      {L"example.com/?next=http://other", true, L"http://example.com/?next=http://other"},
      {L"file:///C:/Windows/notepad.exe", false, L""},
      {L"FILE://server/share/x.exe", false, L""},
      {L"shell://x", false, L""},
      {L"", false, L""},
      {L"   ", false, L""},
  };
  for (const Case& c : cases) {
    // The old text shows that a refused address also empties the result.
    std::wstring url = L"stale";
    EXPECT_EQ(WebsiteUrl(c.website, url), c.opened) << c.website.c_str();
    EXPECT_EQ(url, c.url) << c.website.c_str();
  }

  TMessageBoxRecorder boxes;
  TShellRecorder shell;
  EXPECT_TRUE(OpenWebsite(L"www.example.com", nullptr));
  EXPECT_FALSE(OpenWebsite(L"file:///C:/Windows/notepad.exe", nullptr));
  EXPECT_FALSE(OpenWebsite(L"", nullptr));
  ASSERT_EQ(shell.Calls.size(), 1u);
  EXPECT_EQ(shell.Calls[0].File, L"http://www.example.com");
  EXPECT_EQ(shell.Calls[0].Show, SW_SHOWNORMAL);
  ASSERT_EQ(boxes.Calls().size(), 1u);  // the refused address; the empty one says nothing
  EXPECT_NE(boxes.Calls()[0].Text.find(L"file:///C:/Windows/notepad.exe"), std::wstring::npos);
}

// Item value 0 takes the general setting, where 0, 1 and 2 mean nothing, close the panel and end
// the program. The item's own values are one higher, so item 1 with general 2 does nothing and
// item 3 ends the program. Unknown values on either side do nothing.
TEST(StartFileActions, ItemActionOrTheGeneralSetting) {
  struct Case {
    int32_t item, general;
    TExecutionAction effective;
  } cases[] = {
      {0, 0, eaNothing}, {0, 1, eaClosePanel}, {0, 2, eaEndProgram}, {1, 2, eaNothing},
      {2, 0, eaClosePanel}, {3, 0, eaEndProgram}, {4, 0, eaNothing}, {0, 7, eaNothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectiveExecutionAction(c.item, c.general), c.effective) << c.item << "/" << c.general;
  }
  // The inserted text isn't searched for placeholders again, so a %s within a file name survives.
  EXPECT_EQ(FormatWithText(L"%s could not be executed.", L"C:\\100%s.exe"), L"C:\\100%s.exe could not be executed.");
  EXPECT_EQ(FormatWithText(L"no place", L"x"), L"no place");
}

}  // namespace
