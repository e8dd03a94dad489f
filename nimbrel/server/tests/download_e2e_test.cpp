// Downloads over real HTTP: the web server on a free port of 127.0.0.1 with
// the folder handler, and curl as the client from 127.0.0.1 and 127.0.0.2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "curl_run.h"
#include "folder_download_handler.h"
#include "processor_test_server.h"
#include "foundation/quindle_config.h"
#include "server/transfer_table.h"
#include "server/web_server.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::PatternBytes;
using Testing::CurlResult;
using Testing::CurlRun;
using Testing::FolderDownloadHandler;
using Testing::TestFolder;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Polls until the condition holds, at most timeoutMs.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 20000) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

class DownloadServer_e2e : public ::testing::Test {
 protected:
  DownloadServer_e2e()
      : folder_(L"download_e2e"),
        config_(folder_.Path()),
        filter_(config_),
        handler_(folder_.Path(), filter_, limits_) {
    WriteWholeFile(folder_.File(L"thousand.bin"), PatternBytes(1000));
    WriteWholeFile(folder_.File(L"large.bin"), PatternBytes(1 << 20));
    server_ = std::make_unique<WebServer>();
    server_->SetRequestHandler(&handler_);
    server_->SetTransferStatusAggregator(&table_);
    listening_ = server_->Listen(0);  // a free port the system picks
    port_ = server_->GetPort();
  }

  ~DownloadServer_e2e() override {
    // Ends every request thread, also when the test failed half-way.
    server_->Stop();
    server_.reset();
    table_.RemoveAllConnections();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

  CurlResult Fetch(std::vector<std::string> arguments, int maxSeconds = 60) {
    return CurlRun(folder_.Path(), arguments, maxSeconds).Wait();
  }

  // Opens the scheduler's 200 ms gate, so that a limit holds back a new
  // download from its first blocks on.
  void OpenScheduleGate() {
    static const char kWarmUp = 0;
    const ConnectionKey key = reinterpret_cast<ConnectionKey>(&kWarmUp);
    table_.Progress(key, TransferDownload, 0);
    Sleep(250);
    table_.RemoveConnection(key);
  }

  // A download of the large file held back by a tight total limit, from
  // the address.
  std::unique_ptr<CurlRun> StartSlowDownload(const std::string& from) {
    return std::make_unique<CurlRun>(folder_.Path(),
                                     std::vector<std::string>{"-s", "--interface", from, Url("large.bin")}, 60);
  }

  // The display id of the connection whose address is given, 0 when none.
  int FindConnection(const std::string& address) {
    for (const ConnectionStatus& record : table_.Snapshot()) {
      if (record.address == address && record.download.position > 0) return record.displayId;
    }
    return 0;
  }

  TestFolder folder_;
  QuindleConfig config_;
  IPFilter filter_;
  ConnectionCountLimitManager limits_;
  GuiTransferStatusAggregator table_;
  FolderDownloadHandler handler_;
  std::unique_ptr<WebServer> server_;
  int port_ = -1;
  bool listening_ = false;
};

TEST_F(DownloadServer_e2e, RangeAnswers206WithTheHeadersInOrder) {
  ASSERT_TRUE(listening_);
  const CurlResult result = Fetch({"-si", "-r", "0-99", Url("thousand.bin")});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0);
  const std::string& out = result.output;
  EXPECT_THAT(out, StartsWith("HTTP/1.1 206 Partial Content\r\nContent-range: bytes 0-99/1000\r\n"
                              "Content-Length: 100\r\nContent-Type: "));
  const size_t end = out.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(out.substr(end + 4), PatternBytes(1000).substr(0, 100));
}

TEST_F(DownloadServer_e2e, WholeFileAndRefusedRanges) {
  ASSERT_TRUE(listening_);
  const CurlResult whole = Fetch({"-si", Url("thousand.bin")});
  EXPECT_THAT(whole.output, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"));
  EXPECT_EQ(whole.output.substr(whole.output.find("\r\n\r\n") + 4), PatternBytes(1000));
  // HEAD: the same header, no body.
  const CurlResult head = Fetch({"-sI", Url("thousand.bin")});
  EXPECT_THAT(head.output, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"));
  EXPECT_EQ(head.output.find("\r\n\r\n") + 4, head.output.size());
  EXPECT_THAT(Fetch({"-si", "-r", "1000-", Url("thousand.bin")}).output, StartsWith("HTTP/1.1 416 "));
  EXPECT_THAT(Fetch({"-si", "-r", "0-9,20-29", Url("thousand.bin")}).output, StartsWith("HTTP/1.1 501 "));
  EXPECT_THAT(Fetch({"-si", "-r", "0-9,10-19", Url("thousand.bin")}).output,
              StartsWith("HTTP/1.1 206 Partial Content\r\nContent-range: bytes 0-19/1000\r\n"));
  // Every connection left the table when its request ended.
  EXPECT_TRUE(WaitFor([&] { return table_.GetConnectionCount() == 0; }));
}

TEST_F(DownloadServer_e2e, IpFilterRefusesTheBannedAddressOnly) {
  ASSERT_TRUE(listening_);
  ASSERT_TRUE(filter_.SetRules({{false, "127.0.0.2"}, {true, "*.*.*.*"}}));
  EXPECT_THAT(Fetch({"-si", "--interface", "127.0.0.2", Url("thousand.bin")}).output, StartsWith("HTTP/1.1 403 "));
  EXPECT_THAT(Fetch({"-si", "--interface", "127.0.0.1", Url("thousand.bin")}).output, StartsWith("HTTP/1.1 200 "));
}

TEST_F(DownloadServer_e2e, TotalCapRefusesTheNextDownloadUntilATokenComesBack) {
  ASSERT_TRUE(listening_);
  limits_.SetTotalLimit(true, 2);
  table_.SetTotalSpeedLimit(TransferDownload, 2000);
  OpenScheduleGate();
  auto first = StartSlowDownload("127.0.0.1");
  auto second = StartSlowDownload("127.0.0.2");
  ASSERT_TRUE(WaitFor([&] { return limits_.GetTotalCount() == 2; }));
  EXPECT_THAT(Fetch({"-si", Url("thousand.bin")}).output, StartsWith("HTTP/1.1 503 Service Unavailable\r\n"));

  // Kicking one download gives its token back.
  int kicked = 0;
  ASSERT_TRUE(WaitFor([&] { return (kicked = FindConnection("127.0.0.1")) != 0; }));
  table_.KickConnection(kicked);
  ASSERT_TRUE(WaitFor([&] { return limits_.GetTotalCount() == 1; }));
  EXPECT_TRUE(first->Wait().finished);

  // A download that ends gives its token back too (a small one, held back
  // for a moment only).
  const CurlResult next = Fetch({"-si", Url("thousand.bin")});
  EXPECT_THAT(next.output, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(WaitFor([&] { return limits_.GetTotalCount() == 1; }));
  table_.KickConnection(FindConnection("127.0.0.2"));
  EXPECT_TRUE(WaitFor([&] { return limits_.GetTotalCount() == 0; }));
  // Its curl ends before the next test empties the folder it writes to.
  EXPECT_TRUE(second->Wait().finished);
}

TEST_F(DownloadServer_e2e, PerAddressCapRefusesOnlyThatAddress) {
  ASSERT_TRUE(listening_);
  limits_.SetPerIPLimit(true, 1);
  table_.SetTotalSpeedLimit(TransferDownload, 1000);
  OpenScheduleGate();
  auto held = StartSlowDownload("127.0.0.1");
  ASSERT_TRUE(WaitFor([&] { return limits_.GetTotalCount() == 1; }));
  EXPECT_THAT(Fetch({"-si", "--interface", "127.0.0.1", Url("thousand.bin")}).output,
              StartsWith("HTTP/1.1 503 Service Unavailable\r\n"));
  table_.SetTotalSpeedLimit(TransferDownload, -1);
  const CurlResult other = Fetch({"-si", "--interface", "127.0.0.2", Url("thousand.bin")});
  EXPECT_THAT(other.output, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(other.output, HasSubstr("\r\nContent-Length: 1000\r\n"));
}

}  // namespace
}  // namespace Oxlet
