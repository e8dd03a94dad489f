/*
 * Tests the helpers for folders, drives, administrator rights, running as another user, the
 * clipboard and window placement. Some tests ask the real system, others pass a fixed mask, a
 * hand-built group list or a fake entry point so that the answer does not depend on the machine.
 * The drive function and the thread's token are state that outlives a single call, so the tests
 * that replace them put them back before they end. The fake logon leaves its arguments in
 * lastCall, where the test reads them after the call.
 */
#include "orbisk/library/system_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/library/typical_settings.h"

#include "clipboard_fixture.h"

namespace {

TEST(SystemFolders, ComeWithoutTrailingBackslashExceptTheTemporaryOne) {
  std::wstring windows = GetWindowsFolder();
  std::wstring system = GetSystemFolder();
  std::wstring temp = GetTempFolder();
  ASSERT_FALSE(windows.empty());
  EXPECT_NE(windows.back(), L'\\');
  // A backward search from position 0 can match only at the very start, so this asks whether the
  // system folder's path begins with the Windows folder.
  EXPECT_EQ(system.rfind(windows, 0), 0u);
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), L'\\');
}

TEST(Drives, TellPresentDrivesFromTheMask) {
  struct Case {
    wchar_t letter;
    bool present;
  } cases[] = {{L'A', true}, {L'a', true}, {L'B', false}, {L'C', true}, {L'c', true}, {L'Z', false},
               {L'0', false}, {L'@', false}, {L'`', false}, {L'\0', false}};
  // Bit 0 stands for A and bit 2 for C, in either case of the letter. The at sign and the
  // backquote are tried because they sit just before A and a, where letter arithmetic gives -1
  // instead of a bit number.
  DWORD mask = 0b101;  // A: and C:
  for (const Case& c : cases) EXPECT_EQ(DriveInMask(c.letter, mask), c.present) << static_cast<int>(c.letter);
  EXPECT_TRUE(DriveExists(L'C'));
  EXPECT_FALSE(DriveExists(L'0'));

  // The drive seam answers in place of the system until it is taken away.
  TLogicalDrivesProc previous = SetLogicalDrivesProc([] { return DWORD{0b10}; });
  EXPECT_FALSE(DriveExists(L'C'));
  EXPECT_TRUE(DriveExists(L'b'));
  // The replacement stays in force until it is exchanged again; without this the check of C below,
  // and later tests, would still get the made-up mask.
  SetLogicalDrivesProc(previous);
  EXPECT_TRUE(DriveExists(L'C'));
  // A settings file on a drive that went cannot be saved.
  previous = SetLogicalDrivesProc([] { return DWORD{0}; });
  EXPECT_FALSE(SettingsPathAvailable(L"C:\\settings.xml"));
  SetLogicalDrivesProc(previous);
  EXPECT_TRUE(SettingsPathAvailable(L"C:\\settings.xml"));
}

TEST(Drives, ReportSpaceAndVolumeOfThePresentDrive) {
  uint64_t freeToCaller = 1, total = 1, free = 1;
  EXPECT_TRUE(GetDriveSpace(L'C', freeToCaller, total, free));
  EXPECT_GT(total, 0u);
  TVolumeInfo info;
  EXPECT_TRUE(GetVolumeInfo(L'C', info));
  EXPECT_FALSE(info.FileSystemName.empty());
  // The variables still hold the results for C at this point, so the zero total and the empty file
  // system name show that a failing call clears its outputs.
  EXPECT_FALSE(GetDriveSpace(L'0', freeToCaller, total, free));
  EXPECT_EQ(total, 0u);
  EXPECT_FALSE(GetVolumeInfo(L'0', info));
  EXPECT_TRUE(info.FileSystemName.empty());
}

// A security identifier made of an authority and its sub-authorities.
class TSid {
 public:
  TSid(BYTE authority, std::initializer_list<DWORD> parts) {
    // The authority is a six-byte number with the highest byte first, so a small value goes into
    // the last byte.
    SID_IDENTIFIER_AUTHORITY a{{0, 0, 0, 0, 0, authority}};
    // The system call takes exactly eight sub-authorities and uses the first count of them, which
    // is why the unused ones are passed as zeros and a list may hold eight at most.
    DWORD p[8] = {};
    BYTE count = 0;
    for (DWORD part : parts) p[count++] = part;
    AllocateAndInitializeSid(&a, count, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], &sid_);
  }
  ~TSid() { FreeSid(sid_); }
  PSID Get() const { return sid_; }

 private:
  PSID sid_ = nullptr;
};

TEST(Administrator, AnyGroupOfTheAdministratorsCountsDenyOnlyToo) {
  // Authority 5 with 32 and 544 is S-1-5-32-544, the built-in Administrators group. The next two
  // differ from it only in the last number, so a comparison that stopped earlier would wrongly
  // accept them.
  TSid administrators(5, {32, 544});
  TSid users(5, {32, 545});
  TSid otherAlias(5, {32, 546});
  TSid world(1, {0});
  struct Case {
    std::vector<std::pair<PSID, DWORD>> groups;
    bool expected;
  } cases[] = {
      {{{users.Get(), SE_GROUP_ENABLED}, {administrators.Get(), SE_GROUP_ENABLED}}, true},
      {{{administrators.Get(), SE_GROUP_USE_FOR_DENY_ONLY}}, true},  // a filtered token under UAC
      {{{administrators.Get(), 0}}, true},
      {{{world.Get(), SE_GROUP_ENABLED}, {users.Get(), SE_GROUP_ENABLED}, {otherAlias.Get(), SE_GROUP_ENABLED}}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    // TOKEN_GROUPS already has room for one entry, so this is one more than needed, and the empty
    // list still gets a complete header. The entries hold only pointers to the identifiers, which
    // live until the test ends.
    std::vector<uint8_t> buffer(sizeof(TOKEN_GROUPS) + c.groups.size() * sizeof(SID_AND_ATTRIBUTES));
    auto* groups = reinterpret_cast<TOKEN_GROUPS*>(buffer.data());
    groups->GroupCount = static_cast<DWORD>(c.groups.size());
    for (size_t i = 0; i < c.groups.size(); ++i) groups->Groups[i] = {c.groups[i].first, c.groups[i].second};
    EXPECT_EQ(GroupsHoldAdministrators(*groups), c.expected) << c.groups.size();
  }
}

TEST(Administrator, AskTheThreadsTokenForItsGroups) {
  // Wine's default user is a member of the Administrators group.
  EXPECT_TRUE(IsAdministrator());
  EXPECT_GT(ReadTimeStampCounter(), 0u);

  // A token whose Administrators membership is for denying only, as under
  // user account control: a membership check says no, the groups say yes.
  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process));
  TSid administrators(5, {32, 544});
  SID_AND_ATTRIBUTES disabled{administrators.Get(), 0};
  HANDLE restricted = nullptr;
  // Naming the group in the list to disable keeps it in the new token but marks it for denying
  // only; the attributes given with it are ignored.
  ASSERT_TRUE(CreateRestrictedToken(process, 0, 1, &disabled, 0, nullptr, 0, nullptr, &restricted));
  HANDLE impersonation = nullptr;
  // A thread can only take on an impersonation token, and the restricted copy of the process token
  // is a primary one.
  ASSERT_TRUE(DuplicateToken(restricted, SecurityImpersonation, &impersonation));
  ASSERT_TRUE(SetThreadToken(nullptr, impersonation));
  // Starts as TRUE so that the FALSE expected below must have been written by the call.
  BOOL member = TRUE;
  EXPECT_TRUE(CheckTokenMembership(nullptr, administrators.Get(), &member));
  EXPECT_FALSE(member);
  EXPECT_TRUE(IsAdministrator());
  // From here on the thread runs under the process token again; otherwise later tests would
  // inherit the restricted one. The next check passes the restricted token directly and needs no
  // impersonation.
  RevertToSelf();
  EXPECT_TRUE(TokenHasAdministrators(restricted));
  EXPECT_FALSE(TokenHasAdministrators(nullptr));
  CloseHandle(impersonation);
  CloseHandle(restricted);
  CloseHandle(process);
}

struct TLogonCall {
  std::wstring user;
  bool domainNull = false;
  std::wstring password;
  // Starts at a value other than 0, so the 0 expected later must come from the call.
  DWORD logonFlags = 99;
  std::wstring application;
  std::wstring commandLine;
  DWORD creationFlags = 0;
  bool environmentNull = false;
  std::wstring directory;
  DWORD startupSize = 0;
  DWORD startupFlags = 0;
  WORD show = 0;
};
TLogonCall lastCall;

BOOL WINAPI FakeLogon(LPCWSTR user, LPCWSTR domain, LPCWSTR password, DWORD logonFlags, LPCWSTR application,
                      LPWSTR commandLine, DWORD creationFlags, LPVOID environment, LPCWSTR directory,
                      LPSTARTUPINFOW startup, LPPROCESS_INFORMATION process) {
  // The texts are copied during the call because the password buffer is wiped before the test can
  // look at it. The values must stand in the order of the fields, and optional texts that are null
  // are stored as empty ones.
  lastCall = {user, domain == nullptr, password, logonFlags, application ? application : L"",
              commandLine ? commandLine : L"", creationFlags, environment == nullptr, directory ? directory : L"",
              startup->cb, startup->dwFlags, startup->wShowWindow};
  // Real handles, so the caller's closing of them is a real close.
  process->hProcess = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  process->hThread = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return TRUE;
}

TEST(RunAs, HandsTheAccountAndStartupRecordToTheSystemAndWipesThePassword) {
  wchar_t password[] = L"secret";
  EXPECT_TRUE(RunAsUserWith(&FakeLogon, L"bob", password, L"C:\\app.exe", L"app.exe -x", L"C:\\work", SW_SHOWMAXIMIZED));
  EXPECT_EQ(lastCall.user, L"bob");
  EXPECT_TRUE(lastCall.domainNull);
  EXPECT_EQ(lastCall.password, L"secret");
  EXPECT_EQ(lastCall.logonFlags, 0u);
  EXPECT_EQ(lastCall.application, L"C:\\app.exe");
  EXPECT_EQ(lastCall.commandLine, L"app.exe -x");
  EXPECT_EQ(lastCall.creationFlags, static_cast<DWORD>(CREATE_DEFAULT_ERROR_MODE));
  EXPECT_TRUE(lastCall.environmentNull);
  EXPECT_EQ(lastCall.directory, L"C:\\work");
  // STARTUPINFOW takes 68 bytes in a 32-bit build; a 64-bit build would give a larger size.
  EXPECT_EQ(lastCall.startupSize, 68u);
  EXPECT_EQ(lastCall.startupFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
  EXPECT_EQ(lastCall.show, SW_SHOWMAXIMIZED);
  // The loop covers the whole array with its terminating zero, so a single letter left behind
  // fails the test.
  for (wchar_t c : password) EXPECT_EQ(c, L'\0');
}

TEST(RunAs, AnswersFalseWithoutTheEntryPoint) {
  wchar_t password[] = L"pw";
  EXPECT_FALSE(RunAsUserWith(nullptr, L"bob", password, L"", L"x", L"", SW_SHOW));
  // The password is wiped even when no logon was tried.
  EXPECT_EQ(password[0], L'\0');
}

TEST_F(ClipboardTest, PutsTextsWithTheirTerminatingZeroAndReadsBlocksBack) {
  UINT format = RegisterClipboardFormatW(L"Orbisk library test format");
  SetClipboardText(format, "");
  TMemoryStream empty;
  // Sizes are compared with at least, since the system may hand back a memory block larger than
  // the one requested. An empty text still takes one byte, its zero.
  ASSERT_GE(GetClipboardStream(format, empty), 1u);
  EXPECT_EQ(empty.Bytes()[0], 0);

  UINT wide = RegisterClipboardFormatW(L"Orbisk library wide test format");
  SetClipboardWideText(wide, L"ab");
  TMemoryStream wideData;
  wideData.WriteString(">");
  ASSERT_GE(GetClipboardStream(wide, wideData), 6u);  // appended after what was there
  // Two wide characters and a wide zero make 6 bytes, and the leading mark makes 7. The length is
  // given explicitly because the text contains zeros that would otherwise end it early.
  EXPECT_EQ(wideData.AsString().substr(0, 7), std::string(">a\0b\0\0\0", 7));

  UINT raw = RegisterClipboardFormatW(L"Orbisk library raw test format");
  TMemoryStream source;
  source.WriteString("<data>x</data>");
  // Back to the start, so that the 14 bytes just written lie ahead of the position.
  source.SetPosition(0);
  SetClipboardStream(raw, source, 14);
  TMemoryStream back;
  EXPECT_GE(GetClipboardStream(raw, back), 14u);
  EXPECT_EQ(back.AsString().substr(0, 14), "<data>x</data>");

  TMemoryStream none;
  EXPECT_EQ(GetClipboardStream(RegisterClipboardFormatW(L"Orbisk library unused format"), none), 0u);
}

TEST(Monitors, KeepRectanglesVisible) {
  std::vector<TRect> one = {{0, 0, 1000, 800}};
  std::vector<TRect> two = {{0, 0, 1000, 800}, {1000, 0, 2000, 800}};
  struct Case {
    TRect form;
    const std::vector<TRect>* areas;
    bool best;
    TPoint expected;
  } cases[] = {
      {{900, 100, 1100, 300}, &one, false, {800, 100}},   // half outside the right edge
      {{-50, -20, 150, 180}, &one, false, {0, 0}},         // above and left
      {{100, 700, 300, 900}, &one, true, {100, 600}},      // below
      {{100, 100, 300, 300}, &one, false, {100, 100}},     // inside
      {{900, 100, 1100, 300}, &two, false, {900, 100}},    // spans two monitors completely
      {{900, 100, 1100, 300}, &two, true, {800, 100}},     // split evenly: the first monitor takes it
      {{1500, 900, 1700, 1000}, &two, false, {800, 700}},  // outside all: pushed into the first monitor
  };
  // A form that does not fit keeps its size and is shifted: 200 wide against a right edge of 1000
  // gives a left of 800. With best unset, a form covered by two adjoining areas together stays
  // where it is; with best set it must fit into one of them. The last case lands in the first
  // monitor although it lies right below the second.
  for (const Case& c : cases) {
    TPoint p = MoveRectOnMonitors(c.form, *c.areas, c.best);
    EXPECT_EQ(p.X, c.expected.X) << c.form.Left << "," << c.form.Top;
    EXPECT_EQ(p.Y, c.expected.Y) << c.form.Left << "," << c.form.Top;
  }
}

TEST(Monitors, KeepAFormOnTheScreen) {
  TRect area = Screen.Monitors().at(0).WorkareaRect();
  TForm form(nullptr);
  // Only 50 of the 200 pixels of width start out inside the work area, so the form has to move
  // left by 150 while its top stays.
  form.SetBounds(area.Right - 50, area.Top + 10, 200, 100);
  KeepFormOnMonitors(&form, false);
  EXPECT_EQ(form.Left(), area.Right - 200);
  EXPECT_EQ(form.Top(), area.Top + 10);
}

}  // namespace
