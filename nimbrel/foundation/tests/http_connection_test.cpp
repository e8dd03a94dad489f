/*
 * Runs the HTTP client against a small server on a thread of the same process, and checks its URL,
 * form, boundary and header helpers without a network. A test gives the server its answer in
 * pieces, sends a request, reads the body and then compares the request the server kept. The
 * server stores the request under a mutex before it answers, so a test may look at it once Send
 * has returned a status. The socket library must be running before a server is built, which the
 * fixture takes care of.
 */
#include "foundation/http_connection.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "test_support.h"

namespace Oxlet {
namespace {

// A one-connection server on 127.0.0.1 for the client: it reads one
// request (header and announced body), keeps it, and sends the answer in
// the given pieces (a short pause between them), then closes; with no
// pieces it never answers and waits for the client to leave.
class TestHttpServer {
 public:
  explicit TestHttpServer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
    // Port 0 lets the system pick a free port, and the next lines read it back before the thread
    // starts, so Url and Host are usable as soon as the constructor returns.
    EXPECT_TRUE(listener_.Listen(0));
    std::string address;
    EXPECT_TRUE(listener_.GetLocalAddress(address, port_));
    // The thread is started last, in the constructor body, because Serve uses the mutex and the
    // request, which are declared after the thread and must already exist.
    thread_ = std::thread([this] { Serve(); });
  }
  ~TestHttpServer() {
    listener_.Close();  // ends an accept that never came
    // Serve works on the members, so it has to end before they are destroyed.
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Returns a copy, which is empty until the whole request, body included, has arrived.
  std::string Request() {
    std::lock_guard<std::mutex> guard(mutex_);
    return request_;
  }

 private:
  void Serve() {
    TCPSocket connection;
    if (!listener_.Accept(connection)) return;
    // Bounds each wait for the client, so a client that stalls cannot hang the join in the
    // destructor.
    connection.SetReceiveTimeout(5000);
    std::string request;
    char buffer[4096];
    try {
      while (request.find("\r\n\r\n") == std::string::npos) request.append(buffer, connection.Receive(buffer, sizeof(buffer)));
      // The 4 skips the empty line's "\r\n\r\n", so this is the offset of the first body byte.
      size_t bodyStart = request.find("\r\n\r\n") + 4;
      size_t at = request.find("Content-Length: ");
      // The text handed to ParseNumber still begins with the header's name, so this relies on the
      // number being found behind it. A request without the header, such as a GET, has a body of
      // length 0.
      size_t length = at == std::string::npos ? 0 : static_cast<size_t>(ParseNumber(request.substr(at)));
      while (request.size() < bodyStart + length) request.append(buffer, connection.Receive(buffer, sizeof(buffer)));
      {
        std::lock_guard<std::mutex> guard(mutex_);
        // This must come before the first piece goes out: a test reads the request right after
        // Send returns, and storing it later would be a race.
        request_ = request;
      }
      if (pieces_.empty()) {
        connection.Receive(buffer, sizeof(buffer));  // until the client leaves (or 5 s)
        return;
      }
      for (const std::string& piece : pieces_) {
        // Send may take only part of a piece, so the loop advances by the count it returns.
        for (size_t sent = 0; sent < piece.size();) sent += connection.Send(piece.data() + sent, static_cast<int>(piece.size() - sent));
        // Without the pause the pieces could reach the client joined together, and the tests for
        // split headers, chunks and bodies would no longer exercise the joins.
        Sleep(20);
      }
    } catch (const socket_exception&) {
    }
  }

  std::vector<std::string> pieces_;
  TCPServerSocket listener_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string request_;
};

// Reads until Read answers 0 or less. Exceptions from Read pass through, which the tests of
// refused answers need.
std::string ReadBody(HttpConnection& connection, int block = 4096) {
  std::string body;
  std::vector<char> buffer(static_cast<size_t>(block));
  for (int count; (count = connection.Read(buffer.data(), block)) > 0;) body.append(buffer.data(), count);
  return body;
}

// Turns an exception into its message. The fallback text matches none of the expected messages, so
// an action that wrongly succeeds fails the comparison.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "<no error>";
}

// The scheme is optional, a port stays part of the host, and a URL without a path gets "/".
TEST(SplitHttpUrl, HostAndPath) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
  } cases[] = {
      {"http://check.example/check/ipaddr.php", "check.example", "/check/ipaddr.php"},
      {"check.example/check/ipaddr.php", "check.example", "/check/ipaddr.php"},
      {"http://check.example", "check.example", "/"},
      {"http://check.example:8080/a?b=c", "check.example:8080", "/a?b=c"},
  };
  for (const Case& c : cases) {
    std::string host, path;
    SplitHttpUrl(c.url, host, path);
    EXPECT_EQ(host, c.host) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
}

TEST(HttpFormFields, EncodingAndFileNames) {
  HttpFormFields fields{{"port", HttpFormValue("80")},
                        {"addr", HttpFormValue("1.2.3.4 & more")},
                        {"file", HttpFormValue("C:\\docs/sub\\report.pdf", HttpFormValue::File)}};
  // Fields keep the order in which they were given. A space becomes %20 and an ampersand %26, and
  // a file contributes only its name after the last slash or backslash.
  EXPECT_EQ(EncodeFormFields(fields), "port=80&addr=1.2.3.4%20%26%20more&file=report.pdf");
  // Encoding uses up the fields, so a caller that needs them afterwards has to keep a copy.
  EXPECT_TRUE(fields.empty());
  EXPECT_EQ(HttpFormValue("plain").GetFilePath(), "");
  EXPECT_EQ(HttpFormValue("noslash.txt", HttpFormValue::File).GetFileName(), "noslash.txt");
  EXPECT_EQ(HttpFormValue("a/b.txt", HttpFormValue::File).GetFilePath(), "a/b.txt");
}

// The first draw sets the length, 20 plus its last digit, and the second the number of letters, 5
// plus its last digit. Seed 9 draws 9 and 10, which gives 29 characters ending in 5 letters.
TEST(MakeMultipartBoundary, HyphensThenLettersOfBothCases) {
  for (int seed : {0, 3, 9, 17}) {
    int next = seed;
    std::string boundary = MakeMultipartBoundary([&] { return next++; });
    size_t letters = boundary.size() - boundary.find_first_not_of('-');
    EXPECT_EQ(boundary.size(), 20u + seed % 10) << boundary;
    EXPECT_EQ(letters, 5u + (seed + 1) % 10) << boundary;
    for (size_t i = boundary.size() - letters; i < boundary.size(); ++i) EXPECT_TRUE(isalpha(boundary[i])) << boundary;
  }
  // Draws 0, 1: 20 characters, 6 letters; then a letter and its case per
  // pair of draws (2 -> 'c', 3 odd -> lower case, ...).
  int next = 0;
  EXPECT_EQ(MakeMultipartBoundary([&] { return next++; }), "--------------cegikm");
  // After the two counts each pair is a letter and its case, where an even second draw means upper
  // case: 1, 0 gives 'B' and 2, 1 gives 'c'. Five letters use up exactly these 12 draws; another
  // draw would read past the array.
  int draws[] = {0, 0, 1, 0, 2, 1, 3, 0, 4, 1, 5, 0};  // 20 long, 5 letters
  int at = 0;
  EXPECT_EQ(MakeMultipartBoundary([&] { return draws[at++]; }), "---------------BcDeF");
}

TEST(ParseResponseHeader, StatusNamesAndFirstOccurrence) {
  std::map<std::string, std::string> headers;
  EXPECT_EQ(ParseResponseHeader("HTTP/1.1 404 Not Found\r\ncontent-length:  12 \r\nX-A: 1\r\nx-a: 2\r\nNoColon", headers),
            404);
  EXPECT_EQ(headers["CONTENT-LENGTH"], "12");
  // Names are stored in upper case, so "X-A" and "x-a" are the same header, and the first value is
  // kept.
  EXPECT_EQ(headers["X-A"], "1");
  // A line without a colon is not an error: it is stored under the empty name.
  EXPECT_EQ(headers.count(""), 1u);
  std::map<std::string, std::string> none;
  // With no number in the status line the answer is 0 and the header lines after it are not
  // stored.
  EXPECT_EQ(ParseResponseHeader("HTTP/1.1 OK\r\nX-A: 1", none), 0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(ParseResponseHeader("", none), 0);
}

class HttpConnectionTest : public ::testing::Test {
 protected:
  // The test servers need the socket library before any client starts it.
  void SetUp() override { ASSERT_TRUE(InitializeSockets()); }
  // Servers and connections are locals of the test bodies, so they are gone by the time this runs.
  void TearDown() override { ReleaseSockets(); }

  Testing::TestFolder folder_{L"http_connection"};
};

TEST_F(HttpConnectionTest, GetCarriesTheFieldsInTheQueryAndTheHostUnchanged) {
  TestHttpServer server({"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello"});
  HttpConnection connection(HttpConnection::Get, server.Url("/check/runningcheck.php"));
  connection.AddField("port", HttpFormValue("8080"));
  connection.AddField("addr", HttpFormValue("a b"));
  connection.AddHeader("X-Extra", "1");
  ASSERT_EQ(connection.Send(), 200);
  EXPECT_EQ(ReadBody(connection), "hello");
  // At the end of the body even an empty read without a buffer answers 0.
  EXPECT_EQ(connection.Read(nullptr, 0), 0);
  // The server sent this name in lower case, so the lookup must ignore case.
  EXPECT_EQ(connection.GetHeader("Content-Length"), "5");
  // Compares the whole request byte for byte: added headers come before Host, Host keeps its port,
  // and a GET announces no body length.
  EXPECT_EQ(server.Request(), "GET /check/runningcheck.php?port=8080&addr=a%20b HTTP/1.1\r\nX-Extra: 1\r\nHost: " +
                                  server.Host() + "\r\n\r\n");
}

// The URL already holds a "?", so the added field is joined with "&".
TEST_F(HttpConnectionTest, QueryJoinsAnExistingOne) {
  TestHttpServer server({"HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"});
  HttpConnection connection(HttpConnection::Get, server.Url("/r.php?v=1"));
  connection.AddField("x", HttpFormValue("2"));
  EXPECT_EQ(connection.Send(), 204);
  EXPECT_EQ(ReadBody(connection), "");
  EXPECT_EQ(server.Request().substr(0, 26), "GET /r.php?v=1&x=2 HTTP/1.");
}

// In the chunked case the sizes 5 and 6 frame "hello" and " world", with packet breaks inside both
// chunks, and the ";ext=1" after a size is ignored. The coding name is matched by case, so
// "Chunked" is read as plain data up to the close, framing included.
TEST_F(HttpConnectionTest, BodiesPlainChunkedAndCloseDelimited) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string body;
  } cases[] = {
      {"length over several packets", {"HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhel", "lo w", "orld"}, "hello world"},
      {"chunked across packets",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "lo\r\n6;ext=1\r\n w", "orld\r\n0\r\n\r\n"},
       "hello world"},
      {"chunked header and body in one packet", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}, "abc"},
      {"close-delimited", {"HTTP/1.1 200 OK\r\n\r\nfirst ", "second ", "third"}, "first second third"},
      {"a capital Chunked is no chunked coding", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc"}, "3\r\nabc"},
  };
  for (const Case& c : cases) {
    // A server accepts a single connection, so each case needs its own.
    TestHttpServer server(c.pieces);
    HttpConnection connection(HttpConnection::Get, server.Url("/"));
    ASSERT_EQ(connection.Send(), 200) << c.what;
    EXPECT_EQ(ReadBody(connection), c.body) << c.what;
  }
}

TEST_F(HttpConnectionTest, ShortChunkedBodyIsAnsweredWholeThenZero) {
  TestHttpServer server({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n"});
  HttpConnection connection(HttpConnection::Get, server.Url("/"));
  ASSERT_EQ(connection.Send(), 200);
  char buffer[100];
  // The buffer is larger than the body: Read hands back the 4 bytes it has, and the end shows only
  // in the next call.
  EXPECT_EQ(connection.Read(buffer, sizeof(buffer)), 4);
  EXPECT_EQ(connection.Read(buffer, sizeof(buffer)), 0);
}

// The lengths sit one above 65536: 65537 in decimal and 10001 in hexadecimal. The endless ones, 23
// decimal or 20 hexadecimal digits, do not fit in 64 bits and must be refused, not wrapped to a
// small number. The close-delimited body announces nothing and passes the cap only with its second
// piece, at 80000 bytes.
TEST_F(HttpConnectionTest, RefusedAnswers) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    const char* error;
  } cases[] = {
      {"over-long header", {"HTTP/1.1 200 OK\r\nX: " + std::string(10240, 'x')}, "Header size is too long"},
      {"negative length", {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabcde"}, "Invalid Content-Length"},
      {"overflowing length", {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n"}, "Invalid Content-Length"},
      {"length over the cap", {"HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n"}, "Body is too long"},
      {"chunk over the cap", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n"}, "Body is too long"},
      {"endless chunk size", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n"}, "Body is too long"},
      {"close-delimited over the cap", {"HTTP/1.1 200 OK\r\n\r\n", std::string(40000, 'a'), std::string(40000, 'b')}, "Body is too long"},
      {"connection closed inside the body", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, "Connection closed"},
  };
  for (const Case& c : cases) {
    TestHttpServer server(c.pieces);
    HttpConnection connection(HttpConnection::Get, server.Url("/"));
    EXPECT_EQ(ErrorOf([&] {
                // The error may come from Send or from reading the body; the case does not say
                // which.
                if (connection.Send() == 200) ReadBody(connection);
              }),
              c.error)
        << c.what;
  }
}

TEST_F(HttpConnectionTest, ServerThatNeverAnswersTimesOut) {
  TestHttpServer server({});
  // Declared after the server and so destroyed first, which lets the server's wait end before its
  // destructor joins the thread.
  HttpConnection connection(HttpConnection::Get, server.Url("/"));
  connection.SetTimeouts(2000, 300);
  DWORD start = GetTickCount();
  EXPECT_EQ(ErrorOf([&] { connection.Send(); }), "Connection timed out");
  // The unsigned difference stays right even if the tick count wraps. The limit is below the 5 s
  // the server would wait, so the client itself must have given up.
  EXPECT_LT(GetTickCount() - start, 3000u);
}

TEST_F(HttpConnectionTest, FailedConnectionAndUnknownMethodAnswerMinusOne) {
  std::string url;
  {
    TestHttpServer gone({"HTTP/1.1 200 OK\r\n\r\n"});
    url = gone.Url("/");
    // Takes the one answer of this server. When the block ends the listener is closed, and the URL
    // then points at a port where nobody listens.
    HttpConnection first(HttpConnection::Get, url);
    EXPECT_EQ(first.Send(), 200);
  }
  HttpConnection refused(HttpConnection::Get, url);
  EXPECT_EQ(refused.Send(), -1);
  HttpConnection unknown(7, url);
  EXPECT_EQ(unknown.Send(), -1);
}

TEST_F(HttpConnectionTest, UrlEncodedPost) {
  TestHttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
  HttpConnection connection(HttpConnection::PostUrlEncoded, server.Url("/post"));
  connection.AddField("a", HttpFormValue("1 2"));
  connection.AddField("b", HttpFormValue("x/y"));
  ASSERT_EQ(connection.Send(), 200);
  // The length is that of the encoded body: 7 for "a=1%202", 1 for "&" and 5 for "b=x/y" make 13.
  // The slash is left as it is.
  EXPECT_EQ(server.Request(), "POST /post HTTP/1.1\r\nHost: " + server.Host() +
                                  "\r\nContent-Length: 13\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\na=1%202&b=x/y");
}

TEST_F(HttpConnectionTest, MultipartPostAnnouncesExactlyItsBody) {
  std::wstring filePath = folder_.File(L"upload.bin");
  // Much larger than the server's 4096-byte buffer, so the upload spans many reads.
  Testing::WriteWholeFile(filePath, std::string(70000, 'F'));
  std::string file = WideToUtf8(filePath);
  struct Case {
    std::vector<std::pair<std::string, HttpFormValue>> fields;
  } cases[] = {
      {{{"a", HttpFormValue("b")}}},
      {{{"comment", HttpFormValue("hello")}, {"uploadfile", HttpFormValue(file, HttpFormValue::File)}}},
  };
  for (const Case& c : cases) {
    TestHttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    HttpConnection connection(HttpConnection::PostMultipart, server.Url("/up"));
    for (const auto& [name, value] : c.fields) connection.AddField(name, value);
    ASSERT_EQ(connection.Send(), 200);
    std::string request = server.Request();
    size_t headerEnd = request.find("\r\n\r\n");
    size_t at = request.find("boundary=");
    ASSERT_NE(at, std::string::npos);
    // The 9 is the length of "boundary="; the value runs to the end of that header line.
    std::string boundary = request.substr(at + 9, request.find("\r\n", at) - at - 9);
    uint64_t announced = ParseNumber(request.substr(request.find("Content-Length: ")));
    // The announced length counts every byte after the header's empty line.
    EXPECT_EQ(announced, request.size() - headerEnd - 4);
    // Starts at the line break of the header's empty line, so the first boundary must follow it
    // directly, with no extra line break.
    EXPECT_EQ(request.substr(headerEnd + 2, 4 + boundary.size()), "\r\n--" + boundary);
    // The 8 counts "\r\n--" before the closing boundary and "--\r\n" after it.
    EXPECT_EQ(request.substr(request.size() - boundary.size() - 8), "\r\n--" + boundary + "--\r\n");
    if (c.fields.size() == 1) {
      // The two 1s are the name "a" and the value "b". The 49 is the fixed text of a part
      // including the line break before its boundary; the first part shares that break with the
      // header's empty line, hence the - 2. The closing line adds the boundary and 8.
      EXPECT_EQ(announced, boundary.size() + 1 + 1 + 49 - 2 + boundary.size() + 8);
    } else {
      // Only the file's name is sent, not its folder, and the content starts right after the
      // part's empty line.
      EXPECT_NE(request.find("name=\"uploadfile\"; filename=\"upload.bin\"\r\nContent-Type: application/octet-stream\r\n\r\nFFFF"),
                std::string::npos);
    }
  }
}

TEST_F(HttpConnectionTest, MissingFileCannotBeSent) {
  TestHttpServer server({"HTTP/1.1 200 OK\r\n\r\n"});
  HttpConnection connection(HttpConnection::PostMultipart, server.Url("/up"));
  connection.AddField("uploadfile", HttpFormValue(WideToUtf8(folder_.File(L"missing.bin")), HttpFormValue::File));
  EXPECT_EQ(ErrorOf([&] { connection.Send(); }), "Cannot open file");
  BareHttpConnection bare;
  EXPECT_EQ(ErrorOf([&] { bare.SendFile(WideToUtf8(folder_.File(L"missing.bin"))); }), "Cannot open file");
  // A file of another size than the one announced is not sent short or
  // long.
  Testing::WriteWholeFile(folder_.File(L"ten.bin"), "0123456789");
  // The file holds 10 bytes and no connection was opened here, so the message has to come from
  // comparing the sizes before any data goes out.
  EXPECT_EQ(ErrorOf([&] { bare.SendFile(WideToUtf8(folder_.File(L"ten.bin")), 11); }),
            "The file changed before it was sent");
  EXPECT_EQ(ErrorOf([&] { bare.SendFile(WideToUtf8(folder_.File(L"ten.bin")), 9); }),
            "The file changed before it was sent");
}

}  // namespace
}  // namespace Oxlet
