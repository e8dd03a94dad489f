/*
 * Checks how a program file decides from its last bytes and its command line whether to act as
 * setup package, local or portable program or uninstaller, and what it then does. Plain values go
 * to the free functions; the fixture's tests write small program files and run a
 * TWatchedInstallation on them, which records dialogs and process starts instead of performing
 * them. The uninstall tests also use a RunOnce value under HKEY_LOCAL_MACHINE, so they need write
 * access there and clear it before they begin.
 */
#include "orbisk/library/installations.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/system_utils.h"
#include "vcl/exceptions.h"
#include "vcl/registry.h"

#include "test_files.h"

namespace {

// The trailer has to match in case and in length: seven bytes of a known word, nine bytes that
// begin with one, or eight bytes shifted by one place all give vimPlain, as does no trailer.
TEST(InstallationTrailer, SelectsTheModeByteForByte) {
  struct Case {
    std::string bytes;
    TVelmarInstallationMode mode;
  } cases[] = {
      {"SETUPAPP", vimSetup},  {"LOCALAPP", vimLocal}, {"PORTABLE", vimPortable}, {"localapp", vimPlain},
      {"LOCALAP", vimPlain},   {"XLOCALAP", vimPlain}, {"", vimPlain},            {"PORTABLE!", vimPlain},
      {std::string(8, '\0'), vimPlain},
  };
  for (const Case& c : cases) EXPECT_EQ(TrailerMode(c.bytes), c.mode) << c.bytes;
}

// The action has to stand right after the program name, so "work -uninstall" stays plain. Case
// doesn't matter, but the hyphen does. -uninstall and -remove count only if another argument
// follows, even an empty one; -license needs none and sets LicenseOnly while the mode stays
// vimPlain.
TEST(InstallationCommandLine, RecognisesTheInstallActions) {
  struct Case {
    std::vector<std::wstring> arguments;
    TVelmarInstallationMode mode;
    std::wstring logFile;
    bool licenseOnly;
  } cases[] = {
      {{L"o.exe"}, vimPlain, L"", false},
      {{L"o.exe", L"-UNINSTALL", L"x"}, vimUninstall, L"x", false},
      {{L"o.exe", L"-uninstall", L""}, vimUninstall, L"", false},
      {{L"o.exe", L"-uninstall"}, vimPlain, L"", false},  // needs its log argument
      {{L"o.exe", L"-remove", L"\"C:\\My Tools\\Installation.xml\""}, vimRemove, L"C:\\My Tools\\Installation.xml",
       false},
      {{L"o.exe", L"-Remove", L"C:\\log.xml", L"more"}, vimRemove, L"C:\\log.xml", false},
      {{L"o.exe", L"-remove"}, vimPlain, L"", false},
      {{L"o.exe", L"-license"}, vimPlain, L"", true},
      {{L"o.exe", L"-LICENSE", L"ignored"}, vimPlain, L"", true},
      {{L"o.exe", L"work", L"-uninstall"}, vimPlain, L"", false},
      {{L"o.exe", L"/uninstall", L"x"}, vimPlain, L"", false},
  };
  for (const Case& c : cases) {
    TVelmarInstallationCommand command = ParseInstallationCommand(c.arguments);
    std::wstring line;
    for (const auto& a : c.arguments) line += a + L" ";
    EXPECT_EQ(command.Mode, c.mode) << line;
    EXPECT_EQ(command.LogFile, c.logFile) << line;
    EXPECT_EQ(command.LicenseOnly, c.licenseOnly) << line;
  }
}

// The second argument picks the command interpreter, cmd for true and command.com for false. The
// path is quoted even without blanks, so that del takes it as one name.
TEST(InstallationCommandLine, TheCleanupDeletesExactlyTheQuotedCopy) {
  EXPECT_EQ(UninstallCleanupCommand(L"C:\\users\\u\\Temp\\VelmarUninstall1A2B3C4D.exe", true),
            L"cmd /c del \"C:\\users\\u\\Temp\\VelmarUninstall1A2B3C4D.exe\"");
  EXPECT_EQ(UninstallCleanupCommand(L"C:\\Temp Files\\V.exe", false), L"command.com /c del \"C:\\Temp Files\\V.exe\"");
  EXPECT_EQ(DefaultUninstallLog(L"C:\\Tools\\Orbisk.exe"), L"C:\\Tools\\Installation.xml");
}

// Watches the installation actions instead of showing wizards or starting
// programs.
class TWatchedInstallation : public TVelmarInstallation {
  VCL_CLASS(TWatchedInstallation, TVelmarInstallation)
 public:
  TWatchedInstallation(std::vector<std::wstring> arguments, bool answer)
      : TVelmarInstallation(nullptr, std::move(arguments)), answer_(answer) {}
  bool ShowInstallWizard() override { return Shown("install"); }
  bool ShowUninstallWizard() override { return Shown("uninstall"); }
  bool ShowLicense() override { return Shown("license"); }

  std::vector<std::string> shown;
  std::vector<std::wstring> started;  // file, parameters, folder
  // Begins at a mode that only the -remove case expects, so in the other cases a hook that never
  // ran shows as a mismatch.
  TVelmarInstallationMode modeAtInitialize = vimRemove;

 protected:
  // A base constructor can't reach this override in C++, so the hook has to be called once the
  // object is built, and the mode must be known by then.
  void InitializeProduct() override {
    modeAtInitialize = Mode();
    CompanyName = L"Velmar";
  }
  void ShellStart(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) override {
    started = {file, parameters, folder};
  }

 private:
  bool Shown(const char* what) {
    shown.push_back(what);
    return answer_;
  }
  bool answer_;
};

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTestFolder(L"Installation"); }
  void TearDown() override { RemoveTestFolder(folder_); }
  // A program file of 100 bytes of image followed by Tail.
  std::wstring Program(const std::wstring& subfolder, const std::string& tail) {
    std::wstring dir = folder_ + subfolder;
    // The result is ignored because cases reuse the same subfolder, which then exists already.
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring path = dir + L"\\Orbisk.exe";
    WriteAll(path, std::string(100, 'M') + tail);
    return path;
  }
  // Ends with a path delimiter, as names are appended to it directly.
  std::wstring folder_;
};

// A known trailer is left out of ProgramSize: 108 bytes with "LOCALAPP" give 108 - 8 = 100, while
// "localapp" counts as program and gives 108. With -uninstall or -remove the command line settles
// the mode and both sizes stay 0; -license doesn't, so the file is still read.
TEST_F(InstallationTest, ReadsTheModeFromTheProgramFileUnlessTheCommandLineDecides) {
  struct Case {
    std::string tail;
    std::vector<std::wstring> arguments;  // after the program file
    TVelmarInstallationMode mode;
    int32_t fileSize, programSize;
  } cases[] = {
      {"LOCALAPP", {}, vimLocal, 108, 100},
      {"localapp", {}, vimPlain, 108, 108},
      {"SETUPAPP", {L"-license"}, vimSetup, 108, 100},
      {"PORTABLE", {L"work"}, vimPortable, 108, 100},
      {"", {}, vimPlain, 100, 100},
      {"LOCALAPP", {L"-uninstall", L"x"}, vimUninstall, 0, 0},  // the file is not read
      {"LOCALAPP", {L"-remove", L"\"C:\\a b\\log.xml\""}, vimRemove, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> arguments = {Program(L"Tools", c.tail)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    TObjectPtr<TWatchedInstallation> installation(TWatchedInstallation::Create(arguments, true));
    EXPECT_EQ(installation->Mode(), c.mode) << c.tail;
    EXPECT_EQ(installation->ExeFileSize(), c.fileSize) << c.tail;
    EXPECT_EQ(installation->ProgramSize(), c.programSize) << c.tail;
    EXPECT_EQ(installation->modeAtInitialize, c.mode) << "the product is filled in after the mode is known";
    EXPECT_EQ(installation->CompanyName, L"Velmar");
  }
  TObjectPtr<TWatchedInstallation> removing(
      TWatchedInstallation::Create(std::vector<std::wstring>{L"o.exe", L"-remove", L"\"C:\\a b\\log.xml\""}, true));
  EXPECT_EQ(removing->RemoveLogFile(), L"C:\\a b\\log.xml");

  TObjectPtr<TWatchedInstallation> missing(
      TWatchedInstallation::Create(std::vector<std::wstring>{folder_ + L"missing.exe"}, true));
  EXPECT_EQ(missing->Mode(), vimPlain);
  EXPECT_EQ(missing->ExeFileSize(), 0);
}

// Execute returns true only in the cases that ask for neither an action nor the license. The exit
// code is 1 just for a refused license; an install wizard that returns false still leaves 0.
TEST_F(InstallationTest, ExecuteRunsTheActionOfTheModeAndTellsWhetherTheProgramRuns) {
  struct Case {
    std::string tail;
    std::vector<std::wstring> arguments;
    bool answer;
    bool runs;
    std::vector<std::string> shown;
    int32_t exitCode;
  } cases[] = {
      {"LOCALAPP", {}, true, true, {}, 0},
      {"", {L"settings"}, true, true, {}, 0},
      {"SETUPAPP", {}, false, false, {"install"}, 0},
      {"SETUPAPP", {L"-license"}, true, false, {"install"}, 0},  // a setup package ignores -license
      {"LOCALAPP", {L"-license"}, false, false, {"license"}, 1},
      {"LOCALAPP", {L"-license"}, true, false, {"license"}, 0},
      {"PORTABLE", {L"-remove", L"log.xml"}, true, false, {"uninstall"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> arguments = {Program(L"Tools", c.tail)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    TObjectPtr<TWatchedInstallation> installation(TWatchedInstallation::Create(arguments, c.answer));
    EXPECT_EQ(installation->Execute(), c.runs) << c.tail;
    EXPECT_EQ(installation->shown, c.shown) << c.tail;
    EXPECT_EQ(installation->ExitCode(), c.exitCode) << c.tail;
    EXPECT_TRUE(installation->started.empty());
  }
}

const wchar_t kRunOnceKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::wstring RunOnceValue() {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // A missing key and a missing value give the same marker, which can't be mistaken for a value
  // that is present but empty.
  if (!registry.OpenKeyReadOnly(kRunOnceKey) || !registry.ValueExists(L"Velmar Uninstall")) return L"<none>";
  return registry.ReadString(L"Velmar Uninstall");
}

void DeleteRunOnceValue() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(kRunOnceKey, true)) registry.DeleteValue(L"Velmar Uninstall");
}

// Follows -uninstall through Execute: the program is copied to the temporary folder, the copy is
// started with -remove and the log's path, and a RunOnce command is stored to delete it. Windows
// doesn't let a running program delete its own file, so a copy does the removal. The empty log
// argument selects Installation.xml beside the program.
TEST_F(InstallationTest, StartUninstallRunsANewCopyThatIsDeletedAtTheNextLogon) {
  DeleteRunOnceValue();
  std::wstring program = Program(L"Tools", "LOCALAPP");
  TObjectPtr<TWatchedInstallation> installation(
      TWatchedInstallation::Create(std::vector<std::wstring>{program, L"-uninstall", L""}, true));
  EXPECT_FALSE(installation->Execute());

  const std::wstring copy = installation->UninstallCopy();
  const std::wstring temp = GetTempFolder();
  EXPECT_EQ(copy.rfind(temp, 0), 0u) << copy;  // in the user's temporary folder
  EXPECT_EQ(copy.find(L'\\', temp.size()), std::wstring::npos) << copy;
  EXPECT_EQ(ReadAll(copy), std::string(100, 'M') + "LOCALAPP");  // the whole file, trailer included
  // The log path is expected without quotes, so folder_ must hold no blank. The start folder is
  // the Windows folder, since a folder that is a running process's current one can't be removed.
  EXPECT_EQ(installation->started,
            (std::vector<std::wstring>{copy, L"-remove " + folder_ + L"Tools\\Installation.xml", GetWindowsFolder()}));
  EXPECT_EQ(RunOnceValue(), L"cmd /c del \"" + copy + L"\"");

  // A second start never reuses the first copy's name; a log in a folder
  // with blanks goes in quotes.
  std::wstring spaced = Program(L"My Tools", "LOCALAPP");
  TObjectPtr<TWatchedInstallation> again(
      TWatchedInstallation::Create(std::vector<std::wstring>{spaced, L"-uninstall", L""}, true));
  again->StartUninstall(L"");
  EXPECT_NE(again->UninstallCopy(), copy);
  EXPECT_EQ(again->started[1], L"-remove \"" + folder_ + L"My Tools\\Installation.xml\"");
  again->StartUninstall(L"C:\\Logs\\Installation.xml");
  EXPECT_EQ(again->started[1], L"-remove C:\\Logs\\Installation.xml");

  for (const std::wstring& file : {copy, again->UninstallCopy()}) DeleteFileW(file.c_str());
  // Left in place, the command would run at the next logon.
  DeleteRunOnceValue();
}

// The command line settles the mode, so the missing program file goes unnoticed until the copy is
// tried. The copy has to come before the start and the RunOnce entry, or its failure would leave
// one of them behind.
TEST_F(InstallationTest, AFailedCopyStartsNothingAndLeavesNoCleanupBehind) {
  DeleteRunOnceValue();
  TObjectPtr<TWatchedInstallation> installation(TWatchedInstallation::Create(
      std::vector<std::wstring>{folder_ + L"gone.exe", L"-uninstall", L"log.xml"}, true));
  EXPECT_THROW(installation->Execute(), EFOpenError);
  EXPECT_TRUE(installation->started.empty());
  EXPECT_EQ(RunOnceValue(), L"<none>");
}

}  // namespace
