/*
 * Checks that a newer revision on the check server brings a message with a link, and that the
 * running one brings none. A small local server gives the revision, and the configuration is
 * pointed at it before Frame() starts the program's check. A last test opens the message box
 * directly and looks at its answers.
 */
#include <gtest/gtest.h>

#include "canned_http_server.h"
#include "foundation/quindle_config.h"
#include "frame_fixture.h"
#include "screenshot.h"
#include "window/message_dialogs.h"
#include "window_probe.h"

namespace Oxlet::WindowTesting {
namespace {

using ServerTesting::CannedHttpServer;

class VersionCheckTest : public FrameTest {
 protected:
  // A check server that names the revision; the version check asks it.
  std::unique_ptr<CannedHttpServer> CheckServer(const std::string& revision) {
    // The revision is captured by value because the handler lives on in the server after this
    // function returns. Requests for other paths get a 404. The caller has to keep the returned
    // server alive for as long as the check may ask it.
    auto server = std::make_unique<CannedHttpServer>([revision](const std::string& line) {
      return line.find("check/revision.php") != std::string::npos ? CannedHttpServer::Ok(revision)
                                                                  : std::string("HTTP/1.0 404 Not Found\r\n\r\n");
    });
    GetConfig().useVersionCheck = true;
    GetConfig().checkServerAddress = server->BaseAddress();
    return server;
  }
};

TEST_F(VersionCheckTest, ANewerRevisionBringsTheLinkMessage) {
  auto server = CheckServer("1158");
  std::wstring message, link, okText, closeText;
  bool okVisible = true;
  INT_PTR closed = 0;
  {
    // In place before Frame() starts the check, so the box cannot come up unattended.
    DialogDriver driver(L"Quindle Nimbrel", [&](HWND box) {
      if (box == nullptr) return;
      message = DialogItemText(box, IDC_URL_MESSAGE);
      link = DialogItemText(box, IDC_URL_LINK);
      okText = DialogItemText(box, IDOK);
      okVisible = ::IsWindowVisible(::GetDlgItem(box, IDOK)) != FALSE;
      closeText = DialogItemText(box, IDCANCEL);
      SaveScreenshot(box, L"url_message_box");
      // Pressing and releasing inside the link is what opens it; the box is closed afterwards.
      // ShellOpens must then hold exactly one entry, so closing opens nothing more.
      HWND linkWindow = ::GetDlgItem(box, IDC_URL_LINK);
      ::SendMessageW(linkWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      ::SendMessageW(linkWindow, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
      ::SendMessageW(box, WM_COMMAND, IDCANCEL, 0);
      // Set last, so the check below shows that the callback ran to its end with a real box.
      closed = 1;
    });
    Frame();
    // The message shows on the check's own thread; this one keeps pumping.
    PumpUntil([&] { return driver.IsDone(); }, 30000);
  }
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(message, L"현재 실행되고 있는 Quindle Nimbrel가 최신 버전이 아닙니다.\n다음 링크에서 최신 버전을 받으실 수 있습니다.");
  EXPECT_EQ(link, L"http://www.quindle.example/");
  EXPECT_EQ(okText, L"예");
  EXPECT_FALSE(okVisible);
  EXPECT_EQ(closeText, L"확인");
  ASSERT_EQ(ShellOpens().size(), 1u);
  EXPECT_EQ(ShellOpens()[0].file, L"http://www.quindle.example/");
}

TEST_F(VersionCheckTest, TheRunningRevisionBringsNone) {
  auto server = CheckServer("1157");
  Frame();
  // Waits for the request first; without it, a check that had not yet run would pass as one that
  // found nothing new.
  ASSERT_TRUE(PumpUntil([&] { return !server->RequestLines().empty(); }));
  // The frame has the same title, but WaitForDialog matches dialogs alone, so the frame is not
  // taken for the message.
  EXPECT_EQ(WaitForDialog(L"Quindle Nimbrel", 1500), nullptr);
}

// The cancel command, which Escape also gives in a dialog, answers IDNO, and the OK command
// answers IDYES.
TEST(UrlMessageBoxTest, ItsOneButtonAndEscapeAnswerNo) {
  for (UINT button : {static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDOK)}) {
    int result = 0;
    // ShowUrlMessage returns when the box is closed, so it runs on a thread of its own while this
    // one finds and answers the box. The result is read after the join.
    std::thread shown([&] { result = ShowUrlMessage(L"text", L"label", L"http://example.com/", L"Caption"); });
    HWND box = WaitForDialog(L"Caption", 10000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogItemText(box, IDC_URL_LINK), L"label");
    ::PostMessageW(box, WM_COMMAND, button, 0);
    shown.join();
    EXPECT_EQ(result, button == IDOK ? IDYES : IDNO);
  }
}

}  // namespace
}  // namespace Oxlet::WindowTesting
