/*
 * Drives a whole QuindleServer through construction, start, stop and destruction, and checks what
 * it reports and what it leaves in the saved configuration. The configuration, log folder and
 * trace settings belong to the process, so the fixture points the folders at a scratch folder
 * before a server exists and resets them after it is gone. Server() builds the server on first
 * use, which lets a test adjust settings beforehand. The address is announced by a window message
 * that WaitForAddress collects, so address checks wait for it.
 */
#include "server/quindle_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "canned_http_server.h"
#include "foundation/localization_table.h"
#include "foundation/log_writer.h"
#include "foundation/message_box.h"
#include "foundation/quindle_config.h"
#include "foundation/trace.h"
#include "loopback.h"
#include "server/identification.h"
#include "server/system_files.h"
#include "server/transfer_table.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::CannedHttpServer;
using Testing::ReadWholeFile;
using Testing::TestFolder;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr UINT kAddressNotice = WM_APP + 9;

// Points the process's configuration at a folder of its own for one test,
// with settings that keep the server on this machine.
class QuindleServerTest : public ::testing::Test {
 protected:
  // The old folder is read in the initialiser list, before the body redirects the configuration;
  // previousFolder_ would otherwise hold the scratch folder.
  QuindleServerTest() : folder_(L"quindle_server"), previousFolder_(GetConfig().GetFolder()) {
    QuindleConfig& config = GetConfig();
    config.SetFolder(folder_.Path());
    config.ClearAllContainers();
    config.port = 0;  // a free port the system picks
    config.getPublicIP = false;
    config.useHostName = false;
    config.preferredLancardAddress = "127.0.0.1";
    config.useVersionCheck = false;
    config.writeLog = false;
    config.checkServerAddress.clear();
    SetLogFolder(folder_.File(L"Log"));
    window_ = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }

  ~QuindleServerTest() override {
    // The server goes first, because its end still writes the configuration and must find the
    // scratch folder set, and because its notices are addressed to the window destroyed next.
    server_.reset();
    DestroyWindow(window_);
    SetTraceSink(nullptr, nullptr);
    SetTraceLevel(0x7fffffff);
    SetLogFolder(L"");
    QuindleConfig& config = GetConfig();
    config.SetFolder(previousFolder_);
    config.useHostName = false;
    config.HostName.clear();
    config.preferredLancardAddress.clear();
    config.getPublicIP = true;
    config.port = 80;
    config.wasRunning = false;
  }

  QuindleServer& Server() {
    // After server_.reset() the next call builds a fresh server, so one test can cover two
    // lifetimes.
    if (!server_) {
      server_ = std::make_unique<QuindleServer>(table_);
      server_->SetAddressNotice(window_, kAddressNotice);
    }
    return *server_;
  }

  // Waits for the address thread's notice.
  bool WaitForAddress() {
    // Polls up to 1000 times with 10 ms sleeps, so it gives up after roughly ten seconds. The
    // notice is taken out of the queue; a second Start therefore needs a notice of its own.
    for (int waited = 0; waited < 10000; waited += 10) {
      MSG message;
      if (PeekMessageW(&message, window_, kAddressNotice, kAddressNotice, PM_REMOVE)) return true;
      Sleep(10);
    }
    return false;
  }

  std::string SavedConfig() { return ReadWholeFile(folder_.File(L"mount.ini")); }

  TestFolder folder_;
  std::wstring previousFolder_;
  GuiTransferStatusAggregator table_;
  HWND window_ = nullptr;
  std::unique_ptr<QuindleServer> server_;
};

TEST_F(QuindleServerTest, ConstructionLoadsTheResourcesAndStaysStopped) {
  // Emptied first, so that the files found below come from the server's construction.
  ClearSystemFiles();
  QuindleServer& server = Server();
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(server.GetPort(), -1);
  EXPECT_EQ(server.GetAddress(), "");
  std::shared_ptr<const ByteBuffer> robots = FindSystemFile("robots.txt");
  ASSERT_NE(robots, nullptr);
  EXPECT_EQ(robots->size(), 26u);
  EXPECT_NE(FindSystemFile("favicon.ico"), nullptr);
  EXPECT_EQ(GetTraceLevel(), 0x7ffffffeu);
}

TEST_F(QuindleServerTest, StartServesStopEndsAndTheStateIsSaved) {
  QuindleServer& server = Server();
  ASSERT_TRUE(server.Start());
  const int port = server.GetPort();
  ASSERT_GT(port, 0);
  // Starting a running server succeeds without moving it: the port stays the same.
  EXPECT_TRUE(server.Start());
  EXPECT_EQ(server.GetPort(), port);
  EXPECT_THAT(SavedConfig(), HasSubstr("\r\nwasRunning=1\r\n"));

  ASSERT_TRUE(WaitForAddress());
  EXPECT_EQ(server.GetAddress(), "http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(server.GetUrlW(L"docs/a b"), L"http://127.0.0.1:" + std::to_wstring(port) + L"/docs/a%20b");

  {
    Testing::SocketLibrary sockets;
    TCPSocket client;
    ASSERT_TRUE(Testing::ConnectLoopback(client, port));
    Testing::SendText(client, "GET /?identify HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_THAT(Testing::ReadUntilClosed(client), HasSubstr("\r\n\r\n" + GetIdentificationToken()));
  }

  server.Stop();
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(server.GetPort(), -1);
  EXPECT_EQ(server.GetAddress(), "");
  EXPECT_EQ(table_.GetConnectionCount(), 0u);
  EXPECT_THAT(SavedConfig(), HasSubstr("\r\nwasRunning=0\r\n"));
  // A second run gets a handler and an address of its own.
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(WaitForAddress());
  server.Stop();
}

TEST_F(QuindleServerTest, APortInUseIsReportedAndLeavesTheServerStopped) {
  Testing::SocketLibrary sockets;
  TCPServerSocket occupier;
  // The occupier keeps a system-picked port for the whole test, so the server's own attempt at it
  // must fail.
  ASSERT_TRUE(occupier.Listen(0));
  std::string address;
  uint16_t port = 0;
  ASSERT_TRUE(occupier.GetLocalAddress(address, port));
  GetConfig().port = port;
  // Starts out true, so the 0 read back at the end shows that the failed start wrote it.
  GetConfig().wasRunning = true;

  MessageBoxRecorder boxes;
  QuindleServer& server = Server();
  EXPECT_FALSE(server.Start());
  EXPECT_FALSE(server.IsRunning());
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_THAT(boxes.Calls()[0].text, HasSubstr(std::to_wstring(port)));
  EXPECT_EQ(boxes.Calls()[0].caption, L"Quindle Nimbrel");
  EXPECT_THAT(SavedConfig(), HasSubstr("\r\nwasRunning=0\r\n"));
}

TEST_F(QuindleServerTest, TheEndRemembersWhetherTheServerRan) {
  ASSERT_TRUE(Server().Start());
  // Destroying a running server without Stop saves 1, whereas Stop saves 0; the second server is
  // never started and saves 0 too.
  server_.reset();
  EXPECT_THAT(SavedConfig(), HasSubstr("\r\nwasRunning=1\r\n"));
  Server();
  server_.reset();
  EXPECT_THAT(SavedConfig(), HasSubstr("\r\nwasRunning=0\r\n"));
}

TEST_F(QuindleServerTest, AHostNameWithItsOwnPortGetsNoSecondOne) {
  GetConfig().useHostName = true;
  // The server listens on a free port the system picked, yet the address keeps 9000 from the name.
  GetConfig().HostName = "files.example:9000";
  QuindleServer& server = Server();
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(WaitForAddress());
  EXPECT_EQ(server.GetAddress(), "http://files.example:9000/");
}

TEST_F(QuindleServerTest, ReachabilityIsTheCheckServerEchoingTheToken) {
  std::string reply = GetIdentificationToken();
  // The reply is captured by reference, so assigning to it later changes what the check server
  // answers.
  CannedHttpServer check([&](const std::string&) { return CannedHttpServer::Ok(reply); });
  QuindleServer& server = Server();
  GetConfig().checkServerAddress = check.BaseAddress();
  EXPECT_FALSE(server.CheckRunning());  // not running: nothing asked
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(WaitForAddress());
  EXPECT_TRUE(server.CheckRunning());
  reply = "0000000000000000";
  EXPECT_FALSE(server.CheckRunning());
  // The call before Start sent nothing, so three calls make two requests.
  ASSERT_EQ(check.RequestLines().size(), 2u);
  // The space after the address ends the request target, so a further parameter would fail the
  // match.
  EXPECT_THAT(check.RequestLines()[0],
              StartsWith("GET /check/runningcheck.php?port=" + std::to_string(server.GetPort()) + "&addr=127.0.0.1 "));
  GetConfig().checkServerAddress.clear();
  EXPECT_FALSE(server.CheckRunning());
  EXPECT_EQ(check.RequestLines().size(), 2u);
}

}  // namespace
}  // namespace Oxlet
