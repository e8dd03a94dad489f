// The Server page: the port, the listing and log options, the shown
// address and the reachability test.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include "canned_http_server.h"
#include "foundation/quindle_config.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "server/identification.h"
#include "server/quindle_server.h"
#include "window/resource.h"

namespace Oxlet::WindowTesting {
namespace {

// The port edit is filled from the settings, so it shows port_ in both rounds; the current port
// and the test button go by the server. The stopped round comes first because nothing in the loop
// stops the server once Started() has run.
TEST_F(OptionsTest, TheCurrentPortAndTheTestFollowTheServersState) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    if (running) Started();
    RunOptions([&](OptionsWindow& options) {
      OptionsWindow server = options.Page(kServerEntry);
      EXPECT_EQ(server.Text(IDC_PORT), std::to_wstring(port_));
      EXPECT_EQ(server.Text(IDC_CURRENT_PORT), running ? std::to_wstring(port_) : L"");
      EXPECT_EQ(server.IsEnabled(IDC_TEST_BUTTON), running);
      EXPECT_FALSE(server.IsEnabled(IDC_CURRENT_PORT));
      options.Cancel();
    });
  }
}

TEST_F(OptionsTest, TheShownAddressComesFromOneOfThreeRadios) {
  // Each row seeds the two flags, names the radio expected at opening, then the one to click. The
  // stored text is both the trace label and the expected result. In the first row both flags are
  // set: the public address wins, and OK alone turns useHostName to 0.
  const struct Case {
    bool publicAddress;
    bool hostName;
    int shown;
    int click;  // 0: none
    const char* stored;
  } cases[] = {
      {true, true, IDC_PUBLIC_RADIO, 0, "getPublicIP=1 useHostName=0"},
      {false, true, IDC_HOST_RADIO, 0, "getPublicIP=0 useHostName=1"},
      {false, false, IDC_LAN_RADIO, IDC_HOST_RADIO, "getPublicIP=0 useHostName=1"},
      {false, true, IDC_HOST_RADIO, IDC_PUBLIC_RADIO, "getPublicIP=1 useHostName=0"},
      {true, false, IDC_PUBLIC_RADIO, IDC_LAN_RADIO, "getPublicIP=0 useHostName=0"},
  };
  GetConfig().HostName = "files.example";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GetConfig().getPublicIP = c.publicAddress;
    GetConfig().useHostName = c.hostName;
    RunOptions([&](OptionsWindow& options) {
      OptionsWindow server = options.Page(kServerEntry);
      for (int radio : {IDC_LAN_RADIO, IDC_PUBLIC_RADIO, IDC_HOST_RADIO}) {
        EXPECT_EQ(server.IsChecked(radio), radio == c.shown) << radio;
      }
      // Row three opens on the LAN radio and clicks the host radio, so chosen is the host radio:
      // the LAN list must be disabled and the host name enabled. Without a click the opening radio
      // decides.
      const int chosen = c.click != 0 ? c.click : c.shown;
      if (c.click != 0) server.ClickButton(c.click);
      EXPECT_EQ(server.IsEnabled(IDC_LAN_ADDRESS), chosen == IDC_LAN_RADIO);
      EXPECT_EQ(server.IsEnabled(IDC_HOST_NAME), chosen == IDC_HOST_RADIO);
      EXPECT_EQ(server.Text(IDC_HOST_NAME), L"files.example");
      wtl::CComboBox addresses(server.Item(IDC_LAN_ADDRESS));
      EXPECT_GE(addresses.GetCount(), 1);
      EXPECT_EQ(addresses.GetCurSel(), 0);
      EXPECT_EQ(server.Text(IDC_LAN_ADDRESS), std::wstring(firstAddress_.begin(), firstAddress_.end()));
      options.Ok();
    });
    const QuindleConfig& config = GetConfig();
    EXPECT_EQ("getPublicIP=" + std::to_string(config.getPublicIP) + " useHostName=" + std::to_string(config.useHostName),
              c.stored);
    // OK keeps the host name even in the rounds where its edit is disabled.
    EXPECT_EQ(config.HostName, "files.example");
    EXPECT_EQ(config.preferredLancardAddress, firstAddress_);
  }
  EXPECT_TRUE(MountIniHas("HostName=files.example"));
}

TEST_F(OptionsTest, APortOutsideOneTo65535IsRefusedWithTheExchangeBox) {
  Started();
  // One number above the range, one below it and no number at all.
  for (const wchar_t* typed : {L"70000", L"0", L""}) {
    SCOPED_TRACE(testing::Message() << "typed " << std::wstring(typed).size() << " characters");
    // Set again in each round, because the round before stored false; otherwise the check for
    // false below would prove nothing from the second round on.
    GetConfig().canRootAccess = true;
    HWND page = nullptr;
    // Boxes() keeps growing over the rounds, so the new box is counted from here: 0 to 1, then 1
    // to 2.
    const size_t boxes = Boxes().size();
    RunOptions([&](OptionsWindow& options) {
      OptionsWindow server = options.Page(kServerEntry);
      page = server.Handle();
      server.SetText(IDC_PORT, typed);
      // Before the port: stored; after it: kept as filled.
      server.SetCheck(IDC_ROOT_LISTING, false);
      server.SetCheck(IDC_HIDDEN_FILES, true);
      options.Ok();
    });
    ASSERT_EQ(Boxes().size(), boxes + 1);
    const MessageBoxCall box = Boxes().back();
    EXPECT_EQ(box.text, L"Failed to exchanging data!\n(Control ID: 1000)");
    EXPECT_EQ(box.caption, L"");
    EXPECT_TRUE(box.defaultCaption);
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(box.owner, page);
    EXPECT_EQ(GetConfig().port, port_);
    // The exchange stops at the port. The root listing's false had already reached the settings,
    // while the tick for hidden files never did.
    EXPECT_FALSE(GetConfig().canRootAccess);
    EXPECT_FALSE(GetConfig().showHiddenFiles);
    EXPECT_EQ(Frame().GetServer()->GetPort(), port_);
  }
}

TEST_F(OptionsTest, AFailedReachabilityTestLinksTheTroubleshootingPage) {
  Started();
  std::wstring message, link;
  RunOptions([&](OptionsWindow& options) {
    options.Page(kServerEntry).Click(IDC_TEST_BUTTON);
    HWND box = OptionsWindow::WaitFor(L"Quindle Nimbrel");
    ASSERT_NE(box, nullptr);
    message = DialogItemText(box, IDC_URL_MESSAGE);
    link = DialogItemText(box, IDC_URL_LINK);
    SaveScreenshot(box, L"server_test_failed");
    // The click is sent, not posted, so the label has handled it before the cancel posted after it
    // can close the box.
    HWND label = ::GetDlgItem(box, IDC_URL_LINK);
    ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    // The options are cancelled once the box opened from them is gone.
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(box));
    options.Cancel();
  });
  EXPECT_EQ(message, L"접속 테스트에 실패했습니다. 아래 링크의 문서를 참조해 보세요.");
  EXPECT_EQ(link, L"퀸들 님브렐 서버 문제 해결하기 ");
  ASSERT_EQ(ShellOpens().size(), 1u);
  EXPECT_EQ(ShellOpens()[0].file, L"http://www.quindle.example/main.php/Nimbrel/Document/ServerTroubleshoot/");
  // The failure has a dialog of its own with a link, so no message box may be recorded.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OptionsTest, AReachableServerPassesTheTest) {
  // Answers the check request with this process's identification token, which makes the test
  // succeed; other requests get an empty body.
  ServerTesting::CannedHttpServer check([](const std::string& requestLine) {
    return requestLine.find("/check/runningcheck.php?") != std::string::npos
               ? ServerTesting::CannedHttpServer::Ok(GetIdentificationToken())
               : ServerTesting::CannedHttpServer::Ok("");
  });
  GetConfig().checkServerAddress = check.BaseAddress();
  Started();
  RunOptions([&](OptionsWindow& options) {
    options.Page(kServerEntry).Press(IDC_TEST_BUTTON);
    options.Cancel();
  });
  // Cleared before the assertions, which may leave the test early, so the settings don't keep the
  // address of a server that ends with this test.
  GetConfig().checkServerAddress.clear();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"정상적으로 접속이 가능합니다.");
  EXPECT_EQ(Boxes()[0].caption, L"Quindle Nimbrel");
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  bool asked = false;
  for (const std::string& line : check.RequestLines()) {
    asked = asked || line.find("port=" + std::to_string(port_)) != std::string::npos;
  }
  EXPECT_TRUE(asked);
}

// The tip window of the dialog (a popup is owned by the top window of its
// parent).
struct TipSearch {
  HWND owner;
  HWND found;
};

// An EnumWindows callback: TRUE goes on to the next window, FALSE stops at the first match. If the
// class name can't be read, the zeroed buffer stays empty and matches nothing.
BOOL CALLBACK MatchTip(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TipSearch*>(parameter);
  wchar_t className[64] = {};
  ::GetClassNameW(window, className, 64);
  // The class alone is not enough, since other windows on the desktop have tooltips too.
  if (lstrcmpiW(className, TOOLTIPS_CLASSW) != 0 || ::GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

TEST_F(OptionsTest, ThePortEditHasABalloonTip) {
  std::wstring text;
  DWORD style = 0;
  int tools = 0;
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow server = options.Page(kServerEntry);
    // The search needs the options dialog, not the page: the page is a child window and can't own
    // a popup.
    TipSearch search{options.Handle(), nullptr};
    ::EnumWindows(&MatchTip, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      wtl::CToolTipCtrl tip(search.found);
      text = tip.GetWindowToolText(server.Handle(), server.Item(IDC_PORT));
      style = tip.GetStyle();
      tools = tip.GetToolCount();
    }
    options.Cancel();
  });
  // The tip is read while the dialog is open and checked here. If none was found, tools is still 0
  // and this fails.
  EXPECT_EQ(tools, 1);
  EXPECT_NE(style & TTS_BALLOON, 0u);
  EXPECT_EQ(text,
            L"접속자가 연결할 포트 번호를 지정합니다. 인터넷 회선 공급자가 80번 포트를 막은 등의 경우에 8080 등으로 바꿔 "
            L"주시면 됩니다.");
}

}  // namespace
}  // namespace Oxlet::WindowTesting
