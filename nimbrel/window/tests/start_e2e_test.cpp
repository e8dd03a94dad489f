// Nimbrel.exe as a user starts it: copied into a folder with its
// "mount.ini", run there, looked at and driven from this process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "curl_run.h"
#include "foundation/program_folder.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "host_program.h"
#include "screenshot.h"
#include "test_support.h"
#include "window_probe.h"

namespace Oxlet::WindowTesting {
namespace {

using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;

// In milliseconds. Tests that expect the program to keep running pass a shorter time.
constexpr DWORD kExitWait = 20000;

// Gives each test its own folder name, such as "e2e_LanguageE2eTest_" and the test's name.
// Widening char by char is right only for ASCII, which these names are.
std::wstring TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("e2e_") + info->test_suite_name() + "_" + info->name();
  return std::wstring(name.begin(), name.end());
}

// One run of Nimbrel.exe in the folder; boxes are logged to boxes.log and,
// with an answer, answered without a window. Ended by its handle when it
// outlives the test.
class NimbrelRun {
 public:
  // The new process inherits this process's environment, so both variables are set before
  // CreateProcessW and removed after it, which keeps them from later child processes. An empty
  // answer removes the answer variable, so boxes are then shown. If the start fails, process_
  // stays null and IsStarted() tells the test.
  NimbrelRun(const std::wstring& folder, const std::wstring& answer = L"") : boxLog_(folder + L"\\boxes.log") {
    const std::wstring program = folder + L"\\Nimbrel.exe";
    ::CopyFileW((GetProgramFolder() + L"\\Nimbrel.exe").c_str(), program.c_str(), FALSE);
    // Created only when missing, so a second run in the same folder keeps what the first one
    // logged, and BoxLog() has a file to read even when no box came up.
    if (::GetFileAttributesW(boxLog_.c_str()) == INVALID_FILE_ATTRIBUTES) WriteWholeFile(boxLog_, "");
    ::SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_LOG", boxLog_.c_str());
    ::SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_ANSWER", answer.empty() ? nullptr : answer.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // CreateProcessW may write into the command line, so it needs a buffer of its own; the quotes
    // keep a path with spaces in one piece.
    std::wstring command = L"\"" + program + L"\"";
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                         &startup, &info)) {
      ::CloseHandle(info.hThread);
      process_ = info.hProcess;
    }
    ::SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_LOG", nullptr);
    ::SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_ANSWER", nullptr);
  }
  ~NimbrelRun() {
    if (process_ == nullptr) return;
    // A wait of 0 only asks whether it has ended. TerminateProcess returns before the process is
    // gone, hence the second wait.
    if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
      ::TerminateProcess(process_, 99);
      ::WaitForSingleObject(process_, 10000);
    }
    ::CloseHandle(process_);
  }
  // A copy would close the same process handle twice.
  NimbrelRun(const NimbrelRun&) = delete;
  NimbrelRun& operator=(const NimbrelRun&) = delete;

  bool IsStarted() const { return process_ != nullptr; }
  // The exit code once it ended within the time, STILL_ACTIVE otherwise.
  DWORD WaitForExit(DWORD timeoutMs = kExitWait) {
    // Also the result for a program that never started, so IsStarted() tells the two apart.
    DWORD code = STILL_ACTIVE;
    if (process_ != nullptr && ::WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0) {
      ::GetExitCodeProcess(process_, &code);
    }
    return code;
  }
  bool IsRunning() const { return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  std::string BoxLog() const { return ReadWholeFile(boxLog_); }

 private:
  std::wstring boxLog_;
  HANDLE process_ = nullptr;
};

class NimbrelE2eTest : public ::testing::Test {
 protected:
  // The folder is filled before Configure() loads and changes its "mount.ini". With wasRunning set
  // the program starts its server by itself, so the tests only wait for the address.
  NimbrelE2eTest() : folder_(TestName()), port_(ServerTesting::PickHostPort()) {
    ServerTesting::WriteHostFolder(folder_.Path(), port_);
    Configure([](QuindleConfig& config) { config.wasRunning = true; });
  }

  // Changes the fixture's "mount.ini".
  void Configure(const std::function<void(QuindleConfig&)>& change) {
    QuindleConfig config(folder_.Path());
    change(config);
    config.Save();
    ::SetCurrentDirectoryW(GetProgramFolder().c_str());
  }
  std::string MountIni() const { return ReadWholeFile(folder_.File(L"mount.ini")); }
  std::wstring ExpectedAddress() const { return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/"; }

  TestFolder folder_;
  int port_;
};

TEST_F(NimbrelE2eTest, StartsTheServerItRanLastTimeAndShowsItsAddress) {
  NimbrelRun nimbrel(folder_.Path());
  ASSERT_TRUE(nimbrel.IsStarted());
  HWND frame = WaitForFrame(20000);
  ASSERT_NE(frame, nullptr);
  // The address shows that the server is up, so the request below must come after it.
  EXPECT_EQ(WaitForAddress(frame, 20000), ExpectedAddress());
  Testing::CurlRun curl(folder_.Path(), {"-s", WideToUtf8(ExpectedAddress()) + "docs/a.txt"}, 30);
  Testing::CurlResult result = curl.Wait();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, std::string(1000, 'a'));
  EXPECT_TRUE(SaveScreenshot(frame, L"e2e_start"));
  ASSERT_TRUE(AnswerExit(frame, true));
  // Ending through the exit question gives 1; a second start or a cancelled language dialog gives
  // 0.
  EXPECT_EQ(nimbrel.WaitForExit(), 1u);
}

TEST_F(NimbrelE2eTest, ExitAsksAndOnlyYesEndsItWithWasRunningKept) {
  NimbrelRun nimbrel(folder_.Path());
  HWND frame = WaitForFrame(20000);
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(WaitForAddress(frame, 20000).empty());
  ASSERT_TRUE(AnswerExit(frame, false));
  // This wait is meant to run out: after No, the program must still be there one second later.
  EXPECT_EQ(nimbrel.WaitForExit(1000), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(::IsWindow(frame));
  ASSERT_TRUE(AnswerExit(frame, true));
  EXPECT_EQ(nimbrel.WaitForExit(), 1u);
  EXPECT_THAT(nimbrel.BoxLog(), HasSubstr("종료 확인\tNimbrel를 종료하시겠습니까?\n"));
  // Ending the program also ends its server, yet the setting must stay 1 for the next start.
  EXPECT_THAT(MountIni(), HasSubstr("wasRunning=1\r\n"));
}

TEST_F(NimbrelE2eTest, ASecondStartWakesTheFirstAndEnds) {
  NimbrelRun first(folder_.Path());
  HWND frame = WaitForFrame(20000);
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(WaitForAddress(frame, 20000).empty());
  ::PostMessageW(frame, WM_CLOSE, 0, 0);
  // PostMessageW returns before the window has handled the close, so its hiding is polled every 50
  // ms, for at most 5 seconds.
  for (int waited = 0; ::IsWindowVisible(frame) && waited < 5000; waited += 50) ::Sleep(50);
  ASSERT_FALSE(::IsWindowVisible(frame));
  const std::string before = MountIni();
  {
    // The second run uses the same folder and box log. It must end by itself with 0, having shown
    // the first one's window again and left "mount.ini" unchanged.
    NimbrelRun second(folder_.Path());
    EXPECT_EQ(second.WaitForExit(10000), 0u);
  }
  EXPECT_TRUE(::IsWindowVisible(frame));
  EXPECT_EQ(MountIni(), before);
  ASSERT_TRUE(AnswerExit(frame, true));
  EXPECT_EQ(first.WaitForExit(), 1u);
}

TEST_F(NimbrelE2eTest, ASecondStartFindsNoMarkedFirstAndLeavesItAsItWas) {
  Configure([](QuindleConfig& config) { config.skinDevelopersMode = true; });
  NimbrelRun first(folder_.Path());
  // The mode adds a mark to the window title, so the frame must be looked up by that longer title.
  HWND frame = WaitForFrame(20000, L"Quindle Nimbrel [SKIN DEVELOPERS MODE]");
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(WaitForAddress(frame, 20000).empty());
  ::PostMessageW(frame, WM_CLOSE, 0, 0);
  for (int waited = 0; ::IsWindowVisible(frame) && waited < 5000; waited += 50) ::Sleep(50);
  {
    NimbrelRun second(folder_.Path());
    EXPECT_EQ(second.WaitForExit(10000), 0u);
  }
  // Unlike in the test before, the window stays hidden, though the second start ends with 0 here
  // too.
  EXPECT_FALSE(::IsWindowVisible(frame));
  EXPECT_TRUE(first.IsRunning());
  ASSERT_TRUE(AnswerExit(frame, true));
  EXPECT_EQ(first.WaitForExit(), 1u);
}

TEST_F(NimbrelE2eTest, ACrashLeavesTheReportsAndEndsWithTheExceptionCode) {
  ASSERT_TRUE(ServerTesting::InstallTestPlugin(folder_.Path(), L"crash"));
  // The answer "ok" lets the crash message return without a window; otherwise it would wait for a
  // user and the process would not end.
  NimbrelRun nimbrel(folder_.Path(), L"ok");
  HWND frame = WaitForFrame(20000);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(WaitForAddress(frame, 20000), ExpectedAddress());
  // This request sets off the crash. Its result is not checked, because the server goes away while
  // answering.
  Testing::CurlRun curl(folder_.Path(), {"-s", WideToUtf8(ExpectedAddress()) + "docs/?action=Plugin&type=crash"}, 60);
  EXPECT_EQ(nimbrel.WaitForExit(30000), 0xC0000005u);
  curl.Wait();
  EXPECT_THAT(nimbrel.BoxLog(), HasSubstr("Quindle Nimbrel\t예기치 않은 오류가 발생하였습니다."));

  // The rest of the file name varies, so the first match is taken. The search gives a bare name,
  // hence the folder in front when reading. Without a match the result is empty, and the checks
  // below fail without an exception.
  auto findReport = [&](const wchar_t* extension) {
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW(folder_.File(std::wstring(L"Error\\Nimbrel1157_*.") + extension).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return std::string();
    ::FindClose(find);
    return ReadWholeFile(folder_.File(std::wstring(L"Error\\") + found.cFileName));
  };
  // A minidump file begins with these four letters.
  EXPECT_EQ(findReport(L"dmp").substr(0, 4), "MDMP");
  const std::string log = findReport(L"log");
  std::string report;  // the UTF-16 report's ASCII
  // Starts at 2 to skip the byte order mark, then takes the low byte of each pair: 41 00 becomes
  // 'A', and a pair with a nonzero high byte becomes '?'. The bound also covers an empty or
  // odd-sized log.
  for (size_t at = 2; at + 1 < log.size(); at += 2) report += log[at + 1] == 0 ? log[at] : '?';
  EXPECT_THAT(report, HasSubstr("An Access Violation (0xC0000005) in module crash.dll"));
}

class LanguageE2eTest : public NimbrelE2eTest {
 protected:
  LanguageE2eTest() {
    // No file of this name is in the Language folder, which is what brings up the dialog at the
    // start. The one file written there gives the dialog its second entry, by its last line.
    Configure([](QuindleConfig& config) { config.uiLanguageFile = "missing.wul"; });
    ::CreateDirectoryW(folder_.File(L"Language").c_str(), nullptr);
    WriteWholeFile(folder_.File(L"Language\\en.wul"),
                   "\xEF\xBB\xBFQuindle Nimbrel UI Language File\r\n1\r\nEnglish\r\nLanguage: English\r\n");
  }
  // The entries of the dialog's combo box and its selection.
  static std::vector<std::wstring> Entries(HWND dialog, int& selected) {
    // The combo box belongs to another process. Windows copies the text across for standard
    // messages such as CB_GETLBTEXT, so a local buffer works.
    HWND combo = ::GetDlgItem(dialog, 1018);
    std::vector<std::wstring> entries;
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int entry = 0; entry < count; ++entry) {
      wchar_t text[256] = {};
      ::SendMessageW(combo, CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    // -1 when no entry is selected.
    selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    return entries;
  }
};

TEST_F(LanguageE2eTest, AMissingLanguageFileAsksAndOkKeepsTheChoice) {
  NimbrelRun nimbrel(folder_.Path());
  HWND dialog = WaitForDialog(L"Quindle Nimbrel", 20000);
  ASSERT_NE(dialog, nullptr);
  int selected = -1;
  // The built-in language is entry 0 and is selected first; entry 1 comes from en.wul and is the
  // one chosen below.
  EXPECT_EQ(Entries(dialog, selected), (std::vector<std::wstring>{L"언어: 한국어 (default)", L"Language: English"}));
  EXPECT_EQ(selected, 0);
  ::SendMessageW(::GetDlgItem(dialog, 1018), CB_SETCURSEL, 1, 0);
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  // The main window comes only after the dialog is answered.
  HWND frame = WaitForFrame(20000);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(AnswerExit(frame, true));
  EXPECT_EQ(nimbrel.WaitForExit(), 1u);
  // The file's name is stored, not the text shown in the list, and it replaces "missing.wul".
  EXPECT_THAT(MountIni(), HasSubstr("uiLanguageFile=en.wul\r\n"));
}

TEST_F(LanguageE2eTest, CancelEndsTheProgramWithNothingSaved) {
  const std::string before = MountIni();
  NimbrelRun nimbrel(folder_.Path());
  HWND dialog = WaitForDialog(L"Quindle Nimbrel", 20000);
  ASSERT_NE(dialog, nullptr);
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(nimbrel.WaitForExit(), 0u);
  // The program has ended by now, so one look without waiting is enough to show that no main
  // window is left.
  EXPECT_EQ(WaitForFrame(0), nullptr);
  // The setting still names the missing file, so the next start would ask again.
  EXPECT_EQ(MountIni(), before);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
