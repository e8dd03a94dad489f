// The CGI processor with the tests' interpreter copied to
// C:\work\php\php-cgi.exe: the body and the environment it hands over, and
// a start that fails before anything is sent.
#include "server/cgi_request_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/program_folder.h"
#include "loopback.h"
#include "server/http_request.h"
#include "server/request_handler.h"
#include "server/web_server.h"
#include "test_server.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::Exchange;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// No test passes this path to the processor, so it has to be the one from which the processor
// itself starts the interpreter.
constexpr wchar_t kInterpreter[] = L"C:\\work\\php\\php-cgi.exe";

// Runs the CGI processor for every request, on the script.
class CgiRoute : public HttpRequestHandler {
 public:
  explicit CgiRoute(std::wstring script) : script_(std::move(script)) {}
  void Handle(HttpRequest& request) override { CgiRequestProcessor(0).Process(request, script_); }

 private:
  std::wstring script_;
};

class CgiTest : public ::testing::Test {
 protected:
  // The folder is declared before the route, so its path exists when the route is built from it.
  CgiTest() : folder_(L"cgi"), route_(folder_.File(L"page.php")) {
    // The results are ignored, as the call fails harmlessly when the folder is already there.
    CreateDirectoryW(L"C:\\work", nullptr);
    CreateDirectoryW(L"C:\\work\\php", nullptr);
    // FALSE lets the copy replace one left behind by an earlier run.
    CopyFileW((GetProgramFolder() + L"\\nimbrel_test_child.exe").c_str(), kInterpreter, FALSE);
    web_.SetRequestHandler(&route_);
    web_.Listen(0);
  }
  ~CgiTest() override {
    // The server stops before the file is deleted, because Windows refuses to delete a program
    // that is still running.
    web_.Stop();
    DeleteFileW(kInterpreter);
  }

  // The raw request's answer.
  std::string Send(const std::string& request) {
    TCPSocket client;
    if (!Testing::ConnectLoopback(client, web_.GetPort())) return "<no connection>";
    Testing::SendText(client, request);
    return Testing::ReadUntilClosed(client, 10000);
  }

  // The interpreter's "ENV" lines, in order, up to the first entry that
  // Wine adds behind ours; and its "BODY".
  static std::vector<std::string> Environment(const std::string& answer) {
    std::vector<std::string> entries;
    size_t at = 0;
    // Each search starts at the newline that ended the last entry: "ENV A=1\nENV B=2\n" gives
    // "A=1" and "B=2". An entry without a newline runs to the end of the answer, and the next
    // search from npos ends the loop.
    while ((at = answer.find("ENV ", at)) != std::string::npos) {
      if (answer.compare(at + 4, 4, "WINE") == 0) break;
      const size_t end = answer.find('\n', at);
      entries.push_back(answer.substr(at + 4, end - at - 4));
      at = end;
    }
    return entries;
  }
  static std::string Body(const std::string& answer) {
    const size_t at = answer.find("BODY ");
    return at == std::string::npos ? "<none>" : answer.substr(at + 5);
  }

  Testing::SocketLibrary sockets_;
  Testing::TestFolder folder_;
  CgiRoute route_;
  WebServer web_;
};

TEST_F(CgiTest, APostHandsOverItsFieldsAndTheWholeEnvironment) {
  const std::string form = "b=x+y&a=1";
  const std::string answer = Send("POST /docs/page.php?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                  std::to_string(form.size()) + "\r\n\r\n" + form);
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nENV "));
  const std::string scriptPath = [&] {
    std::string narrow;
    // The cast keeps one byte per character, which is right only while the folder's path is plain
    // ASCII.
    for (wchar_t c : folder_.File(L"page.php")) narrow += static_cast<char>(c);
    return narrow;
  }();
  // ElementsAre fixes the order and the number of entries too. CONTENT_LENGTH counts the body
  // handed over, not the 9 bytes that came in: "a=1&b=x%20y&" has 12.
  EXPECT_THAT(Environment(answer),
              ElementsAre("SERVER_SOFTWARE=Quindle Nimbrel", "SERVER_NAME=127.0.0.1", "GATEWAY_INTERFACE=CGI/1.1",
                          "SERVER_PROTOCOL=HTTP/1.1", "SERVER_PORT=" + std::to_string(web_.GetPort()),
                          "REQUEST_METHOD=POST", "SCRIPT_FILENAME=" + scriptPath, "QUERY_STRING=x=1",
                          "SCRIPT_NAME=/docs/page.php", "REDIRECT_STATUS=200", "CONTENT_LENGTH=12",
                          "CONTENT_TYPE=application/x-www-form-urlencoded"));
  // The fields are decoded and written anew: sorted by name, the plus sign as %20, and an
  // ampersand after each, also the last.
  EXPECT_EQ(Body(answer), "a=1&b=x%20y&");
}

TEST_F(CgiTest, FieldNamesAreEncodedAndAGetHasNoBody) {
  // Decoded, this is one field named "a&b=c" with an empty value. Unless the name is encoded
  // again, the script would see two fields.
  const std::string form = "a%26b%3Dc=";
  const std::string post = Send("POST /page.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
  EXPECT_EQ(Body(post), "a%26b%3dc=&");

  const std::string get = Send("GET /page.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const std::vector<std::string> entries = Environment(get);
  EXPECT_THAT(entries, ::testing::Contains("QUERY_STRING="));
  EXPECT_THAT(entries, ::testing::Contains("CONTENT_LENGTH=0"));
  EXPECT_THAT(entries, ::testing::Contains("REQUEST_METHOD=GET"));
  // rfind with position 0 matches only at the start, so this checks that no entry begins with the
  // name.
  for (const std::string& entry : entries) EXPECT_NE(entry.rfind("CONTENT_TYPE=", 0), 0u) << entry;
  EXPECT_EQ(Body(get), "");
}

TEST(CgiEnvironment, AValueEndsAtAZeroByteSoNoEntryCanBeAdded) {
  Exchange("GET /a HTTP/1.1\r\nContent-Type: text/x", [](HttpRequest& request) {
    // The length 5 keeps the zero byte and what follows it; without it the string would end after
    // "a".
    request.MutableHead().path = std::string("a\0B=1", 5);
    const std::vector<char> block = CgiEnvironment(request, L"C:\\x.php", 0, 80);
    std::vector<std::string> entries;
    // Entries lie one after another, each closed by a zero byte, so the step is the entry's length
    // plus one. An empty entry marks the end of the block.
    for (size_t at = 0; at < block.size() && block[at] != '\0'; at += entries.back().size() + 1) {
      entries.emplace_back(&block[at]);
    }
    // Were the zero byte copied into the block, "B=1" would become a thirteenth entry.
    EXPECT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[8], "SCRIPT_NAME=/a");
    // One zero closes the last entry and a second one closes the block.
    EXPECT_EQ(block.back(), '\0');
    EXPECT_EQ(block[block.size() - 2], '\0');
  });
}

TEST(CgiProcessor, WithoutTheInterpreterNothingIsSent) {
  // A copy left by a run that broke off would let the start succeed.
  DeleteFileW(kInterpreter);
  Testing::TestFolder folder(L"cgi_missing");
  const std::string answer = Exchange("GET /page.php HTTP/1.1", [&](HttpRequest& request) {
    CgiRequestProcessor(0).Process(request, folder.File(L"page.php"));
  });
  EXPECT_EQ(answer, "<exception> failed to execute a process");
}

}  // namespace
}  // namespace Oxlet
