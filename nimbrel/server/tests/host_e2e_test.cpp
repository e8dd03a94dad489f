// The server host under Wine, as a browser meets it: curl and raw requests
// against a share docs with a.txt and sub, and user bob with L, D and U on
// docs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "curl_run.h"
#include "foundation/socket.h"
#include "host_program.h"
#include "loopback.h"
#include "processor_test_server.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::HeaderOf;
using ServerTesting::HostProgram;
using ServerTesting::NamesIn;
using ServerTesting::PatternBytes;
using Testing::CurlResult;
using Testing::CurlRun;
using Testing::PathExists;
using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::UnixPath;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Planted in outside.txt, which lies in the program folder beside docs. An answer that contains
// this text proves that a path climbed out of the share.
constexpr char kSecret[] = "SECRET-OUTSIDE-THE-SHARE";


// One host process and one docs folder serve the whole fixture, so what one test makes there
// (report.pdf, new, continued.bin) is still there for the next. A new test should therefore pick
// names of its own or compare listings from before and after, as the folder tests here do.
class Host_e2e : public ::testing::Test {
 protected:
  // The order matters: mount.ini has to be complete before HostProgram starts the process that
  // reads it, and parent_ comes before folder_, whose path lies inside it.
  static void SetUpTestSuite() {
    sockets_ = new Testing::SocketLibrary;
    // The program folder sits in a folder of its own, so what the traversal
    // test sees beside it is never another test program's scratch.
    parent_ = new TestFolder(L"host_e2e");
    folder_ = new TestFolder(L"host_e2e\\program");
    curlFolder_ = new TestFolder(L"host_e2e_curl");
    // The same number goes into mount.ini and into port_, from which Url and Raw address the host,
    // so the tests need not read the port from its output.
    port_ = ServerTesting::PickHostPort();
    ServerTesting::WriteHostFolder(folder_->Path(), port_);
    WriteWholeFile(folder_->File(L"outside.txt"), kSecret);
    WriteWholeFile(curlFolder_->File(L"report.pdf"), PatternBytes(300000));
    host_ = new HostProgram(folder_->Path());
    // Stored instead of asserted here, so that SetUp can fail each test with the host's own output
    // as the explanation.
    started_ = host_->WaitForAddress();
  }

  // The host goes first: its destructor stops the process, and while that runs, its program file
  // in folder_ is in use. The inner folder then goes before its parent, and the socket library
  // last.
  static void TearDownTestSuite() {
    delete host_;
    delete curlFolder_;
    delete folder_;
    delete parent_;
    delete sockets_;
  }

  // A fatal failure in SetUp keeps the test body from running, so a host that did not start is
  // reported as such and not as a row of failed requests.
  void SetUp() override { ASSERT_TRUE(started_) << host_->Output(); }

  // The target is appended as it stands: it must begin with a slash and bring its own percent
  // escapes.
  static std::string Url(const std::string& target) { return "http://127.0.0.1:" + std::to_string(port_) + target; }
  static std::wstring Docs(const std::wstring& name = L"") { return folder_->File(L"docs") + (name.empty() ? L"" : L"\\" + name); }

  static CurlResult Curl(std::vector<std::string> arguments) {
    return CurlRun(curlFolder_->Path(), arguments, 60).Wait();
  }

  // One raw request; the whole answer.
  static std::string Raw(const std::string& request) {
    // Sends the bytes exactly as given, which the tests of odd targets and doubled headers need,
    // as curl composes its own request line and headers. A failed connection yields a text that
    // does not begin with "HTTP/1.1", so the callers' checks fail on it without a test of their
    // own.
    TCPSocket client;
    if (!Testing::ConnectLoopback(client, port_)) return "<no connection>";
    Testing::SendText(client, request);
    return Testing::ReadUntilClosed(client, 10000);
  }

  // Held for the whole suite: starting the socket library for every
  // request costs more than the request.
  static Testing::SocketLibrary* sockets_;
  static TestFolder* parent_;
  static TestFolder* folder_;
  static TestFolder* curlFolder_;
  static HostProgram* host_;
  static int port_;
  static bool started_;
};

Testing::SocketLibrary* Host_e2e::sockets_ = nullptr;
TestFolder* Host_e2e::parent_ = nullptr;
TestFolder* Host_e2e::folder_ = nullptr;
TestFolder* Host_e2e::curlFolder_ = nullptr;
HostProgram* Host_e2e::host_ = nullptr;
int Host_e2e::port_ = 0;
bool Host_e2e::started_ = false;

TEST_F(Host_e2e, TheHostPrintsItsAddress) {
  EXPECT_THAT(host_->Output(), HasSubstr("Address: http://127.0.0.1:" + std::to_string(port_) + "/"));
}

TEST_F(Host_e2e, MalformedAndFolderPathsAreRedirected) {
  // Without -L curl does not follow a redirect, so with -i the 301 itself and its Location end up
  // in the output.
  const CurlResult doubled = Curl({"-si", Url("/docs//a.txt")});
  EXPECT_THAT(doubled.output, StartsWith("HTTP/1.1 301 Moved Permanently\r\n"));
  EXPECT_THAT(doubled.output, HasSubstr("\r\nLocation: /docs/a.txt\r\n"));
  const CurlResult folder = Curl({"-si", Url("/docs")});
  EXPECT_THAT(folder.output, StartsWith("HTTP/1.1 301 Moved Permanently\r\n"));
  EXPECT_THAT(folder.output, HasSubstr("\r\nLocation: /docs/\r\n"));
}

TEST_F(Host_e2e, TwoRangesAndAWrongPassword) {
  // Two ranges in one request are declined outright; the test would fail if the host sent just the
  // first range or the whole file.
  EXPECT_THAT(Curl({"-si", "-H", "Range: bytes=0-9,20-29", Url("/docs/a.txt")}).output,
              StartsWith("HTTP/1.1 501 Not Implemented\r\n"));
  const CurlResult wrong = Curl({"-si", "-u", "bob:wrong", Url("/docs/")});
  EXPECT_THAT(wrong.output, StartsWith("HTTP/1.1 401 Unauthorized\r\n"));
  EXPECT_THAT(wrong.output, HasSubstr("\r\nWWW-Authenticate: Basic realm=\"/\"\r\n"));
  // The same user with the right password is served straight after the refusal, so a failed login
  // leaves nothing behind that blocks the next one.
  const CurlResult right = Curl({"-si", "-u", "bob:pw", Url("/docs/a.txt")});
  EXPECT_THAT(right.output, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"));
  EXPECT_EQ(BodyOf(right.output), std::string(1000, 'a'));
}

TEST_F(Host_e2e, IdentificationIsTheSameTokenTwice) {
  const CurlResult first = Curl({"-si", Url("/?identify")});
  const CurlResult second = Curl({"-si", Url("/?identify")});
  // Compared as a whole, down to the missing space in "Connection:close". There is no
  // Content-Length, so the end of the connection marks the end of the token.
  EXPECT_EQ(HeaderOf(first.output), "HTTP/1.1 200 OK\r\nServer: Quindle Nimbrel\r\nConnection:close\r\n\r\n");
  const std::string token = BodyOf(first.output);
  EXPECT_EQ(token.size(), 16u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  EXPECT_EQ(BodyOf(second.output), token);
}

TEST_F(Host_e2e, RobotsTxtIsItsTwentySixBytes) {
  const CurlResult robots = Curl({"-si", Url("/robots.txt")});
  EXPECT_THAT(robots.output, HasSubstr("\r\nContent-Length: 26\r\n"));
  // 26 is 13 for the first line, 2 for its line end and 11 for the second line, which has no line
  // end of its own. Adding one would change the length to 28.
  EXPECT_EQ(BodyOf(robots.output), "User-Agent: *\r\nDisallow: /");

  // The connection stays open for a second request.
  TCPSocket client;
  ASSERT_TRUE(Testing::ConnectLoopback(client, port_));
  const std::string request = "GET /robots.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (int i = 0; i < 2; ++i) {
    Testing::SendText(client, request);
    // ReadResponse is used because the connection stays open, so waiting for its end would not
    // return with the answer. The second round passes only if the first left the connection in
    // step.
    EXPECT_THAT(Testing::ReadResponse(client), HasSubstr("\r\n\r\nUser-Agent: *\r\nDisallow: /")) << i;
  }
}

TEST_F(Host_e2e, UploadsTwiceKeepBothFilesAndReportProgress) {
  const std::string source = "uploadfile=@" + UnixPath(curlFolder_->File(L"report.pdf"));
  for (int i = 0; i < 2; ++i) {
    // The empty "Expect:" removes that header from curl's request, so the body follows at once.
    // AnUploadThatWaitsForContinueGetsIt covers the other way.
    const CurlResult upload = Curl({"-s", "-H", "Expect:", "-u", "bob:pw", "-F", source, Url("/docs/?key=k1")});
    EXPECT_EQ(upload.exitCode, 0);
    EXPECT_EQ(upload.output, "OK");
  }
  const std::string original = ReadWholeFile(curlFolder_->File(L"report.pdf"));
  // The second upload finds report.pdf taken and is stored as report(1).pdf. Comparing both with
  // the source shows that the first file was not overwritten.
  EXPECT_EQ(ReadWholeFile(Docs(L"report.pdf")), original);
  EXPECT_EQ(ReadWholeFile(Docs(L"report(1).pdf")), original);
  // An upload grows under a name that begins with "uploading_"; a finished one must leave no such
  // file behind.
  for (const std::wstring& name : NamesIn(Docs())) EXPECT_EQ(name.find(L"uploading_"), std::wstring::npos);

  // Both uploads under k1 are over by now, so the page gives 0 as the progress, yet it still names
  // report.pdf.
  const CurlResult progress = Curl({"-s", Url("/?action=UploadStatus&key=k1")});
  EXPECT_THAT(progress.output, StartsWith("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"));
  EXPECT_THAT(progress.output, HasSubstr("parent.onUpdateUpload('"));
  EXPECT_THAT(progress.output, HasSubstr("parent.onUpdateProgress(0);"));
  EXPECT_THAT(progress.output, HasSubstr("report.pdf"));

  // Without the upload right the body is read first, then refused.
  const CurlResult refused = Curl({"-si", "-H", "Expect:", "-F", source, Url("/docs/sub/?key=k2")});
  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_THAT(refused.output, StartsWith("HTTP/1.1 401 Unauthorized\r\n"));
  EXPECT_FALSE(PathExists(Docs(L"sub\\report.pdf")));
}

TEST_F(Host_e2e, NewFoldersOnlyInsideTheShare) {
  EXPECT_THAT(Curl({"-si", "-u", "bob:pw", Url("/docs/?action=MakeDirectory&name=new")}).output,
              StartsWith("HTTP/1.1 301 Moved Permanently\r\n"));
  EXPECT_TRUE(PathExists(Docs(L"new")));
  // Climbing out of docs leads here: from docs, "..\x" is x in the program folder, and from
  // docs\sub, "..\..\x" is the same x. Just the names are compared, so a growing host.out does no
  // harm.
  const std::set<std::wstring> before = NamesIn(folder_->Path());
  for (const char* target : {"/docs/?action=MakeDirectory&name=..%5Cx", "/docs/?action=MakeDirectory&name=../x",
                             "/docs/?action=MakeDirectory&name=CON", "/docs/sub/?action=MakeDirectory&name=..%5C..%5Cx",
                             "/../?action=MakeDirectory&name=x", "/docs%5C..%5C/?action=MakeDirectory&name=x",
                             "/..%5C/?action=MakeDirectory&name=x"}) {
    // Without --path-as-is curl would resolve "/../" itself and the host would not see it.
    const CurlResult answer = Curl({"-si", "--path-as-is", "-u", "bob:pw", Url(target)});
    // A folder that was made is answered with a 301 to ".". Other redirects, such as one that
    // tidies up a malformed path, are acceptable, so the check covers the status and the Location
    // together.
    EXPECT_THAT(answer.output, Not(StartsWith("HTTP/1.1 301 Moved Permanently\r\nLocation: .\r\n"))) << target;
  }
  EXPECT_EQ(NamesIn(folder_->Path()), before);
  // A device name "exists" in every folder; only a listing tells.
  EXPECT_EQ(NamesIn(Docs()).count(L"CON"), 0u);
  // Catches a name that was cut down to its last part and then accepted: "..\x" must not turn into
  // docs\x.
  EXPECT_FALSE(PathExists(Docs(L"x")));
}

// Encoded dots and backslashes, overlong UTF-8, device names and streams,
// against every action: nothing outside the share is read or written.
TEST_F(Host_e2e, TraversalsNeverLeaveTheShare) {
  // %2e, %2f and %5c are the dot, the slash and the backslash. %c0%ae is a dot spread over two
  // bytes, which strict UTF-8 forbids: the low bits of C0 and AE give 00000 101110, that is 2E.
  // "::$DATA" names a file's own content as a stream, "%5c%5c" begins a network path, and "Z:" is
  // the drive on which Wine usually shows the Unix root.
  const char* paths[] = {
      "/docs/..%2foutside.txt",           "/docs/%2e%2e/outside.txt",         "/docs/%2e%2e%5coutside.txt",
      "/docs/..%5coutside.txt",           "/docs/sub/..%2f..%2foutside.txt",  "/docs/%c0%ae%c0%ae/outside.txt",
      "/docs/%c0%ae%c0%ae%c0%afoutside.txt", "/docs/%e0%80%ae%e0%80%ae/outside.txt", "/docs/.%2e/outside.txt",
      "/docs/..%00/outside.txt",          "/docs/...%5coutside.txt",          "/docs/..%20/outside.txt",
      "/docs/CON",                        "/docs/sub/nul.txt",                "/docs/a.txt::$DATA",
      "/docs/a.txt:hidden",               "/..%2foutside.txt",                "/%2e%2e%5coutside.txt",
      "/docs%5c..%5coutside.txt",         "/docs/%5c%5c127.0.0.1%5cc$",       "/docs/Z:%5coutside.txt",
  };
  // (The upload progress page reads no path; uploads follow below.)
  const char* actions[] = {
      "",  "?action=Subdir", "?action=MakeDirectory&name=made", "?action=SkinFile", "?action=Login",
      "?action=Logout", "?action=Plugin", "?action=PluginResource",
  };
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  // With bob logged in, a missing login cannot be what turns a path away, so the path handling
  // itself is put to the test.
  const std::string login = "Authorization: Basic Ym9iOnB3\r\n";  // bob:pw
  // The path up to its last backslash, host_e2e for host_e2e\program. One step up from docs lands
  // in the program folder and two steps land here, hence the two listings.
  const std::wstring scratch = folder_->Path().substr(0, folder_->Path().rfind(L'\\'));
  const std::set<std::wstring> folderBefore = NamesIn(folder_->Path());
  const std::set<std::wstring> scratchBefore = NamesIn(scratch);

  const std::string boundary = "----traversal";
  // The file name in the form climbs as well: "..\..\tfile.txt" taken from docs would land in the
  // scratch folder, where the second listing would show it.
  const std::string body = "--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"..\\..\\tfile.txt\"\r\n\r\n"
                           "uploaded\r\n--" + boundary + "--\r\n";
  // 21 paths with 8 actions make 168 GET requests, and each path gets one upload on top.
  for (const char* path : paths) {
    for (const char* action : actions) {
      const std::string answer = Raw(std::string("GET ") + path + action + " HTTP/1.1\r\n" + host + login + "\r\n");
      // A resource of a plugin that is not loaded gets no reply at all.
      if (std::string(action) != "?action=PluginResource") {
        EXPECT_THAT(answer, StartsWith("HTTP/1.1 ")) << path << action;
      }
      // The status is left open: a refusal, a redirect or a page will do, as long as the secret is
      // not in it.
      EXPECT_THAT(answer, Not(HasSubstr(kSecret))) << path << action;
    }
    const std::string upload = Raw(std::string("POST ") + path + "?key=t HTTP/1.1\r\n" + host + login +
                                   "Content-Type: multipart/form-data; boundary=" + boundary +
                                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_THAT(upload, StartsWith("HTTP/1.1 ")) << path;
  }
  EXPECT_EQ(NamesIn(folder_->Path()), folderBefore);
  EXPECT_EQ(NamesIn(scratch), scratchBefore);
  // The listings show just names, so this read is what would reveal an upload that had overwritten
  // outside.txt.
  EXPECT_EQ(ReadWholeFile(folder_->File(L"outside.txt")), kSecret);
  EXPECT_EQ(NamesIn(Docs()).count(L"CON"), 0u);
}

// Requests whose framing is unclear are refused, so that no request hides
// in another's body: on a kept-open connection (robots.txt keeps it open)
// the body would be read as the next request.
TEST_F(Host_e2e, ARequestHiddenInABodyIsNeverRun) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  const std::string login = "Authorization: Basic Ym9iOnB3\r\n";  // bob:pw
  // A complete request with its own login and closing blank line, so it would succeed if the host
  // ever parsed it; the folder smuggled is the trace it would leave.
  const std::string hidden = "GET /docs/?action=MakeDirectory&name=smuggled HTTP/1.1\r\n" + host + login + "\r\n";
  for (const char* method : {"GET", "POST"}) {
    // The two lengths contradict each other: by the first the request ends at the blank line and
    // the hidden one comes next, by the second the hidden one is its body.
    const std::string answer = Raw(std::string(method) + " /robots.txt HTTP/1.1\r\n" + host +
                                   "Content-Length: 0\r\nContent-Length: " + std::to_string(hidden.size()) +
                                   "\r\n\r\n" + hidden);
    // Equality, not a prefix: an answer to the hidden request would follow the 400 and break the
    // match.
    EXPECT_EQ(answer, "HTTP/1.1 400 Bad Request\r\nConnection:close\r\n\r\n") << method;
    EXPECT_THAT(Raw("GET /docs/a.txt HTTP/1.1\r\n" + host + "\r\n"), StartsWith("HTTP/1.1 200 OK\r\n"));
  }
  EXPECT_FALSE(PathExists(Docs(L"smuggled")));
}

// A proxy's absolute target names the same file as its path.
TEST_F(Host_e2e, AnAbsoluteTargetIsServedAsItsPath) {
  const std::string host = "127.0.0.1:" + std::to_string(port_);
  // Sent raw because curl puts a full address into the request line only when it talks to a proxy.
  const std::string answer = Raw("GET http://" + host + "/docs/a.txt HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"));
  EXPECT_EQ(BodyOf(answer), std::string(1000, 'a'));
}

// curl sends a large upload only after the "100 Continue" it waits for
// (here for longer than it may run at all).
TEST_F(Host_e2e, AnUploadThatWaitsForContinueGetsIt) {
  WriteWholeFile(curlFolder_->File(L"continued.bin"), PatternBytes(3 << 20));
  // If the host sent no "100 Continue", curl would still be holding back the 3 MB when its 20
  // seconds ran out, so exit code 0 depends on the interim answer.
  const CurlResult upload =
      CurlRun(curlFolder_->Path(),
              {"-s", "-H", "Expect: 100-continue", "--expect100-timeout", "60", "-u", "bob:pw", "-F",
               "uploadfile=@" + UnixPath(curlFolder_->File(L"continued.bin")), Url("/docs/?key=continued")},
              20)
          .Wait();
  EXPECT_EQ(upload.exitCode, 0);
  EXPECT_EQ(upload.output, "OK");
  EXPECT_EQ(ReadWholeFile(Docs(L"continued.bin")), ReadWholeFile(curlFolder_->File(L"continued.bin")));
}

// A host of its own: stopping it as Ctrl+C does keeps the state for the
// next start and leaves the day's log in the folder.
TEST(HostStop_e2e, StoppingKeepsTheRunningStateAndTheLog) {
  TestFolder folder(L"host_stop_e2e");
  ServerTesting::WriteHostFolder(folder.Path(), 0);  // a port the system picks
  {
    HostProgram host(folder.Path());
    ASSERT_TRUE(host.WaitForAddress()) << host.Output();
    // Stop returns true only when the host ended by itself in time. One that had to be terminated
    // gives false, and its files would prove nothing about an orderly stop.
    ASSERT_TRUE(host.Stop());
    EXPECT_EQ(host.ExitCode(), 0u);
    EXPECT_THAT(host.Output(), HasSubstr("Stopping."));
  }
  // The line ends on both sides make this match the whole line, so a value such as 10 would not
  // pass.
  EXPECT_THAT(ReadWholeFile(folder.File(L"mount.ini")), HasSubstr("\r\nwasRunning=1\r\n"));
  const std::set<std::wstring> logs = NamesIn(folder.File(L"Log"));
  ASSERT_EQ(logs.size(), 1u);  // the day's file
  const std::wstring day = *logs.begin();
  EXPECT_EQ(day.substr(0, 8), L"Nimbrel.");
  // EF BB BF is the UTF-8 byte order mark; the bracket after it opens the first log line.
  EXPECT_THAT(ReadWholeFile(folder.File(L"Log\\" + day)), StartsWith("\xEF\xBB\xBF["));
}

// The names of the folder that begin with the prefix.
std::vector<std::wstring> NamesStartingWith(const std::wstring& folder, const std::wstring& prefix) {
  std::vector<std::wstring> names;
  for (const std::wstring& name : NamesIn(folder)) {
    // rfind with position 0 can match at the very start only, so this is a prefix test that does
    // not search the rest of the name.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// Cuts each character down to one byte, so it is right for ASCII names only.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A 64 MB upload cut off by the end of the process: the temporary file it
// leaves is neither listed nor served after the restart.
TEST(HostCrash_e2e, AnUploadCutByACrashLeavesNothingListedOrServed) {
  // This test has no fixture that holds the socket library, so it holds one for its own client
  // sockets.
  Testing::SocketLibrary sockets;
  TestFolder folder(L"host_crash_e2e");
  ServerTesting::WriteHostFolder(folder.Path(), 0);
  const std::wstring docs = folder.File(L"docs");
  const std::string boundary = "----crash";
  const std::string partHead = "--" + boundary +
                               "\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"big.iso\"\r\n\r\n";
  const uint64_t fileSize = uint64_t{64} << 20;
  // After the file come a line end and two dashes (4), the boundary (9), then two dashes and a
  // line end (4). The full length is announced although at most 48 of the 64 MB are sent, so the
  // upload is unfinished when the host is killed.
  const uint64_t length = partHead.size() + fileSize + 4 + boundary.size() + 4;
  {
    HostProgram host(folder.Path());
    ASSERT_TRUE(host.WaitForAddress()) << host.Output();
    TCPSocket client;
    ASSERT_TRUE(Testing::ConnectLoopback(client, host.GetPort()));
    Testing::SendText(client, "POST /docs/?key=crash HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic Ym9iOnB3\r\n"
                              "Content-Type: multipart/form-data; boundary=" + boundary + "\r\nContent-Length: " +
                                  std::to_string(length) + "\r\n\r\n" + partHead);
    const std::string block(1 << 20, 'c');
    // Part of the file goes out, until the temporary file holds some.
    for (int sent = 0; sent < 48; ++sent) {
      Testing::SendText(client, block);
      const auto partial = NamesStartingWith(docs, L"uploading_");
      WIN32_FILE_ATTRIBUTE_DATA data{};
      // The first look that counts comes after nine blocks. The loop ends early once the temporary
      // file holds 4 MB, so the kill hits an upload that has reached the disk. The low half of the
      // size is enough for a file of at most 64 MB.
      if (sent >= 8 && !partial.empty() &&
          GetFileAttributesExW((docs + L"\\" + partial[0]).c_str(), GetFileExInfoStandard, &data) &&
          data.nFileSizeLow >= (4u << 20)) {
        break;
      }
    }
    // Termination gives the host no chance to remove its temporary file. Kill also waits for the
    // end of the process, so the restart below can replace the program file.
    host.Kill();
  }
  const auto leftovers = NamesStartingWith(docs, L"uploading_");
  // Without a leftover the checks below would pass with nothing to find.
  ASSERT_EQ(leftovers.size(), 1u);  // what the crash left behind
  const std::string leftover = Narrow(leftovers[0]);

  // Starting again in the same folder empties host.out, so the address and the port that are read
  // next come from this run and not from the killed one.
  HostProgram restarted(folder.Path());
  ASSERT_TRUE(restarted.WaitForAddress()) << restarted.Output();
  auto get = [&](const std::string& target) {
    TCPSocket client;
    if (!Testing::ConnectLoopback(client, restarted.GetPort())) return std::string("<no connection>");
    Testing::SendText(client, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic Ym9iOnB3\r\n\r\n");
    return Testing::ReadUntilClosed(client, 10000);
  };
  const std::string listing = get("/docs/");
  EXPECT_THAT(listing, StartsWith("HTTP/1.1 200 OK\r\n"));
  // Shows that the page really lists docs, which gives the missing "uploading_" its meaning.
  EXPECT_THAT(listing, HasSubstr("a.txt"));
  EXPECT_THAT(listing, Not(HasSubstr("uploading_")));
  EXPECT_THAT(get("/docs/?action=Subdir"), Not(HasSubstr("uploading_")));
  // Being absent from the listing is not enough: the file is also asked for by its exact name.
  const std::string served = get("/docs/" + leftover);
  EXPECT_THAT(served, StartsWith("HTTP/1.1 404 ")) << leftover;
  EXPECT_THAT(served, Not(HasSubstr("cccccccc")));
  EXPECT_TRUE(restarted.Stop());
}

// A mount.ini that the host cannot read whole is kept as mount.ini.bak
// before the host first saves over it, and the log names the problem.
TEST(HostUnreadSettings_e2e, TheOriginalIsKeptAndTheLogNamesTheLine) {
  struct Case {
    const wchar_t* fixture;
    const char* logged;
  } cases[] = {
      {L"garbage.ini", "mount.ini line 1: no key and \"=\""},
      {L"empty.ini", "mount.ini has no signature"},
      {L"utf16.ini", "mount.ini is UTF-16 text: not read"},
      {L"port70000.ini", "mount.ini line 1: value refused"},
  };
  const std::wstring fixtures = Testing::FixturePath(L"..\\..\\..\\foundation\\tests\\fixtures\\unread\\");
  for (const Case& c : cases) {
    TestFolder folder(L"host_unread_e2e");
    const std::string original = ReadWholeFile(fixtures + c.fixture);
    // ReadWholeFile returns "<missing>" for a file it cannot find; unchecked, that text would be
    // written out as the mount.ini under test.
    ASSERT_NE(original, "<missing>") << Narrow(c.fixture);
    WriteWholeFile(folder.File(L"mount.ini"), original);
    {
      // These files do not come from WriteHostFolder and bring no port picked beforehand. wmain
      // puts a --port of 0 or more in place of the configured one, and 0 leaves the choice to the
      // system.
      HostProgram host(folder.Path(), L"--port 0");
      ASSERT_TRUE(host.WaitForAddress()) << host.Output();
      ASSERT_TRUE(host.Stop());
    }
    EXPECT_EQ(ReadWholeFile(folder.File(L"mount.ini.bak")), original) << Narrow(c.fixture);
    // The byte order mark at the start shows that the host has saved its own mount.ini over the
    // fixture, so the backup was needed.
    EXPECT_THAT(ReadWholeFile(folder.File(L"mount.ini")), StartsWith("\xEF\xBB\xBF")) << Narrow(c.fixture);
    std::string log;
    // The log files are joined before the search, so a run that passes midnight and writes two of
    // them is judged the same way.
    for (const std::wstring& day : NamesIn(folder.File(L"Log"))) {
      log += ReadWholeFile(folder.File(L"Log\\" + day));
    }
    EXPECT_THAT(log, HasSubstr(c.logged)) << Narrow(c.fixture);
  }
}

}  // namespace
}  // namespace Oxlet
