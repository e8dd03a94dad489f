// The server host under hostile clients: hundreds or thousands of
// connections from 127.0.0.1 that stall, dribble or stay silent must not
// keep a client of 127.0.0.2 (or a fresh one) from being served. The
// clients are hostile_clients.py, which reports "name=value" lines; each
// scenario runs under a time limit and closes its sockets when it ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "curl_run.h"
#include "foundation/quindle_config.h"
#include "host_program.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::HostProgram;
using Testing::TestFolder;
using Testing::UnixPath;
using Testing::UnixRun;

// How long a connection may keep the host waiting for a byte of a body or
// for the client to take one of an answer.
constexpr int kBodyTimeoutMs = 3000;
constexpr char kSmallAnswerStart[] = "HTTP/1.1 200 OK";
// The small file's answer: its header and 1000 bytes.
constexpr int kSmallFileBytes = 1000;

std::wstring Widen(const char* text) {
  std::wstring wide;
  for (const char* c = text; *c; ++c) wide += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
  return wide;
}

class Load_e2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TestFolder(L"load_e2e");
    work_ = new TestFolder(L"load_e2e_work");
    ServerTesting::WriteHostFolder(folder_->Path(), 0);  // a port the system picks
    {
      QuindleConfig config(folder_->Path());
      config.bodyTimeout = kBodyTimeoutMs;
      config.Save();
    }
    // Large enough that no socket buffer holds it.
    Testing::WriteWholeFile(folder_->File(L"docs\\big.bin"), std::string(48 << 20, 'b'));
    host_ = new HostProgram(folder_->Path());
    started_ = host_->WaitForAddress();
  }

  static void TearDownTestSuite() {
    if (host_ != nullptr) host_->Stop();
    delete host_;
    delete work_;
    delete folder_;
  }

  void SetUp() override { ASSERT_TRUE(started_) << host_->Output(); }

  // Runs a scenario of the client script; its "name=value" lines.
  static std::map<std::string, std::string> Run(const std::vector<std::string>& arguments, int limitSeconds) {
    std::vector<std::string> command = {"python3", UnixPath(Widen(TEST_SOURCE_DIR) + L"\\hostile_clients.py")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back("--port");
    command.push_back(std::to_string(host_->GetPort()));
    const Testing::CurlResult run = UnixRun(work_->Path(), command, limitSeconds).Wait((limitSeconds + 30) * 1000);
    std::map<std::string, std::string> values;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(values["done"], "1") << run.output;
    return values;
  }

  // The probe of that name read the whole small file, within the script's
  // five seconds.
  static void ExpectServed(std::map<std::string, std::string>& values, const std::string& probe) {
    EXPECT_EQ(values[probe + "_status"], kSmallAnswerStart) << probe << " " << values[probe + "_error"];
    EXPECT_GT(std::atoi(values[probe + "_bytes"].c_str()), kSmallFileBytes) << probe;
    EXPECT_EQ(values[probe + "_error"], "") << probe;
  }

  static TestFolder* folder_;
  static TestFolder* work_;
  static HostProgram* host_;
  static bool started_;
};

TestFolder* Load_e2e::folder_ = nullptr;
TestFolder* Load_e2e::work_ = nullptr;
HostProgram* Load_e2e::host_ = nullptr;
bool Load_e2e::started_ = false;

TEST_F(Load_e2e, StalledDownloadsLeaveRoomAndEndAfterTheBodyTimeout) {
  auto values = Run({"stalled", "--count", "520", "--body-timeout", std::to_string(kBodyTimeoutMs / 1000)}, 120);
  ExpectServed(values, "probe");
  EXPECT_EQ(values["stalled"], "520");
  EXPECT_EQ(values["still_open"], "0");
}

TEST_F(Load_e2e, SlowHeadersTakeNoThreadsFromAnotherAddress) {
  auto values = Run({"slow-headers", "--count", "600", "--hold", "6"}, 120);
  ExpectServed(values, "probe");
  EXPECT_EQ(values["slow"], "600");
  // One address holds at most its share of the threads; the rest of its
  // connections are closed when they would need one.
  EXPECT_GE(std::atoi(values["closed_by_server"].c_str()), 600 - 32);
}

TEST_F(Load_e2e, ThreeThousandSilentConnectionsDoNotDelayAFreshClient) {
  auto values = Run({"silent", "--count", "3000"}, 120);
  EXPECT_EQ(values["silent"], "3000");
  ExpectServed(values, "fresh");
  ExpectServed(values, "other");
}

// The upload progress page and a login that waits out its delay hold a
// thread, so they count against their address's share.
TEST_F(Load_e2e, ThreadHoldingRequestsCountAgainstTheAddressShare) {
  for (const char* scenario : {"upload-status", "login"}) {
    auto values = Run({scenario, "--count", "40"}, 120);
    EXPECT_EQ(values["holders"], "40") << scenario;
    EXPECT_GT(std::atoi(values["answered"].c_str()), 0) << scenario;
    EXPECT_LE(std::atoi(values["answered"].c_str()), 32) << scenario;
    EXPECT_EQ(values["same_status"], "") << scenario;
    ExpectServed(values, "other");
    // The held requests end once their clients have left.
    Sleep(2000);
  }
}

}  // namespace
}  // namespace Oxlet
