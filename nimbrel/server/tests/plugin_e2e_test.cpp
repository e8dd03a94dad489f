// Plugins in the running host under Wine, with curl as the client: the test
// plugin copied to plugin\<id>\<id>.dll as demo (a view plugin), act (an
// action plugin needing LDU) and noreq (without OnRequest); share docs with
// a.txt, anonymous LD, bob:pw LDU, 127.0.0.2 banned. Further hosts run the
// slow plugin during a reload and the crashing one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "curl_run.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "host_program.h"
#include "processor_test_server.h"
#include "test_server.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::HostProgram;
using ServerTesting::InstallTestPlugin;
using ServerTesting::PatternBytes;
using Testing::CurlResult;
using Testing::CurlRun;
using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The demo plugin has the host translate this text and the tests expect it back unchanged, so it
// is also the last field of every demo answer. The host uses the same text when it refuses an
// action request.
constexpr char kInvalidRequest[] = "잘못된 요청입니다.";

// The fixture folder of the host tests with a port the system picks, the
// settings changed as the test says.
template <typename Change>
void WritePluginHostFolder(const std::wstring& folder, Change change) {
  ServerTesting::WriteHostFolder(folder, 0);
  QuindleConfig config(folder);
  // The settings are read back from the folder just written, so a test changes only the fields it
  // names. Saving has to come before a HostProgram is started on the folder.
  change(config);
  config.Save();
}

// The plugin appends a line for each call and the file outlives a reload, so tests compare it with
// a copy taken earlier to see which calls came in between.
std::string Calls(const std::wstring& folder, const wchar_t* id) {
  return ReadWholeFile(folder + L"\\plugin\\" + id + L"\\calls.txt");
}

// Waits (at most 20 s) until the condition holds.
template <typename Condition>
bool WaitUntil(Condition condition) {
  // Only the sleeps are counted, 400 of 50 ms. A condition that is slow itself makes the real wait
  // longer.
  for (int waited = 0; waited < 20000; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return false;
}

// Waits until the text holds the piece.
template <typename Read>
bool WaitFor(Read read, const std::string& piece) {
  // The reader is called again on each poll, so it must fetch the text anew and not hand back a
  // string taken before the wait.
  return WaitUntil([&] { return read().find(piece) != std::string::npos; });
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// One host serves all tests of the suite, since starting it is the costly part. The tests may run
// in any order and one of them reloads the host, so they check how a call log begins or what was
// added to it, not its whole content.
class Plugin_e2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TestFolder(L"plugin_e2e");
    curlFolder_ = new TestFolder(L"plugin_e2e_curl");
    WritePluginHostFolder(folder_->Path(), [](QuindleConfig& config) { config.ipFilterTable = {"127.0.0.2:ban"}; });
    InstallTestPlugin(folder_->Path(), L"demo");
    // act needs the build that exports GetRequiredAuthority, or its demand for LDU would never
    // reach the host and the default rights would apply.
    InstallTestPlugin(folder_->Path(), L"act", L"_rights");
    InstallTestPlugin(folder_->Path(), L"noreq", L"_noreq");
    // This copy lies directly in the plugin folder and not in one of its own, so the host must not
    // load it. It is also a real target for the resource names that climb out of the demo folder.
    CopyFileW((folder_->Path() + L"\\plugin\\demo\\demo.dll").c_str(), (folder_->Path() + L"\\plugin\\extra.dll").c_str(),
              FALSE);
    CreateDirectoryW(folder_->File(L"plugin\\demo\\icons").c_str(), nullptr);
    WriteWholeFile(folder_->File(L"plugin\\demo\\icons\\a.png"), PatternBytes(70000));
    host_ = new HostProgram(folder_->Path());
    // The result is only stored here. SetUp asserts it, so each test fails with the host's output
    // when the start went wrong.
    started_ = host_->WaitForAddress();
  }

  static void TearDownTestSuite() {
    // The host goes first because it runs from folder_, and Windows does not delete a library that
    // is still loaded.
    delete host_;
    delete curlFolder_;
    delete folder_;
  }

  void SetUp() override { ASSERT_TRUE(started_) << host_->Output(); }

  static std::string Url(const std::string& target) {
    // The settings leave the choice of port to the system, so the number is known only once the
    // host has reported its address.
    return "http://127.0.0.1:" + std::to_string(host_->GetPort()) + target;
  }
  static CurlResult Curl(std::vector<std::string> arguments) {
    return CurlRun(curlFolder_->Path(), arguments, 60).Wait();
  }

  // Static because the suite's set-up and tear-down run without a fixture object, while GoogleTest
  // makes a new one for each test.
  static TestFolder* folder_;
  static TestFolder* curlFolder_;
  static HostProgram* host_;
  static bool started_;
};

TestFolder* Plugin_e2e::folder_ = nullptr;
TestFolder* Plugin_e2e::curlFolder_ = nullptr;
HostProgram* Plugin_e2e::host_ = nullptr;
bool Plugin_e2e::started_ = false;

TEST_F(Plugin_e2e, PluginFoldersLoadAndALibraryWithoutOnRequestIsRefused) {
  const std::string output = host_->Output();
  const size_t loading = output.find("플러그인 로드.. : plugin\\noreq\\noreq.dll\r\n");
  ASSERT_NE(loading, std::string::npos) << output;
  // The search starts at the loading line, so the failure has to be reported after it.
  EXPECT_NE(output.find("플러그인 로드 실패 : plugin\\noreq\\noreq.dll\r\n", loading), std::string::npos) << output;
  EXPECT_THAT(output, HasSubstr("플러그인 로드.. : plugin\\demo\\demo.dll\r\n"));
  EXPECT_THAT(output, Not(HasSubstr("extra")));
  EXPECT_THAT(output, Not(HasSubstr("플러그인 로드 실패 : plugin\\demo")));
  // The refused library still gets a Finalize although it was never initialized, so a plugin's
  // Finalize must not rely on Initialize having run.
  EXPECT_THAT(Calls(folder_->Path(), L"noreq"), StartsWith("Finalize\r\n"));
  EXPECT_THAT(Calls(folder_->Path(), L"noreq"), Not(HasSubstr("Initialize")));
  EXPECT_THAT(Calls(folder_->Path(), L"demo"), StartsWith("Initialize\r\n"));

  // The folder a plugin is told is its own.
  EXPECT_THAT(Curl({"-s", Url("/docs/?action=Plugin&type=demo")}).output, StartsWith("127.0.0.1;"));
  // The host hands out the folder as wide text and the plugin logs it as UTF-8, hence the
  // conversion.
  EXPECT_THAT(Calls(folder_->Path(), L"demo"), HasSubstr("OnRequest " + WideToUtf8(folder_->Path()) +
                                                          "\\plugin\\demo\r\n"));
}

TEST_F(Plugin_e2e, TheDemoAnswersWithWhatTheHostTellsIt) {
  const std::string port = std::to_string(host_->GetPort());
  struct Case {
    const char* host;     // the Host header curl sends; "Host:" for none
    const char* version;  // without Host only HTTP/1.0 is a request
    std::string answer;
  };
  // The fields are host, port, path, x, number of shares and translated text. A Host header
  // without a port means 80, whatever port the host listens on; without the header the answer
  // carries the connection's address and the real port. The status line says HTTP/1.1 even to an
  // HTTP/1.0 request.
  const Case cases[] = {
      {"Host: name:8080", "--http1.1", std::string("name;8080;docs/;1;1;") + kInvalidRequest},
      {"Host: name", "--http1.1", std::string("name;80;docs/;1;1;") + kInvalidRequest},
      {"Host:", "--http1.0", "127.0.0.1;" + port + ";docs/;1;1;" + kInvalidRequest},
  };
  for (const Case& c : cases) {
    const CurlResult result = Curl({"-si", c.version, "-H", c.host, Url("/docs/?action=Plugin&type=demo&x=1")});
    EXPECT_THAT(result.output, StartsWith("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\n")) << c.host;
    EXPECT_EQ(BodyOf(result.output), c.answer) << c.host;
  }
  const CurlResult missing = Curl({"-si", Url("/docs/?action=Plugin&type=nosuch")});
  EXPECT_THAT(missing.output, StartsWith("HTTP/1.1 400 Bad Request\r\n"));
  EXPECT_THAT(missing.output, HasSubstr("없는 플러그인에 대한 요청입니다."));
}

TEST_F(Plugin_e2e, TheActionNeedsItsRightsAndAPostOfSelectedFiles) {
  // Neither of the two refused requests may add to this log, and the accepted one adds exactly one
  // line.
  const std::string before = Calls(folder_->Path(), L"act");
  // The request is complete except for the rights, so the answer is 401 and asks for a login.
  const CurlResult anonymous = Curl({"-si", "-d", "selectedFiles=a.txt", Url("/docs/?action=Plugin&type=act")});
  EXPECT_THAT(anonymous.output, StartsWith("HTTP/1.1 401 Unauthorized\r\n"));
  EXPECT_THAT(anonymous.output, HasSubstr("\r\nWWW-Authenticate: Basic realm=\"/\"\r\n"));
  EXPECT_EQ(BodyOf(anonymous.output), "이 플러그인을 실행할 권한이 없습니다.");

  // bob holds the rights, so what remains to refuse is the request itself: a GET without selected
  // files gets 400.
  const CurlResult get = Curl({"-si", "-u", "bob:pw", Url("/docs/?action=Plugin&type=act")});
  EXPECT_THAT(get.output, StartsWith("HTTP/1.1 400 Bad Request\r\n"));
  EXPECT_THAT(get.output, HasSubstr(kInvalidRequest));
  EXPECT_EQ(Calls(folder_->Path(), L"act"), before);

  const CurlResult post = Curl({"-si", "-u", "bob:pw", "-d", "selectedFiles=a.txt", Url("/docs/?action=Plugin&type=act")});
  EXPECT_THAT(post.output, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(BodyOf(post.output), "a.txt");
  EXPECT_EQ(Calls(folder_->Path(), L"act"), before + "OnRequest\r\n");
}

TEST_F(Plugin_e2e, ResourcesComeFromThePluginsFolderOnly) {
  const CurlResult icon = Curl({"-si", Url("/?action=PluginResource&type=demo&file=icons/a.png")});
  EXPECT_THAT(icon.output, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\nContent-Type: image/png\r\n"));
  EXPECT_EQ(BodyOf(icon.output), PatternBytes(70000));
  // The first name leads back into the demo folder and is refused all the same. In the last one
  // %5C stands for a backslash, and the path would end at the existing plugin\extra.dll, so a
  // missed check would show up as a reply with content.
  for (const char* file : {"../demo/demo.dll", "/x", "..%5Cx", "icons%5C..%5C..%5Cextra.dll"}) {
    const CurlResult refused = Curl({"-si", Url(std::string("/?action=PluginResource&type=demo&file=") + file)});
    // curl exits with 52 when the server closes the connection without sending anything.
    EXPECT_EQ(refused.exitCode, 52) << file;  // no reply at all
    EXPECT_EQ(refused.output, "") << file;
  }
  const CurlResult unknown = Curl({"-si", Url("/?action=PluginResource&type=nosuch&file=icons/a.png")});
  EXPECT_EQ(unknown.exitCode, 52);
}

TEST_F(Plugin_e2e, ABannedClientStillGetsResourcesButNotThePlugin) {
  const CurlResult icon =
      Curl({"-si", "--interface", "127.0.0.2", Url("/?action=PluginResource&type=demo&file=icons/a.png")});
  EXPECT_THAT(icon.output, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n"));
  // The option sets curl's local address, which is the one the host checks against its filter.
  const CurlResult plugin = Curl({"-si", "--interface", "127.0.0.2", Url("/docs/?action=Plugin&type=demo")});
  EXPECT_THAT(plugin.output, StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_THAT(BodyOf(plugin.output), HasSubstr("403 Forbidden"));
  // A demo answer ends with this text, so its absence shows that the plugin did not run.
  EXPECT_THAT(plugin.output, Not(HasSubstr(kInvalidRequest)));
}

TEST_F(Plugin_e2e, TheFolderPageOffersWhatTheUserMayRun) {
  const std::string anonymous = Curl({"-s", Url("/docs/")}).output;
  // The link stands in HTML, so the ampersand of the query is written as an entity.
  EXPECT_THAT(anonymous, HasSubstr("href=\"?action=Plugin&amp;type=demo\""));
  EXPECT_THAT(anonymous, HasSubstr("Test demo</a>"));
  // Anonymous holds LD and act asks for LDU, so only bob is offered it below.
  EXPECT_THAT(anonymous, Not(HasSubstr("data-plugin=\"act\"")));
  const std::string bob = Curl({"-s", "-u", "bob:pw", Url("/docs/")}).output;
  EXPECT_THAT(bob, HasSubstr("data-plugin=\"act\""));
  EXPECT_THAT(bob, HasSubstr("href=\"?action=Plugin&amp;type=demo\""));
  EXPECT_THAT(bob, Not(HasSubstr("type=noreq")));
}

TEST_F(Plugin_e2e, AReloadFinalizesAndInitializesAgain) {
  const std::string demo = Calls(folder_->Path(), L"demo");
  const std::string noreq = Calls(folder_->Path(), L"noreq");
  const size_t reloads = Count(host_->Output(), "Reloaded.");
  host_->Reload();
  // The suite's host may have reloaded before, so the test waits for one message more than it
  // counted and not merely for its presence.
  ASSERT_TRUE(WaitUntil([&] { return Count(host_->Output(), "Reloaded.") == reloads + 1; }));
  EXPECT_EQ(Calls(folder_->Path(), L"demo"), demo + "Finalize\r\nInitialize\r\n");
  // The library is tried again and refused again, which gives a single Finalize. The unloading
  // itself adds none, as the refused plugin was not kept.
  EXPECT_EQ(Calls(folder_->Path(), L"noreq"), noreq + "Finalize\r\n");
  EXPECT_EQ(BodyOf(Curl({"-si", Url("/docs/?action=Plugin&type=demo&x=2")}).output).substr(0, 10), "127.0.0.1;");
}

// A reload while the slow plugin answers waits for the answer; meanwhile a
// second plugin request is over the connection limit.
TEST(PluginUnload_e2e, AReloadWaitsForTheRequestInsideThePlugin) {
  TestFolder folder(L"plugin_unload_e2e");
  TestFolder curlFolder(L"plugin_unload_e2e_curl");
  WritePluginHostFolder(folder.Path(), [](QuindleConfig& config) {
    config.useDownloadConnectionLimit = true;
    // With room for one connection, the request held inside the slow plugin is enough to have the
    // next one refused.
    config.downloadConnectionLimit = 1;
  });
  ASSERT_TRUE(InstallTestPlugin(folder.Path(), L"slow"));
  HostProgram host(folder.Path());
  ASSERT_TRUE(host.WaitForAddress()) << host.Output();
  const std::string base = "http://127.0.0.1:" + std::to_string(host.GetPort());
  // The process id keeps test runs that go on at the same time from releasing each other's plugin.
  const std::string event = "NimbrelSlowPlugin." + std::to_string(GetCurrentProcessId());
  // Created before the request, since the plugin answers at once when it finds no event of that
  // name. It is a manual reset event and stays set, so it does not matter whether the plugin is
  // already waiting when it is signalled.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
  ASSERT_NE(release, nullptr);

  CurlRun slow(curlFolder.Path(), {"-s", base + "/docs/?action=Plugin&type=slow&event=" + event}, 60);
  // Only this line in the log proves that the first request is inside the plugin. Sent earlier,
  // the second one might take the free place itself.
  ASSERT_TRUE(WaitFor([&] { return Calls(folder.Path(), L"slow"); }, "OnRequest begin")) << host.Output();
  const CurlResult second = CurlRun(curlFolder.Path(), {"-si", base + "/docs/?action=Plugin&type=slow"}, 60).Wait();
  EXPECT_THAT(second.output, StartsWith("HTTP/1.1 503 Service Unavailable\r\n"));
  EXPECT_THAT(second.output, HasSubstr("사용자 수가 너무 많음"));

  host.Reload();
  // The plugin gives up waiting after 10 s, so everything from its start to SetEvent has to fit
  // into that time, or the reload would finish too early.
  Sleep(500);
  EXPECT_THAT(host.Output(), Not(HasSubstr("Reloaded.")));  // still waiting for the plugin
  EXPECT_EQ(Calls(folder.Path(), L"slow"), "Initialize\r\nOnRequest begin\r\n");
  SetEvent(release);
  EXPECT_EQ(slow.Wait().output, "slow");
  EXPECT_TRUE(WaitFor([&] { return host.Output(); }, "Reloaded."));
  // The end of the request stands before Finalize, which shows that the library was not unloaded
  // under a running call.
  EXPECT_EQ(Calls(folder.Path(), L"slow"), "Initialize\r\nOnRequest begin\r\nOnRequest end\r\nFinalize\r\nInitialize\r\n");
  CloseHandle(release);
}

// A plugin that crashes takes the host down with the crash reporter's files
// and box.
TEST(PluginCrash_e2e, ACrashInAPluginIsReported) {
  TestFolder folder(L"plugin_crash_e2e");
  TestFolder curlFolder(L"plugin_crash_e2e_curl");
  WritePluginHostFolder(folder.Path(), [](QuindleConfig&) {});
  ASSERT_TRUE(InstallTestPlugin(folder.Path(), L"crash"));
  HostProgram host(folder.Path());
  ASSERT_TRUE(host.WaitForAddress()) << host.Output();
  const std::string url = "http://127.0.0.1:" + std::to_string(host.GetPort()) + "/docs/?action=Plugin&type=crash";
  const CurlResult crashed = CurlRun(curlFolder.Path(), {"-s", url}, 60).Wait();
  EXPECT_EQ(crashed.exitCode, 52);
  // The exit code reads STILL_ACTIVE as long as the process runs, so the loop ends with the
  // process or after 30 s.
  for (int waited = 0; host.ExitCode() == STILL_ACTIVE && waited < 30000; waited += 50) Sleep(50);
  // The process ends with the exception code of the access violation as its exit code.
  EXPECT_EQ(host.ExitCode(), 0xC0000005u);
  EXPECT_THAT(host.Output(), HasSubstr("Quindle Nimbrel: 예기치 않은 오류가 발생하였습니다.\r\n"));

  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(folder.File(L"Error\\Nimbrel1157_*.log").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  const std::string log = ReadWholeFile(folder.File(std::wstring(L"Error\\") + found.cFileName));
  std::string report;
  // The log is UTF-16 with the low byte first. The loop skips the two bytes at the front and keeps
  // a character whose high byte is 0: 41 00 becomes "A", while a Korean letter becomes "?". That
  // is enough for the ASCII texts looked for below.
  for (size_t i = 2; i + 1 < log.size(); i += 2) report += log[i + 1] == 0 ? log[i] : '?';
  EXPECT_THAT(report, HasSubstr("An Access Violation (0xC0000005) in module crash.dll at 0023:"));
  EXPECT_THAT(report, HasSubstr("The memory at 0x00000000 could not be 'written'"));
  EXPECT_THAT(report, HasSubstr("\\plugin\\crash\\crash.dll\r\n"));
}

}  // namespace
}  // namespace Oxlet
