// Orbisk.exe installs and uninstalls itself: a setup package made from the
// built program runs the install wizard (started again, it finds that
// installation and removes it before it installs anew), its Add/Remove
// Programs entry starts the uninstall wizard from a temporary copy, and
// "-license" shows the licence alone. The programs run with their registry in a sandbox
// below this user's key and their message boxes answered "yes"; this test
// clicks the wizards' controls by their captions, as a user would, and
// takes a picture of every page it passes.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/library/tests/started_programs.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/file_utils.h"
#include "window_capture.h"

namespace {

// Milliseconds, used as the limit for windows, controls and process ends alike.
constexpr DWORD kWait = 30000;
// TEST_BINARY_DIR has to be a string literal, since the compiler joins the two and makes the
// result wide.
const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";
// The folder constants end in a backslash because file names are appended to them directly.
const std::wstring kFolder = L"C:\\orb\\g\\e2e\\";
const std::wstring kInstalled = L"C:\\Program Files\\Velmar\\Orbisk\\";
const std::wstring kLink = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Velmar\\Orbisk.lnk";
// The log lies beside kFolder, not in it, so removing that folder leaves it and SetUp deletes it
// separately.
const std::wstring kBoxLog = L"C:\\orb\\g\\e2e-boxes.txt";

// The built Orbisk.exe is expected in the same folder as this test program.
std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return ExtractFilePath(self);
}

bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds = kWait) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms. The condition is tested before the time, so one that already holds succeeds without a
    // sleep.
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(50);
  }
  return true;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring WindowText(HWND window) {
  wchar_t text[512] = {};
  // For a window of another process, Windows returns the stored caption without sending it a
  // message, so a busy wizard can't block the search. Text beyond 511 characters is cut off.
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ProcessImage(DWORD process) {
  // This limited right is enough to ask for the image path. A process that can't be opened, or
  // whose path can't be read, gives an empty string.
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (!handle) return L"";
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  QueryFullProcessImageNameW(handle, 0, path, &size);
  CloseHandle(handle);
  return path;
}

// Holds pointers to the caller's values, which is sound because EnumWindows returns only after its
// last callback.
struct TTopSearch {
  const std::wstring* Caption;
  const std::function<bool(DWORD)>* Accepts;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchTop(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TTopSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Accepts runs last, only for a visible window with the right caption. That spares opening a
  // process for every window on the desktop and matters for a predicate that also records what it
  // matched.
  if (IsWindowVisible(window) && WindowText(window) == *search->Caption && (*search->Accepts)(process)) {
    search->Found = window;
    // Returning FALSE ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

// The visible top-level window of that caption whose process Accepts.
HWND FindTopWindow(const std::wstring& caption, const std::function<bool(DWORD process)>& accepts) {
  TTopSearch search{&caption, &accepts};
  EnumWindows(&MatchTop, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

struct TChildSearch {
  const std::wstring* Caption;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TChildSearch*>(data);
  // A control counts as visible only if all its parents are, so equal captions on hidden wizard
  // pages, such as another "Next", are passed over.
  if (IsWindowVisible(window) && WindowText(window) == *search->Caption) {
    search->Found = window;
    return FALSE;
  }
  return TRUE;
}

// The visible child of that caption at any depth.
HWND FindChild(HWND top, const std::wstring& caption) {
  TChildSearch search{&caption};
  // EnumChildWindows descends into nested children by itself, so the callback needs no recursion.
  EnumChildWindows(top, &MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A wizard window of another process, driven by the captions of its
// controls.
class TWizardWindow {
 public:
  // No window is looked up yet. WaitShown has to succeed before the other methods are used,
  // because with a null parent EnumChildWindows would go through the top-level windows instead.
  TWizardWindow(std::wstring caption, std::function<bool(DWORD)> accepts)
      : caption_(std::move(caption)), accepts_(std::move(accepts)) {}

  bool WaitShown() {
    return WaitFor([&] { return (window_ = FindTopWindow(caption_, accepts_)) != nullptr; });
  }
  bool Gone() const { return !IsWindow(window_) || !IsWindowVisible(window_); }
  HWND Window() const { return window_; }
  DWORD Process() const {
    DWORD process = 0;
    GetWindowThreadProcessId(window_, &process);
    return process;
  }
  // Waits until a control of that caption shows and takes clicks.
  HWND WaitControl(const std::wstring& caption) {
    HWND control = nullptr;
    WaitFor([&] {
      // The control is looked up afresh on each try, since a page change can replace the one found
      // before.
      control = FindChild(window_, caption);
      return control && IsWindowEnabled(control);
    });
    // After a timeout the control may have been found but still be disabled, so it is tested once
    // more.
    return control && IsWindowEnabled(control) ? control : nullptr;
  }
  bool Click(const std::wstring& caption) {
    HWND control = WaitControl(caption);
    if (!control) return false;
    // Posted, not sent: a sent click would hold this test until the wizard's handler returned,
    // which may be after a message box or a long step. The caller must therefore wait for the
    // effect, usually by asking for a control of the next page.
    PostMessageW(control, BM_CLICK, 0, 0);
    return true;
  }
  // A picture of the page once its control of that caption shows. A page
  // that runs a step by itself is taken sooner, while it still shows.
  void Shoot(const std::wstring& shownCaption, const std::wstring& name, DWORD settle = 300) {
    // A failed ASSERT leaves only this method; the test that called it goes on.
    ASSERT_NE(WaitControl(shownCaption), nullptr) << static_cast<const void*>(name.c_str());
    Sleep(settle);
    EXPECT_FALSE(SaveWindowScreenshot(window_, kShots, name, false).empty());
  }
  bool Checked(const std::wstring& caption) {
    HWND control = WaitControl(caption);
    // Sent, because the answer is needed at once; the message carries no pointers and so works
    // across processes. False can also mean that the control never showed.
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

 private:
  std::wstring caption_;
  std::function<bool(DWORD)> accepts_;
  HWND window_ = nullptr;
};

// A program started with the sandbox and the box answers in its
// environment.
class TStarted : public TStartedProgram {
 public:
  // Sandbox, answer and log travel as environment variables, so the program needs no special
  // command line. Every message box is answered "yes", and its text can be read back from kBoxLog.
  TStarted(const std::wstring& program, const std::wstring& commandLine, const std::wstring& sandbox)
      : TStartedProgram(program, commandLine,
                        {{L"VCL_REGISTRY_SANDBOX", sandbox},
                         {L"VCL_MESSAGEBOX_ANSWER", L"yes"},
                         {L"VCL_MESSAGEBOX_LOG", kBoxLog}}) {}
  DWORD Wait(DWORD milliseconds = kWait) { return TStartedProgram::Wait(milliseconds); }
};

std::wstring ReadSandboxText(const std::wstring& sandbox, const std::wstring& key, const std::wstring& name) {
  wchar_t data[2048] = {};
  DWORD size = sizeof data;
  // The sandbox mirrors the machine hive under the user's: a value of SOFTWARE\Velmar is looked
  // for in HKEY_CURRENT_USER below sandbox, then HKEY_LOCAL_MACHINE\SOFTWARE\Velmar.
  const std::wstring path = sandbox + L"\\HKEY_LOCAL_MACHINE\\" + key;
  // The size is in bytes, 4096 for 2048 characters. A value of another type or one too long reads
  // as missing too.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS)
    return L"<missing>";
  return data;
}

bool SandboxKeyExists(const std::wstring& sandbox, const std::wstring& key) {
  HKEY opened = nullptr;
  const std::wstring path = sandbox + L"\\HKEY_LOCAL_MACHINE\\" + key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

const wchar_t kRecordKey[] = L"SOFTWARE\\Velmar\\Orbisk\\installation";
const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmar Orbisk";

class InstallE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test runs at the same time apart. Ids are used again, so a tree
    // left by an earlier run is deleted first.
    sandbox_ = L"Software\\OrbiskTests\\InstallE2E" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, sandbox_.c_str());
    CleanInstallation();
    // CreateDirectoryW makes one level at a time, hence parent before child. It fails harmlessly
    // where the folder exists.
    CreateDirectoryW(L"C:\\orb", nullptr);
    CreateDirectoryW(L"C:\\orb\\g", nullptr);
    RemoveTestFolder(kFolder);
    CreateDirectoryW(kFolder.c_str(), nullptr);
    DeleteFileW(kBoxLog.c_str());
  }
  void TearDown() override {
    CleanInstallation();
    RemoveTestFolder(kFolder);
    RegDeleteTreeW(HKEY_CURRENT_USER, sandbox_.c_str());
  }
  // Runs before and after each test, so a run that was broken off leaves nothing for the next.
  // Unlike the registry, these are the machine's real folders: an Orbisk already installed there
  // is removed as well.
  static void CleanInstallation() {
    RemoveTestFolder(kInstalled);
    // Removes the parent only if it is empty, so other programs' folders in it stay.
    RemoveDirectoryW(L"C:\\Program Files\\Velmar");
    RemoveTestFolder(ExtractFilePath(kLink));
  }
  std::wstring Boxes() const { return Utf8ToWideText(ReadAll(kBoxLog)); }
  static std::wstring Utf8ToWideText(const std::string& text) {
    // ReadAll gives this marker when there is no file, which here means that no box was shown.
    if (text == "<missing>") return L"";
    // UTF-16 never needs more units than UTF-8 has bytes, so this size suffices and is then cut to
    // the real length: a two-byte letter becomes one unit.
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
  }

  std::wstring sandbox_;
};

TEST_F(InstallE2E, ASetupPackageInstallsLocallyAndItsEntryUninstallsIt) {
  // The setup package: the built program and the "SETUPAPP" trailer.
  const std::string program = ReadAll(ProgramFolder() + L"Orbisk.exe");
  ASSERT_NE(program, "<missing>");
  const std::wstring package = kFolder + L"OrbiskSetup.exe";
  WriteAll(package, program + "SETUPAPP");

  TStarted setup(package, L"\"" + package + L"\"", sandbox_);
  ASSERT_TRUE(setup.Started());
  // Matching by process id keeps the test from driving another window that happens to have the
  // same caption.
  TWizardWindow wizard(L"Orbisk Setup", [&](DWORD process) { return process == setup.Id(); });
  ASSERT_TRUE(wizard.WaitShown());
  wizard.Shoot(L"Next", L"install_e2e_page0_welcome");
  ASSERT_TRUE(wizard.Click(L"Next"));
  wizard.Shoot(L"I accept to the terms of the License Agreement.", L"install_e2e_page1_license");
  ASSERT_TRUE(wizard.Click(L"I accept to the terms of the License Agreement."));
  ASSERT_TRUE(wizard.Click(L"Next"));
  wizard.Shoot(L"Local setup", L"install_e2e_page2_setup_type");
  // The preselected setup type is kept. With no earlier installation the wizard goes straight to
  // the folder page, so pictures 3 and 4 are taken only in the second run.
  ASSERT_TRUE(wizard.Click(L"Next"));
  wizard.Shoot(L"Browse", L"install_e2e_page5_folder");
  ASSERT_TRUE(wizard.Click(L"Next"));
  wizard.Shoot(L"Install now", L"install_e2e_page6_start_menu");
  ASSERT_TRUE(wizard.Click(L"Install now"));
  wizard.Shoot(L"Installing...", L"install_e2e_page7_installing", 50);
  wizard.Shoot(L"Start Orbisk now", L"install_e2e_page8_finish");
  ASSERT_TRUE(wizard.Click(L"Start Orbisk now"));  // the start box off
  // The click is only posted and changes nothing to wait for, so this gives the wizard time to
  // handle it before "Finish".
  Sleep(300);
  ASSERT_TRUE(wizard.Click(L"Finish"));
  EXPECT_EQ(setup.Wait(), 0u);

  // The program with its new trailer, its hidden log, the shortcut.
  const std::string installed = ReadAll(kInstalled + L"Orbisk.exe");
  // Each trailer is 8 bytes, so the installed file is as long as the package: "SETUPAPP" was
  // replaced by "LOCALAPP", not followed by it.
  ASSERT_EQ(installed.size(), program.size() + 8);
  EXPECT_EQ(installed.substr(installed.size() - 8), "LOCALAPP");
  EXPECT_EQ(installed.substr(0, program.size()), program);
  const DWORD attributes = GetFileAttributesW((kInstalled + L"Installation.xml").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE((attributes & FILE_ATTRIBUTE_HIDDEN) && (attributes & FILE_ATTRIBUTE_SYSTEM));
  EXPECT_TRUE(Exists(kLink));
  // The record and the entry in the sandbox; nothing in the real registry.
  EXPECT_EQ(ReadSandboxText(sandbox_, kRecordKey, L"Directory"), L"C:\\Program Files\\Velmar\\Orbisk");
  EXPECT_EQ(ReadSandboxText(sandbox_, kRecordKey, L"Version"), L"2.11");
  const std::wstring uninstallString = ReadSandboxText(sandbox_, kUninstallKey, L"UninstallString");
  EXPECT_EQ(uninstallString, L"\"C:\\Program Files\\Velmar\\Orbisk\\Orbisk.exe\" -uninstall \"C:\\Program "
                             L"Files\\Velmar\\Orbisk\\Installation.xml\"");
  EXPECT_EQ(ReadSandboxText(sandbox_, kUninstallKey, L"DisplayName"), L"Velmar Orbisk");
  HKEY real = nullptr;
  // Looks past the sandbox into the machine's own registry, where the key must not exist.
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmar", 0, KEY_READ, &real), ERROR_SUCCESS);
  if (real) RegCloseKey(real);
  const std::wstring boxes = Boxes();
  // Whether the notice appears depends on the rights the test runs with, so both outcomes are
  // accepted, but no other box may come first.
  EXPECT_TRUE(boxes.empty() || boxes.find(L"No administrator rights detected") == 0) << boxes.size();

  // The package started again finds that installation; the user has it
  // removed first and installs anew into the folder proposed again.
  {
    TStarted again(package, L"\"" + package + L"\"", sandbox_);
    ASSERT_TRUE(again.Started());
    TWizardWindow wizard(L"Orbisk Setup", [&](DWORD process) { return process == again.Id(); });
    ASSERT_TRUE(wizard.WaitShown());
    ASSERT_TRUE(wizard.Click(L"Next"));
    ASSERT_TRUE(wizard.Click(L"I accept to the terms of the License Agreement."));
    ASSERT_TRUE(wizard.Click(L"Next"));
    // Leaves the setup type page as before, but the record in the sandbox now leads to the page
    // about the earlier installation.
    ASSERT_TRUE(wizard.Click(L"Next"));
    // The same version: the same folder is offered first.
    EXPECT_TRUE(wizard.Checked(L"Use same folder for new installation (update / repair)"));
    wizard.Shoot(L"Previous installation found", L"install_e2e_page3_earlier");
    // Chooses removal over the preselected update.
    ASSERT_TRUE(wizard.Click(L"Uninstall previous installation"));
    ASSERT_TRUE(wizard.Click(L"Uninstall now"));
    wizard.Shoot(L"Uninstalling...", L"install_e2e_page4_uninstalling", 400);
    // "Browse" belongs to the folder page, which follows the removal. Waiting for it keeps the
    // checks below from running while files are still being deleted.
    ASSERT_NE(wizard.WaitControl(L"Browse"), nullptr);
    EXPECT_FALSE(Exists(kInstalled + L"Orbisk.exe"));
    EXPECT_FALSE(SandboxKeyExists(sandbox_, kRecordKey));
    ASSERT_TRUE(wizard.Click(L"Next"));
    ASSERT_TRUE(wizard.Click(L"Install now"));
    ASSERT_TRUE(wizard.Click(L"Start Orbisk now"));
    Sleep(300);
    ASSERT_TRUE(wizard.Click(L"Finish"));
    EXPECT_EQ(again.Wait(), 0u);
  }
  // Installing anew must give the same bytes and, below, the same uninstall command, which the
  // next step relies on.
  EXPECT_EQ(ReadAll(kInstalled + L"Orbisk.exe"), installed);
  EXPECT_TRUE(Exists(kLink));
  EXPECT_EQ(ReadSandboxText(sandbox_, kRecordKey, L"Version"), L"2.11");
  EXPECT_EQ(ReadSandboxText(sandbox_, kUninstallKey, L"UninstallString"), uninstallString);

  // The entry's command starts the uninstall wizard from a temporary copy.
  TStarted start(L"", uninstallString, sandbox_);
  ASSERT_TRUE(start.Started());
  // The started process ends with 0 while the wizard runs on in another one, so its id can't be
  // used to find the window.
  EXPECT_EQ(start.Wait(), 0u);
  std::wstring copy;
  // Recognises the copy by its image path and keeps that path, which is needed to check its place
  // and to delete it at the end.
  TWizardWindow uninstall(L"Uninstall Orbisk", [&](DWORD process) {
    const std::wstring image = ProcessImage(process);
    if (image.find(L"VelmarUninstall") == std::wstring::npos) return false;
    copy = image;
    return true;
  });
  ASSERT_TRUE(uninstall.WaitShown());
  // The copy must run from elsewhere, because Windows doesn't delete the file of a running program
  // and the installation folder has to go.
  EXPECT_EQ(ExtractFilePath(copy).find(kInstalled), std::wstring::npos);
  uninstall.Shoot(L"Uninstall now", L"uninstall_e2e_page0_welcome");
  ASSERT_TRUE(uninstall.Click(L"Uninstall now"));
  uninstall.Shoot(L"Uninstalling...", L"uninstall_e2e_page1_uninstalling", 50);
  uninstall.Shoot(L"Finish", L"uninstall_e2e_page2_finish");
  // Opened before the click, as the process may be gone right after it and its id may be given to
  // another. SYNCHRONIZE is all that waiting needs.
  HANDLE copyProcess = OpenProcess(SYNCHRONIZE, FALSE, uninstall.Process());
  ASSERT_TRUE(uninstall.Click(L"Finish"));
  if (copyProcess) {
    EXPECT_EQ(WaitForSingleObject(copyProcess, kWait), WAIT_OBJECT_0);
    CloseHandle(copyProcess);
  }
  // Checked only after the copy has ended, when its work on the folders is done.
  EXPECT_FALSE(Exists(kInstalled));
  EXPECT_FALSE(Exists(kLink));
  EXPECT_FALSE(Exists(ExtractFilePath(kLink)));
  EXPECT_FALSE(SandboxKeyExists(sandbox_, kRecordKey));
  EXPECT_FALSE(SandboxKeyExists(sandbox_, kUninstallKey));
  // Possible only now, since the file was in use while the wizard ran.
  if (!copy.empty()) DeleteFileW(copy.c_str());
}

TEST_F(InstallE2E, TheLicenceAloneEndsWithOneWhenDeclinedAndZeroWhenAccepted) {
  const std::wstring program = ProgramFolder() + L"Orbisk.exe";
  {
    TStarted declined(program, L"\"" + program + L"\" -license", sandbox_);
    ASSERT_TRUE(declined.Started());
    TWizardWindow wizard(L"Orbisk Setup", [&](DWORD process) { return process == declined.Id(); });
    ASSERT_TRUE(wizard.WaitShown());
    ASSERT_TRUE(wizard.Click(L"Next"));
    wizard.Shoot(L"I do NOT accept to the terms of the License Agreement.", L"license_e2e_page1");
    // Leaving asks for confirmation, which the environment answers with "yes". The log holds the
    // box's caption and text with a tab between them, and the exit code 1 tells the caller that
    // the licence was not accepted.
    ASSERT_TRUE(wizard.Click(L"Cancel"));
    EXPECT_EQ(declined.Wait(), 1u);
    EXPECT_NE(Boxes().find(L"Exit Setup\tYou have not finished installing Orbisk."), std::wstring::npos);
  }
  {
    TStarted accepted(program, L"\"" + program + L"\" -license", sandbox_);
    ASSERT_TRUE(accepted.Started());
    TWizardWindow wizard(L"Orbisk Setup", [&](DWORD process) { return process == accepted.Id(); });
    ASSERT_TRUE(wizard.WaitShown());
    ASSERT_TRUE(wizard.Click(L"Next"));
    ASSERT_TRUE(wizard.Click(L"I accept to the terms of the License Agreement."));
    ASSERT_TRUE(wizard.Click(L"Next"));
    // With "-license" the wizard goes from the accepted licence straight to the last page, without
    // asking for a type or folder.
    wizard.Shoot(L"Finish", L"license_e2e_page8");
    // FindChild doesn't wait, which is right here: Shoot has already seen this page's "Finish", so
    // a start box would be showing by now.
    EXPECT_EQ(FindChild(wizard.Window(), L"Start Orbisk now"), nullptr);
    ASSERT_TRUE(wizard.Click(L"Finish"));
    EXPECT_EQ(accepted.Wait(), 0u);
  }
  // Neither answer may install anything.
  EXPECT_FALSE(Exists(kInstalled));
}

}  // namespace
