// The options dialog as a whole: its pages in the group box, OK and Cancel,
// and what the options command does after OK.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/account_manager.h"
#include "foundation/language_files.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/socket.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "server/ip_filter.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"
#include "test_support.h"
#include "window/resource.h"

namespace Oxlet::WindowTesting {
namespace {

using ::testing::UnorderedElementsAre;

// The position in this list is the entry number, and the two arrays below follow the same order. A
// new page needs its place in all three.
constexpr const wchar_t* kEntries[] = {L"일반", L"서버", L"언어", L"IP 필터", L"접속제한", L"계정", L"스킨", L"플러그인"};
constexpr int kPageTemplates[] = {IDD_SETTING_GENERAL, IDD_SETTING_SERVER, IDD_SETTING_LANGUAGE, IDD_SETTING_IPFILTER,
                                  IDD_SETTING_THROTTLE, IDD_SETTING_ACCOUNT, IDD_SETTING_SKIN, IDD_SETTING_PLUGIN};
// A control that only the page of the entry has.
constexpr int kPageControls[] = {IDC_WIZARD_BUTTON, IDC_TEST_BUTTON, IDC_LANGUAGE_LIST, IDC_RULE_LIST,
                                 IDC_UPLOAD_LIMIT_ON, IDC_ACCOUNT_LIST, IDC_SKIN_LIST, IDC_PLUGIN_LIST};

// The window's rectangle in the client coordinates of the other window. Mapping both corners in
// one call lets Windows treat them as a rectangle.
RECT ClientRectOf(HWND window, HWND in) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(OptionsTest, TheDialogShowsOneOfItsEightPagesInsideTheGroupBox) {
  Started();
  RunOptions(
      [&](OptionsWindow& options) {
        EXPECT_EQ(options.Text(IDOK), L"확인(&O)");
        EXPECT_EQ(options.Text(IDCANCEL), L"취소(&C)");
        wtl::CListBox list(options.Item(IDC_OPTION_LIST));
        ASSERT_EQ(list.GetCount(), 8);
        for (int entry = 0; entry < 8; ++entry) {
          std::wstring text;
          list.GetText(entry, text);
          EXPECT_EQ(text, kEntries[entry]);
        }
        EXPECT_EQ(list.SendMessage(LB_GETCURSEL), 0);
        EXPECT_EQ(options.Text(IDC_OPTION_GROUP), L"일반");
        RECT inside = ClientRectOf(options.Item(IDC_OPTION_GROUP), options.Handle());
        // The pages keep 15 pixels from each side of the group box: one spanning 100 to 400 leaves
        // 115 to 385.
        inside = RECT{inside.left + 15, inside.top + 15, inside.right - 15, inside.bottom - 15};
        for (int entry = 0; entry < 8; ++entry) {
          SCOPED_TRACE(entry);
          // All eight pages exist from the start, the hidden ones too, so each can be examined
          // before its entry is selected.
          HWND page = options.Page(entry).Handle();
          ASSERT_NE(page, nullptr);
          // The control exists on one page only, so this proves that the right page stands behind
          // the entry.
          EXPECT_NE(options.Page(entry).Item(kPageControls[entry]), nullptr);
          EXPECT_TRUE(SameRect(ClientRectOf(page, options.Handle()), inside));
          EXPECT_EQ(::IsWindowVisible(page) != FALSE, entry == 0);
        }
        // A second pass visits the entries in turn; the group box caption has to follow the
        // selection. The template number keeps the screenshot names apart.
        for (int entry = 0; entry < 8; ++entry) {
          options.SelectEntry(entry);
          EXPECT_EQ(options.Text(IDC_OPTION_GROUP), kEntries[entry]);
          SaveScreenshot(options.Handle(), L"options_" + std::to_wstring(kPageTemplates[entry]));
        }
        // Jumps back from the last entry, so the page shown until now has to be hidden again.
        options.SelectEntry(kThrottleEntry);
        EXPECT_EQ(options.Text(IDC_OPTION_GROUP), L"접속제한");
        for (int entry = 0; entry < 8; ++entry) {
          EXPECT_EQ(::IsWindowVisible(options.Page(entry).Handle()) != FALSE, entry == kThrottleEntry) << entry;
        }
        options.Cancel();
      },
      true);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OptionsTest, ThePagesControlsAreTranslatedWhenTheDialogOpens) {
  // A language file in UTF-8 with its byte order mark: header lines first, then pairs of original
  // and translated text.
  Testing::WriteWholeFile(folder_.File(L"Language\\port.wul"),
                          "\xEF\xBB\xBFQuindle Nimbrel UI Language File\r\n1\r\nPort\r\nLanguage: Port\r\n"
                          "\"포트 번호\"=\"Port number\"\r\n\"일반\"=\"General\"\r\n");
  // Loaded before the dialog opens, since the controls are translated at that point.
  ASSERT_TRUE(LoadLanguageFile(L"port.wul"));
  std::wstring group, entry;
  RunOptions([&](OptionsWindow& options) {
    // The page's first control is the port's group box.
    wchar_t text[64] = {};
    ::GetWindowTextW(::GetWindow(options.Page(kServerEntry).Handle(), GW_CHILD), text, 64);
    group = text;
    entry = options.Text(IDC_OPTION_GROUP);
    options.Cancel();
  });
  // Puts the other language back before the checks, so the test's own translations do not stay in
  // force. That is why the texts were copied out of the dialog first.
  LoadLanguageFile(L"en.wul");
  EXPECT_EQ(group, L"Port number");
  EXPECT_EQ(entry, L"General");
}

TEST_F(OptionsTest, CancelAfterEditsOnEveryPageChangesNothing) {
  Started();
  // A path different from this program's own, so that any rewrite of the autorun entry would be
  // noticed.
  registry_.SetAutorun(L"C:\\other\\Nimbrel.exe");
  const std::string before = MountIni();
  std::vector<IPFilterRule> rules;
  GetIPFilterRules(rules);
  // One Yes for each of the two deletions below; otherwise they would not go through and Cancel
  // would have nothing to undo.
  boxes_.QueueAnswer(IDYES);
  boxes_.QueueAnswer(IDYES);
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow general = options.Page(kGeneralEntry);
    general.SetCheck(IDC_AUTORUN, true);
    general.SetCheck(IDC_BOOT_ON_TRAY, true);
    OptionsWindow server = options.Page(kServerEntry);
    server.SetText(IDC_PORT, L"12345");
    server.ClickButton(IDC_HOST_RADIO);
    server.SetText(IDC_HOST_NAME, L"files.example");
    wtl::CComboBox(options.Page(kLanguageEntry).Item(IDC_LANGUAGE_LIST)).SetCurSel(1);
    OptionsWindow filter = options.Page(kIPFilterEntry);
    filter.SelectRow(IDC_RULE_LIST, 0);
    filter.Press(IDC_RULE_DELETE);
    OptionsWindow throttle = options.Page(kThrottleEntry);
    throttle.SetCheck(IDC_DOWNLOAD_LIMIT_ON, true);
    throttle.SetText(IDC_DOWNLOAD_LIMIT, L"20");
    OptionsWindow accounts = options.Page(kAccountEntry);
    accounts.SelectRow(IDC_ACCOUNT_LIST, 1);
    accounts.Press(IDC_ACCOUNT_DELETE);
    // If the account dialog does not open, the addition is skipped and the row count below comes
    // out one short.
    if (HWND add = accounts.Open(IDC_ACCOUNT_ADD, L"계정")) {
      OptionsWindow account(add);
      account.SetText(IDC_ACCOUNT_ID, L"carol");
      account.SetText(IDC_ACCOUNT_PASSWORD, L"pw1");
      account.Ok();
      // The account dialog must be gone before the list is read, as the new row depends on its OK.
      EXPECT_TRUE(OptionsWindow::WaitUntilClosed(add));
    }
    options.Page(kSkinEntry).SelectRow(IDC_SKIN_LIST, -1);
    // The deletions and the addition reached the lists.
    EXPECT_EQ(filter.Rows(IDC_RULE_LIST).size(), 1u);
    // Two accounts, less the deleted one, plus carol. Without this check the test could pass
    // merely because no edit had worked.
    EXPECT_EQ(accounts.Rows(IDC_ACCOUNT_LIST).size(), 2u);
    options.Cancel();
  });
  // The file is compared as a whole; the checks after it ask the live objects, since an edit could
  // take effect there without being saved.
  EXPECT_EQ(MountIni(), before);
  std::vector<IPFilterRule> after;
  GetIPFilterRules(after);
  EXPECT_EQ(after, rules);
  AccountManager& accounts = Frame().GetServer()->GetAccountManager();
  EXPECT_TRUE(accounts.VerifyPassword("bob", "pw"));
  EXPECT_FALSE(accounts.HasUser("carol"));
  EXPECT_EQ(SkinManager::Instance().GetDefaultSkinName(), "blue");
  // Still -1, the unset value, and not the 20 typed above.
  EXPECT_EQ(GetTransferStatusAggregator().GetTotalSpeedLimit(TransferDownload), -1);
  EXPECT_EQ(registry_.Autorun(), L"C:\\other\\Nimbrel.exe");
  EXPECT_EQ(Frame().GetServer()->GetPort(), port_);
}

TEST_F(OptionsTest, OkWithoutAVisitRewritesOnlyTheUnsetLimits) {
  Started();
  const std::string before = MountIni();
  RunOptions([](OptionsWindow& options) { options.Ok(); });
  // A leading minus marks an old line and a plus a new one. OK stores the unset speed limits as
  // -1000 instead of -1 and the unset connection limits as -1 instead of 0. The match is exact, so
  // any further changed line fails the test.
  EXPECT_THAT(ChangedLines(before, MountIni()),
              UnorderedElementsAre("-totalUploadSpeedLimit=-1", "-totalDownloadSpeedLimit=-1",
                                   "-downloadConnectionLimit=0", "-perIPdownloadConnectionLimit=0",
                                   "+totalUploadSpeedLimit=-1000", "+totalDownloadSpeedLimit=-1000",
                                   "+downloadConnectionLimit=-1", "+perIPdownloadConnectionLimit=-1"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OptionsTest, ANewPortMovesTheRunningServerOrComesBackWithABox) {
  Started();
  TCPServerSocket taken;
  // Held open by the test, so the running server cannot move to this port in the first round.
  ASSERT_TRUE(taken.Listen(0));
  std::string address;
  uint16_t takenPort = 0;
  taken.GetLocalAddress(address, takenPort);
  RunOptions([&](OptionsWindow& options) {
    options.Page(kServerEntry).SetText(IDC_PORT, std::to_wstring(takenPort));
    options.Ok();
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"포트를 변경하지 못했습니다. 해당 포트가 이미 사용중인 것 같습니다.");
  EXPECT_EQ(Boxes()[0].caption, L"환경설정");
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(Boxes()[0].owner, Frame().m_hWnd);
  // After the failed move the server keeps its old port, and the file has to agree with it, or the
  // next start would try the taken one.
  EXPECT_EQ(Frame().GetServer()->GetPort(), port_);
  EXPECT_TRUE(MountIniHas("port=" + std::to_string(port_) + ""));
  // Frees the port, so the same number that failed before must now succeed.
  taken.Close();

  // A free one: the server answers there, and the shown address follows.
  RunOptions([&](OptionsWindow& options) {
    options.Page(kServerEntry).SetText(IDC_PORT, std::to_wstring(takenPort));
    options.Ok();
  });
  // Still the one box from the first round: a successful move says nothing.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Frame().GetServer()->GetPort(), takenPort);
  EXPECT_TRUE(MountIniHas("port=" + std::to_string(takenPort) + ""));
  // The fixture's port has to follow the server, because Fetch is given only a path.
  port_ = takenPort;
  EXPECT_THAT(Fetch("/?identify"), ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  // Widened character by character, which is enough for the plain ASCII of an address.
  const std::wstring shown = L"http://" + std::wstring(firstAddress_.begin(), firstAddress_.end()) + L":" +
                             std::to_wstring(takenPort) + L"/";
  EXPECT_TRUE(PumpUntil([&] { return wtl::CWindow(Frame().GetAddressEdit()).GetWindowText() == shown; }));
}

TEST_F(OptionsTest, AStoppedServerTakesANewPortSilently) {
  // Only the frame is created here, so the server stays off.
  Frame();
  RunOptions([&](OptionsWindow& options) {
    options.Page(kServerEntry).SetText(IDC_PORT, L"18081");
    options.Ok();
  });
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(Frame().GetServer()->IsRunning());
  // With no server to move, the new port just goes into the configuration and the file, and the
  // server is not started by it.
  EXPECT_EQ(GetConfig().port, 18081);
  EXPECT_TRUE(MountIniHas("port=18081"));
}

TEST_F(OptionsTest, ANewLanguageIsForTheNextStart) {
  RunOptions([&](OptionsWindow& options) {
    wtl::CComboBox languages(options.Page(kLanguageEntry).Item(IDC_LANGUAGE_LIST));
    // Two choices: the built-in language at 0, which is selected while no file is set, and the
    // English file at 1.
    EXPECT_EQ(languages.GetCount(), 2);
    EXPECT_EQ(languages.GetCurSel(), 0);
    EXPECT_EQ(languages.GetLBText(1), L"Language: English");
    languages.SetCurSel(1);
    options.Ok();
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"변경된 언어 설정은 Nimbrel를 다시 시작했을 때 적용됩니다.");
  EXPECT_EQ(Boxes()[0].caption, L"환경설정");
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_TRUE(MountIniHas("uiLanguageFile=en.wul"));

  // Opened again, the page shows the stored file; OK asks nothing.
  RunOptions([&](OptionsWindow& options) {
    // The stored file name has to lead back to its place in the list.
    EXPECT_EQ(wtl::CComboBox(options.Page(kLanguageEntry).Item(IDC_LANGUAGE_LIST)).GetCurSel(), 1);
    options.Ok();
  });
  // OK with the same language is no change, so the restart notice does not come a second time.
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
