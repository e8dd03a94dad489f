/*
 * Talks to a running web server through raw sockets and compares replies byte for byte, from
 * parsing and framing up to timeouts, connection limits and stopping. The fixture listens on a
 * port that the system picks and connects a handler that copies the head of each request and
 * answers it, or hands the answer to a function set by the test. Limits and timeouts have to be
 * set while the server is not listening, so such tests go through Restart first. Handlers run on
 * the server's threads, so what they share with a test is atomic, locked, or read after the reply
 * has ended. The captured trace shows what the client can't see, such as threads started and
 * errors logged.
 */
#include "server/web_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/log_writer.h"
#include "foundation/message_box.h"
#include "foundation/quindle_config.h"
#include "foundation/trace.h"
#include "loopback.h"

namespace Oxlet {
namespace {

using Testing::ConnectLoopback;
using Testing::ReadResponse;
using Testing::ReadUntilClosed;
using Testing::SendText;

// Keeps a copy of every request it sees and answers with a short text
// body, with Content-Length and kept alive when asked to.
class RecordingHandler : public HttpRequestHandler {
 public:
  // The lock covers only the copy, so an answer that blocks does not hold up other requests. The
  // head is recorded before the answer goes out, so a client that has its reply can count on
  // finding the request in Heads().
  void Handle(HttpRequest& request) override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      heads_.push_back(request.GetHead());
    }
    if (respond) {
      respond(request);
      return;
    }
    std::string body = "hello " + request.GetPath();
    if (keepAlive) request.SetKeepAlive();
    request.BeginResponse(200, "OK");
    request.SendHeader("Content-Type", "text/plain");
    // On a kept connection the length is the client's only sign of where the body ends; otherwise
    // the close marks it.
    if (keepAlive) request.SendHeader("Content-Length", std::to_string(body.size()));
    request.WriteText(body.c_str());
    request.EndResponse();
  }
  // Returns a copy, since server threads may still add to the list.
  std::vector<HttpRequestHead> Heads() {
    std::lock_guard<std::mutex> guard(mutex_);
    return heads_;
  }

  // A wish only: the connection still closes when the request does not allow keeping it. Not
  // looked at when respond is set.
  bool keepAlive = false;
  // Takes over the whole answer when set. Both settings are read without a lock, so they must be
  // made before the request is sent.
  std::function<void(HttpRequest&)> respond;

 private:
  std::mutex mutex_;
  std::vector<HttpRequestHead> heads_;
};

class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetRequestHandler(&handler_);
    // Port 0 lets the system choose a free port, which GetPort then tells.
    ASSERT_TRUE(server_.Listen(0));
    port_ = server_.GetPort();
    ASSERT_GT(port_, 0);
  }
  // Some tests have stopped the server themselves by now, so Stop has to bear a second call.
  void TearDown() override { server_.Stop(); }

  // Listens again after the settings that must be made before Listen.
  void Restart(const std::function<void(WebServer&)>& configure) {
    server_.Stop();
    configure(server_);
    ASSERT_TRUE(server_.Listen(0));
    // The new port may differ from the old one, so later connections depend on reading it again.
    port_ = server_.GetPort();
  }
  // Milliseconds, where 0 leaves the server's default in place. The values are captured by copy,
  // because the returned function runs after this call has ended.
  static std::function<void(WebServer&)> WithTimeouts(uint32_t header, uint32_t keepAlive) {
    return [=](WebServer& server) {
      ConnectionTimeouts timeouts;
      if (header != 0) timeouts.header = header;
      if (keepAlive != 0) timeouts.keepAlive = keepAlive;
      server.SetTimeouts(timeouts);
    };
  }

  // Sends the text on a new connection and reads until the server closes.
  std::string Exchange(const std::string& text, bool* closed = nullptr) {
    TCPSocket client;
    // EXPECT and not ASSERT, since the function returns a value. A failed connection shows up here
    // and again in the comparison of the reply.
    EXPECT_TRUE(ConnectLoopback(client, port_));
    SendText(client, text);
    return ReadUntilClosed(client, 5000, closed);
  }

  // The order of the members matters: they are destroyed from the last to the first, so the server
  // goes before the handler and the trace it uses, and the socket library goes last of these.
  Testing::SocketLibrary library_;
  Testing::TraceCapture trace_;
  RecordingHandler handler_;
  WebServer server_;
  int port_ = -1;
};

// %20 is decoded in the path but + stays, while in the query + is a blank. Of two equal query
// names or headers the first wins: x is "1 2", and X-Test is "a:b" with the blanks around it
// removed. The empty pair between the two & is dropped, and z without = has an empty value.
TEST_F(WebServerTest, ParsedRequestReachesTheHandlerAndTheReplyIsFramedExactly) {
  bool closed = false;
  std::string reply = Exchange(
      "GET /a%20b/c+d?x=1+2&y=%41&x=3&&z HTTP/1.1\r\nX-Test:  a:b  \r\nx-test: c\r\nHost: 127.0.0.1\r\n\r\n", &closed);
  EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello a b/c+d");
  EXPECT_TRUE(closed);
  std::vector<HttpRequestHead> heads = handler_.Heads();
  ASSERT_EQ(heads.size(), 1u);
  const HttpRequestHead& head = heads[0];
  EXPECT_EQ(head.method, HttpGet);
  EXPECT_EQ(head.path, "a b/c+d");
  EXPECT_EQ(head.query.at("x"), "1 2");
  EXPECT_EQ(head.query.at("y"), "A");
  EXPECT_EQ(head.query.at("z"), "");
  EXPECT_EQ(head.query.size(), 3u);
  // Header names are looked up without regard to case.
  EXPECT_EQ(head.headers.at("X-TEST"), "a:b");
}

TEST_F(WebServerTest, HeaderArrivingOneByteAtATimeIsAssembled) {
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  // Without this the system could gather the single bytes into larger packets, and the assembling
  // would not be tested.
  client.SetNoDelay();
  for (char c : std::string("GET /slow HTTP/1.1\r\nHost: h\r\nA: b\r\n\r\n")) {
    client.Send(&c, 1);
    Sleep(2);
  }
  EXPECT_EQ(ReadUntilClosed(client), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello slow");
}

TEST_F(WebServerTest, HeaderCapIsTenThousandTwoHundredFortyBytes) {
  // 10240 bytes without the terminator: 414 when even the request line did
  // not end, 431 when the header lines did not; logged, answered, closed.
  struct Case {
    std::string text;
    const char* answer;
  } cases[] = {
      {"GET /" + std::string(10240 - 5, 'a'), "HTTP/1.1 414 URI Too Long\r\nConnection:close\r\n\r\n"},
      {"GET /x HTTP/1.1\r\nHost: h\r\nX: " + std::string(12000, 'b'),
       "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection:close\r\n\r\n"},
  };
  // "GET /" and 10,235 letters make 10,240 bytes without a line end, hence 414. In the second text
  // the request line has ended and a header line is too long, hence 431.
  for (const Case& c : cases) {
    bool closed = false;
    EXPECT_EQ(Exchange(c.text, &closed), c.answer);
    EXPECT_TRUE(closed);
  }
  EXPECT_TRUE(trace_.WaitFor("Exception: Illegal request: header too long", 2000));
  // A header that is too long is answered by the server itself and does not reach the handler.
  EXPECT_TRUE(handler_.Heads().empty());

  // A header whose terminator ends at byte 10240 is accepted.
  std::string line = "GET /ok HTTP/1.1\r\nHost: h\r\nX: ";
  // The line has 30 bytes and the terminator 4, so 10,206 letters fill the header to exactly
  // 10,240.
  std::string header = line + std::string(10240 - line.size() - 4, 'b') + "\r\n\r\n";
  ASSERT_EQ(header.size(), 10240u);
  EXPECT_EQ(Exchange(header), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello ok");
}

// Each header that does not frame one request plainly is refused and the
// connection closed; the next good request on a new connection is served.
TEST_F(WebServerTest, RequestsOfUnclearFramingAreRefused) {
  const std::string bad = "HTTP/1.1 400 Bad Request\r\nConnection:close\r\n\r\n";
  const std::string good = "GET /next HTTP/1.1\r\nHost: h\r\n\r\n";
  // Refused are lengths that are not plain digits or come twice, any Transfer-Encoding, folded
  // lines, blanks before the colon, lines without a name or colon, a missing Host in HTTP/1.1 or a
  // second one, a lone CR, and a zero byte, raw or encoded. Method names are case-sensitive, so
  // "get" is as unknown as PUT and gets 501; versions 1.2 and 2.0 get 505.
  struct Case {
    std::string request;
    std::string answer;
  } cases[] = {
      {"POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: abc\r\n\r\n", bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: -60\r\n\r\n", bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: +5\r\n\r\nabcde", bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: 0x10\r\n\r\n", bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: 0, 60\r\n\r\n", bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nContent-Length:\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\nContent-Length: 60\r\n\r\n"
       "GET /hidden HTTP/1.1\r\nHost: h\r\n\r\n",
       bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", bad},
      {"POST /f HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: identity\r\nContent-Length: 1\r\n\r\nx", bad},
      {"GET /f HTTP/1.1\r\nHost: h\r\nX-A: one\r\n two\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\n Host: h\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\nHost : h\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\nHost: h\r\nNo colon here\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\nHost: h\r\n: empty name\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\nHost: h\r\nHost: i\r\n\r\n", bad},
      {"GET /f HTTP/1.0\r\nHost: h\r\nhost: h\r\n\r\n", bad},
      {"GET /f HTTP/1.1\r\nHost: h\rX: y\r\n\r\n", bad},
      {std::string("GET /f") + '\0' + "x HTTP/1.1\r\nHost: h\r\n\r\n", bad},
      {"GET /hello.txt%00.jpg HTTP/1.1\r\nHost: h\r\n\r\n", bad},
      {"GET /f HTTP/1.1 extra\r\nHost: h\r\n\r\n", bad},
      {"GET /f\r\nHost: h\r\n\r\n", bad},
      {"PUT /f HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc",
       "HTTP/1.1 501 Not Implemented\r\nConnection:close\r\n\r\n"},
      {"get /f HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\nConnection:close\r\n\r\n"},
      {"GET /f HTTP/1.2\r\nHost: h\r\n\r\n",
       "HTTP/1.1 505 HTTP Version Not Supported\r\nConnection:close\r\n\r\n"},
      {"GET /f HTTP/2.0\r\nHost: h\r\n\r\n",
       "HTTP/1.1 505 HTTP Version Not Supported\r\nConnection:close\r\n\r\n"},
      // What HTTP lets a server take: a bare LF as line end, an absolute
      // target, HTTP/1.0 without Host, empty lines before the request.
      {"GET /lf HTTP/1.1\nHost: h\n\n", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello lf"},
      {"GET /mixed HTTP/1.1\r\nHost: h\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello mixed"},
      {"GET http://h:8080/abs/x?q=1 HTTP/1.1\r\nHost: h\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello abs/x"},
      {"GET HTTP://h HTTP/1.1\r\nHost: h\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello "},
      {"GET /old HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello old"},
      {"\r\n\r\nGET /late HTTP/1.1\r\nHost: h\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello late"},
  };
  for (const Case& c : cases) {
    bool closed = false;
    EXPECT_EQ(Exchange(c.request, &closed), c.answer) << c.request;
    EXPECT_TRUE(closed) << c.request;
    // Sent after each case on a new connection, to show that a refusal ends just its own
    // connection.
    EXPECT_EQ(Exchange(good), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello next")
        << c.request;
  }
  for (const HttpRequestHead& head : handler_.Heads()) {
    // "/hidden" stands in the bytes behind a header with two lengths. Had the server gone on
    // reading after the refusal, it would have taken them for a second request.
    EXPECT_NE(head.path, "hidden");
    EXPECT_NE(head.path, "f") << head.methodText;
  }
}

TEST_F(WebServerTest, ThousandIdleConnectionsDoNotStopANewClient) {
  std::vector<std::unique_ptr<TCPSocket>> idle;
  // None of these clients sends a byte, and a connection that has sent nothing takes no thread, so
  // they do not use up the threads that a real request needs.
  for (int i = 0; i < 1000; ++i) {
    idle.push_back(std::make_unique<TCPSocket>());
    ASSERT_TRUE(ConnectLoopback(*idle.back(), port_)) << i;
  }
  EXPECT_EQ(Exchange("GET /fresh HTTP/1.1\r\nHost: h\r\n\r\n"),
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\nhello fresh");
  idle.clear();
}

TEST_F(WebServerTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
  Restart([](WebServer& server) { server.SetMaxConnections(2); });
  // Two connections in the middle of their headers hold both threads.
  TCPSocket first, second, third;
  for (TCPSocket* busy : {&first, &second}) {
    ASSERT_TRUE(ConnectLoopback(*busy, port_));
    // The first bytes get the connection a thread, and the missing end of the header keeps that
    // thread waiting.
    SendText(*busy, "GET /busy");
  }
  // Both threads must be counted before the third client comes, or it could get one of the two
  // places.
  ASSERT_TRUE(trace_.WaitFor("thread count: 2", 3000));
  ASSERT_TRUE(ConnectLoopback(third, port_));
  SendText(third, "GET /third HTTP/1.1\r\nHost: h\r\n\r\n");
  bool closed = false;
  // The close comes without any status line, so nothing of the third request is answered.
  EXPECT_EQ(ReadUntilClosed(third, 3000, &closed), "");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(trace_.Contains("Too many connections"));
  // A freed place serves the next client.
  first.Close();
  // Gives the server time to notice the close and free the place.
  Sleep(200);
  EXPECT_NE(Exchange("GET /again HTTP/1.1\r\nHost: h\r\n\r\n"), "");
}

TEST_F(WebServerTest, SilentConnectionIsClosedAtTheHeaderTimeout) {
  Restart(WithTimeouts(500, 0));
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  DWORD start = GetTickCount();
  bool closed = false;
  EXPECT_EQ(ReadUntilClosed(client, 5000, &closed), "");
  EXPECT_TRUE(closed);
  // 400 and not 500, because the timeout may begin a little before start is taken and the tick
  // count moves in coarse steps.
  EXPECT_GE(GetTickCount() - start, 400u);
  EXPECT_TRUE(trace_.Contains("silent connections closed"));
  // The silent connection timed out without a thread having been started for it.
  EXPECT_FALSE(trace_.Contains("StartNewThread()"));
}

TEST_F(WebServerTest, SlowClientIsDroppedAtTheHeaderTimeout) {
  Restart(WithTimeouts(1500, 0));
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  // 105 bytes at two a second would take over 50 seconds, while each gap is shorter than the
  // timeout. So the limit has to cover the header as a whole and not the pause between bytes.
  const std::string text = "GET /" + std::string(100, 'x');
  DWORD start = GetTickCount();
  bool dropped = false;
  try {
    for (char c : text) {
      client.Send(&c, 1);
      Sleep(500);  // one byte every half second, never the terminator
    }
  } catch (const socket_exception&) {
    dropped = true;
  }
  // Used when no Send has failed; then the server must have closed without an answer, and early
  // enough.
  if (!dropped) dropped = ReadUntilClosed(client, 1000) == "" && GetTickCount() - start < 20000;
  EXPECT_TRUE(dropped);
  // Well above the 1.5 seconds, because the first Send after the server's close can still succeed
  // and only a later one throws.
  EXPECT_LT(GetTickCount() - start, 10000u);
  EXPECT_TRUE(trace_.WaitFor("Socket Error: Connection timed out", 2000));
  EXPECT_TRUE(handler_.Heads().empty());
}

TEST_F(WebServerTest, PipelinedRequestsOnAKeptAliveConnectionAreBothAnswered) {
  handler_.keepAlive = true;
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  // Both requests arrive in one piece, so what follows the first header must be kept and parsed as
  // the next request.
  SendText(client, "GET /one HTTP/1.1\r\nHost: h\r\n\r\nGET /two HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(ReadResponse(client), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nhello one");
  EXPECT_EQ(ReadResponse(client), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nhello two");
  // A third request on the same connection, then the client leaves.
  SendText(client, "GET /three HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_NE(ReadResponse(client), "");
  client.Close();
  std::vector<HttpRequestHead> heads = handler_.Heads();
  ASSERT_EQ(heads.size(), 3u);
  EXPECT_EQ(heads[0].path, "one");
  EXPECT_EQ(heads[1].path, "two");
  EXPECT_EQ(heads[2].path, "three");
  // The server needs a moment to notice that the client has left; without it the check below could
  // pass before anything was logged.
  Sleep(100);
  EXPECT_FALSE(trace_.Contains("Socket Error"));  // a client leaving between requests is no error
}

TEST_F(WebServerTest, ConnectionClosesAfterTheAnswerUnlessBothSidesKeepIt) {
  handler_.keepAlive = true;
  struct Case {
    const char* request;
    bool keptOpen;
  } cases[] = {
      {"GET /a HTTP/1.1\r\nHost: h\r\n\r\n", true},
      {"GET /a HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", false},
      {"GET /a HTTP/1.0\r\n\r\n", false},
      {"GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
      {"GET /a HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc", false},
      {"HEAD /a HTTP/1.1\r\nHost: h\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    TCPSocket client;
    ASSERT_TRUE(ConnectLoopback(client, port_));
    SendText(client, c.request);
    bool closed = false;
    // A kept connection leaves this read waiting for its full 700 ms and closed at false.
    std::string reply = ReadUntilClosed(client, 700, &closed);
    EXPECT_EQ(closed, !c.keptOpen) << c.request;
    EXPECT_EQ(reply.find("Connection:close") != std::string::npos, !c.keptOpen) << c.request;
    // The answer to HEAD has the header but no body, so "hello a" is expected in all cases but
    // that one.
    EXPECT_EQ(reply.find("hello a") != std::string::npos, c.request[0] != 'H') << c.request;
  }
}

TEST_F(WebServerTest, IdleKeptAliveConnectionIsClosedQuietly) {
  // The header timeout stays at its default; only the wait between two requests is cut to 300 ms.
  Restart(WithTimeouts(0, 300));
  handler_.keepAlive = true;
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  SendText(client, "GET /k HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_NE(ReadResponse(client), "");
  bool closed = false;
  EXPECT_EQ(ReadUntilClosed(client, 5000, &closed), "");
  EXPECT_TRUE(closed);
  // A client that sends no further request is the normal end of a kept connection, so it is not
  // logged as an error.
  EXPECT_FALSE(trace_.Contains("Socket Error"));
}

TEST_F(WebServerTest, UrlEncodedBodyInSeveralPacketsAndItsCap) {
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  client.SetNoDelay();
  // The pieces have 9, 7, 1 and 1 bytes, 18 in all. The value of b comes in the packet after its
  // name, and that of c is spread over three. Decoding therefore has to wait for the whole body:
  // %2B+ gives "+ " and x+yz gives "x yz".
  SendText(client, "POST /form HTTP/1.1\r\nHost: h\r\nContent-Length: 18\r\n\r\na=%2B+&b=");
  Sleep(50);
  SendText(client, "2&&c=x+");
  Sleep(50);
  SendText(client, "y");
  Sleep(50);
  SendText(client, "z");
  EXPECT_NE(ReadUntilClosed(client), "");
  std::vector<HttpRequestHead> heads = handler_.Heads();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].method, HttpPost);
  EXPECT_EQ(heads[0].form.at("a"), "+ ");
  EXPECT_EQ(heads[0].form.at("b"), "2");
  EXPECT_EQ(heads[0].form.at("c"), "x yz");

  // One byte above the cap of 1,048,576. The answer comes although just 3 bytes were sent, so the
  // length alone decides.
  EXPECT_EQ(Exchange("POST /form HTTP/1.1\r\nHost: h\r\nContent-Length: 1048577\r\n\r\nabc"),
            "HTTP/1.1 413 Request Entity Too Large\r\nConnection:close\r\n\r\n");
  // Too large for a 64-bit number, yet made of digits only, so it counts as too large and not as
  // malformed.
  EXPECT_EQ(Exchange("POST /form HTTP/1.1\r\nHost: h\r\nContent-Length: 99999999999999999999999\r\n\r\n"),
            "HTTP/1.1 413 Request Entity Too Large\r\nConnection:close\r\n\r\n");
  EXPECT_EQ(handler_.Heads().size(), 1u);
}

TEST_F(WebServerTest, MultipartBodyIsStreamedToTheHandler) {
  std::string parts;
  // An empty name ends the parts, and 0 from ReadPartData ends the data of one. With blocks of 100
  // bytes the delimiter must be recognised wherever it falls in a block. The captured string is
  // read after Exchange has returned, when the handler is done.
  handler_.respond = [&](HttpRequest& request) {
    char block[100];
    for (std::string name = request.NextPart(); !name.empty(); name = request.NextPart()) {
      parts += name + "|" + request.GetPartFileName() + "|";
      for (int n; (n = request.ReadPartData(block, sizeof(block))) > 0;) parts.append(block, n);
      parts += ";";
    }
    request.BeginResponse(200, "OK");
    request.EndResponse();
  };
  const std::string file(300000, 'f');
  const std::string body = "--zz\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"C:\\a\\b.bin\"\r\n\r\n" +
                           file + "\r\n--zz--\r\n";
  std::string reply = Exchange("POST /up HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=\"zz\"\r\n"
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\n");
  // Of the client's path "C:\a\b.bin" only the last component is given as the file name.
  EXPECT_EQ(parts, "uploadfile|b.bin|" + file + ";");
}

TEST_F(WebServerTest, MultipartWithoutBoundaryGetsBadRequestAfterTheBody) {
  const std::string body(50000, 'x');
  std::string reply = Exchange("POST /up HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body);
  // The body is read before the answer is sent. Closing a socket with unread data resets the
  // connection, and the client could lose the 400.
  EXPECT_EQ(reply, "HTTP/1.1 400 Bad Request\r\nConnection:close\r\n\r\n");
  EXPECT_TRUE(handler_.Heads().empty());
}

TEST_F(WebServerTest, WithoutHandlerEveryRequestIsReadAndTheConnectionClosed) {
  // This handler sends nothing, so the empty reply shows that the server adds no answer of its own
  // and still closes.
  Restart([](WebServer& server) { server.SetRequestHandler(&GetNullHttpRequestHandler()); });
  bool closed = false;
  EXPECT_EQ(Exchange("GET / HTTP/1.1\r\nHost: h\r\n\r\n", &closed), "");
  EXPECT_TRUE(closed);
}

TEST_F(WebServerTest, ListenAndChangePort) {
  WebServer other;
  // The fixture's server holds this port, so a second one can't listen there and its port stays
  // -1.
  EXPECT_FALSE(other.Listen(port_));
  EXPECT_EQ(other.GetPort(), -1);
  EXPECT_TRUE(trace_.Contains("server.Listen(" + std::to_string(port_) + ") failed"));
  EXPECT_TRUE(other.ChangePort(port_));  // not listening: nothing changes
  EXPECT_EQ(other.GetPort(), -1);

  // A change to the port already in use by the server itself succeeds and leaves it as it is.
  EXPECT_TRUE(server_.ChangePort(port_));
  EXPECT_EQ(server_.GetPort(), port_);

  // A port in use: the old one is kept and still serves.
  TCPServerSocket blocker;
  // The blocker gets a free port from the system, which gives a number that is surely taken now
  // and can be freed later.
  ASSERT_TRUE(blocker.Listen(0));
  std::string address;
  uint16_t busy = 0;
  blocker.GetLocalAddress(address, busy);
  // The new port has to be opened before the old one is given up, or a failed change would leave
  // no port at all.
  EXPECT_FALSE(server_.ChangePort(busy));
  EXPECT_EQ(server_.GetPort(), port_);
  EXPECT_NE(Exchange("GET /old HTTP/1.1\r\nHost: h\r\n\r\n"), "");

  // A free port: the new one serves, the old one is closed.
  blocker.Close();
  ASSERT_TRUE(server_.ChangePort(busy));
  EXPECT_EQ(server_.GetPort(), busy);
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, busy));
  SendText(client, "GET /new HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_NE(ReadUntilClosed(client), "");
  TCPSocket stale;
  // After the change the old port refuses connections.
  EXPECT_FALSE(ConnectLoopback(stale, port_));
}

TEST_F(WebServerTest, StopEndsARunningDownloadAtOnce) {
  std::atomic<bool> sending{false};
  handler_.respond = [&](HttpRequest& request) {
    request.BeginResponse(200, "OK");
    std::string block(65536, 'd');
    sending = true;
    // The loop has no end of its own: the only way out is an exception from Write, which Stop has
    // to bring about.
    for (;;) request.Write(block.data(), block.size());
  };
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  SendText(client, "GET /big HTTP/1.1\r\nHost: h\r\n\r\n");
  char buffer[65536];
  // Takes one block and then leaves the rest, so the buffers fill and the handler gets stuck
  // inside Write.
  client.Receive(buffer, sizeof(buffer));  // reads a little, then nothing
  for (int i = 0; !sending && i < 500; ++i) Sleep(10);
  ASSERT_TRUE(sending);
  DWORD start = GetTickCount();
  server_.Stop();
  // The handler would never finish by itself, so a Stop that waited for it without breaking the
  // connection would not return.
  EXPECT_LT(GetTickCount() - start, 3000u);
  EXPECT_EQ(server_.GetPort(), -1);
  bool closed = false;
  // Reads what was already on its way before it sees the close.
  ReadUntilClosed(client, 5000, &closed);
  EXPECT_TRUE(closed);
}

TEST_F(WebServerTest, AClientThatTakesNoByteIsDroppedAfterTheBodyTimeout) {
  Restart([](WebServer& server) {
    ConnectionTimeouts timeouts;
    // Milliseconds without any progress in the body, not a limit on its whole length.
    timeouts.body = 500;
    server.SetTimeouts(timeouts);
  });
  std::atomic<bool> ended{false};
  handler_.respond = [&](HttpRequest& request) {
    request.BeginResponse(200, "OK");
    std::string block(65536, 'd');
    try {
      for (;;) request.Write(block.data(), block.size());
    } catch (...) {
      ended = true;
      // Passed on so that the server can log the error and close the connection.
      throw;
    }
  };
  TCPSocket client;
  ASSERT_TRUE(ConnectLoopback(client, port_));
  SendText(client, "GET /big HTTP/1.1\r\nHost: h\r\n\r\n");
  // The client reads nothing: once the buffers are full, no byte moves.
  EXPECT_TRUE(trace_.WaitFor("Socket Error: Connection timed out", 20000));
  EXPECT_TRUE(ended);
  bool closed = false;
  ReadUntilClosed(client, 5000, &closed);
  EXPECT_TRUE(closed);
}

// Connections that hold a thread (a download, the upload progress page, a
// login that waits out its delay) count against their address's share.
TEST_F(WebServerTest, OneAddressHoldsAtMostItsShareOfTheThreads) {
  Restart([](WebServer& server) { server.SetMaxConnectionsPerAddress(2); });
  // Resets only by hand, so one SetEvent frees both holders. Their wait is limited to 20 seconds,
  // so a failed test ends too.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> held{0};
  handler_.respond = [&](HttpRequest& request) {
    if (request.GetPath() == "hold") {
      ++held;
      WaitForSingleObject(release, 20000);
    }
    request.BeginResponse(200, "OK");
    request.WriteText(("hello " + request.GetPath()).c_str());
    request.EndResponse();
  };
  TCPSocket first, second;
  for (TCPSocket* holder : {&first, &second}) {
    ASSERT_TRUE(ConnectLoopback(*holder, port_));
    SendText(*holder, "GET /hold HTTP/1.1\r\nHost: h\r\n\r\n");
  }
  // The third client may come only when both holders are inside the handler, or the share might
  // not be used up yet.
  for (int i = 0; held < 2 && i < 500; ++i) Sleep(10);
  ASSERT_EQ(held, 2);

  bool closed = false;
  EXPECT_EQ(Exchange("GET /third HTTP/1.1\r\nHost: h\r\n\r\n", &closed), "");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(trace_.Contains("[127.0.0.1] Too many connections from this address: closed at once"));
  TCPSocket other;
  ASSERT_TRUE(Testing::ConnectLoopbackFrom(other, "127.0.0.2", port_));
  SendText(other, "GET /other HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(ReadUntilClosed(other), "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nhello other");

  SetEvent(release);
  EXPECT_EQ(ReadUntilClosed(first), "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nhello hold");
  EXPECT_EQ(ReadUntilClosed(second), "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nhello hold");
  EXPECT_EQ(Exchange("GET /again HTTP/1.1\r\nHost: h\r\n\r\n"), "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nhello again");
  CloseHandle(release);
}

TEST_F(WebServerTest, ABodyThatWaitsForContinueGetsItBeforeItIsRead) {
  // One handler for both kinds of body: the form value is empty for a multipart body, and NextPart
  // gives no part for a form.
  handler_.respond = [&](HttpRequest& request) {
    std::string seen = request.GetFormValue("a");
    char block[100];
    for (std::string name = request.NextPart(); !name.empty(); name = request.NextPart()) {
      for (int n; (n = request.ReadPartData(block, sizeof(block))) > 0;) seen.append(block, n);
    }
    request.BeginResponse(200, "OK");
    request.WriteText(seen.c_str());
    request.EndResponse();
  };
  const std::string part = "--zz\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"x\"\r\n\r\nfile\r\n--zz--\r\n";
  const std::string multipart = "Content-Type: multipart/form-data; boundary=zz\r\nContent-Length: " +
                                std::to_string(part.size()) + "\r\n";
  // The header is kept without its empty line, which is added when it is sent. The value of Expect
  // is matched without regard to case.
  struct Case {
    std::string header;
    std::string body;
    bool continued;
    const char* answer;
  } cases[] = {
      {"POST /up HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\n" + multipart, part, true, "file"},
      {"POST /form HTTP/1.1\r\nHost: h\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n", "a=1", true, "1"},
      // HTTP/1.0 knows no 100, and without Expect none is sent.
      {"POST /up HTTP/1.0\r\nExpect: 100-continue\r\n" + multipart, part, false, "file"},
      {"POST /form HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n", "a=2", false, "2"},
  };
  for (const Case& c : cases) {
    TCPSocket client;
    ASSERT_TRUE(ConnectLoopback(client, port_));
    SendText(client, c.header + "\r\n");
    if (c.continued) {
      // The body goes only after the 100, as a client that waits sends it.
      const std::string expected = "HTTP/1.1 100 Continue\r\n\r\n";
      // Room for the 25 bytes of the interim answer and no more, so that nothing of the final
      // answer is taken along. A Receive may bring less, hence the loop.
      std::string first(expected.size(), '\0');
      client.SetReceiveTimeout(5000);
      size_t got = 0;
      try {
        while (got < first.size()) got += client.Receive(first.data() + got, static_cast<int>(first.size() - got));
      } catch (const socket_exception&) {
      }
      EXPECT_EQ(first.substr(0, got), expected) << c.header;
    }
    // Without a 100 the body goes straight after the header. The comparison below starts at "200
    // OK", so an unwanted 100 would show there.
    SendText(client, c.body);
    EXPECT_EQ(ReadUntilClosed(client), std::string("HTTP/1.1 200 OK\r\nConnection:close\r\n\r\n") + c.answer)
        << c.header;
  }
}

// A fatal line on a request thread (a skin that fails to load in the skin
// developers' mode, say) queues its box for the window's thread: the
// request is answered and the server stops without waiting on it.
TEST_F(WebServerTest, AFatalLineOnARequestThreadNeverWaitsOnABox) {
  {
    // Empties the queue of boxes left by earlier tests, so the count below is just this test's.
    // The scope ends the recorder before the test sets its own answerer.
    MessageBoxRecorder earlier;
    ShowQueuedMessageBoxes();
  }
  const bool writeLog = GetConfig().writeLog;
  // The configuration is shared by the whole process, so the old value is put back at the end.
  GetConfig().writeLog = false;
  HANDLE answer = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> boxThread{0};
  MessageBoxAnswerer previous = SetMessageBoxAnswerer([&](const MessageBoxCall&) {
    boxThread = GetCurrentThreadId();
    WaitForSingleObject(answer, 10000);  // a user who takes a while
    return IDOK;
  });
  handler_.respond = [](HttpRequest& request) {
    WriteLogLine(nullptr, TraceFatal, L"the skin could not be read");
    request.BeginResponse(200, "OK");
    request.EndResponse();
  };
  EXPECT_EQ(Exchange("GET /x HTTP/1.1\r\nHost: h\r\n\r\n"), "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\n");
  server_.Stop();
  // The request has been answered and the server stopped, and still no box was shown on any
  // thread.
  EXPECT_EQ(boxThread, 0u);
  // Must come before the next line: the answerer will run on this very thread, and nobody else
  // could then end its wait.
  SetEvent(answer);
  EXPECT_EQ(ShowQueuedMessageBoxes(), 1);
  EXPECT_EQ(boxThread, GetCurrentThreadId());
  SetMessageBoxAnswerer(previous);
  CloseHandle(answer);
  GetConfig().writeLog = writeLog;
}

TEST_F(WebServerTest, FinishedThreadsAreDeletedAfterTheNextAccept) {
  // Each exchange ends before the next begins, so the threads do not have to pile up.
  for (int i = 0; i < 100; ++i) ASSERT_NE(Exchange("GET /n HTTP/1.1\r\nHost: h\r\n\r\n"), "") << i;
  Sleep(200);
  EXPECT_NE(Exchange("GET /last HTTP/1.1\r\nHost: h\r\n\r\n"), "");
  std::string last;
  for (const std::string& line : trace_.Lines()) {
    // rfind with position 0 tests the start of the line only. The last match stays, which is the
    // count after the final accept.
    if (line.rfind("thread count: ", 0) == 0) last = line;
  }
  // Both values pass, as the line can be written with or without a thread alive. A count near 100
  // would mean that finished ones were kept.
  EXPECT_TRUE(last == "thread count: 0" || last == "thread count: 1") << last;
  EXPECT_TRUE(trace_.Contains("CleanupDeadThreads() : erased"));
}

// A finished connection's thread waits for the next connection instead of
// ending; what it serves next starts afresh (bytes the last client sent
// after its request are gone with it), and a stop ends the waiting ones.
TEST_F(WebServerTest, AFinishedConnectionsThreadServesTheNextOneAfresh) {
  std::mutex mutex;
  std::vector<DWORD> threadIds;
  handler_.respond = [&](HttpRequest& request) {
    {
      std::lock_guard<std::mutex> guard(mutex);
      threadIds.push_back(GetCurrentThreadId());
    }
    request.BeginResponse(200, "OK");
    request.WriteText(("hello " + request.GetPath()).c_str());
    request.EndResponse();
  };
  const std::string closed = "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nhello ";
  // The first request asks for the close, so the second must not be answered, neither on this
  // connection nor by the thread when it takes the next client.
  EXPECT_EQ(Exchange("GET /one HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"
                     "GET /left HTTP/1.1\r\nHost: h\r\n\r\n"),
            closed + "one");
  for (const char* path : {"two", "three"}) {
    Sleep(100);  // the thread has finished and waits
    EXPECT_EQ(Exchange(std::string("GET /") + path + " HTTP/1.1\r\nHost: h\r\n\r\n"), closed + path);
  }
  std::vector<std::string> paths;
  for (const HttpRequestHead& head : handler_.Heads()) paths.push_back(head.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"one", "two", "three"}));
  std::lock_guard<std::mutex> guard(mutex);
  ASSERT_EQ(threadIds.size(), 3u);
  // Equal numbers alone prove little, since Windows may give the id of an ended thread to a new
  // one. The wait with 0 ms below shows that the thread itself is still running.
  EXPECT_EQ(threadIds[1], threadIds[0]);
  EXPECT_EQ(threadIds[2], threadIds[0]);
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadIds[0]);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  const DWORD start = GetTickCount();
  server_.Stop();
  // The open handle stays valid after the thread has ended, and a signalled one means that Stop
  // waited for its end.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_LT(GetTickCount() - start, 3000u);
  CloseHandle(thread);
}

// Records the reporter calls of each connection in order.
class OrderAggregator : public NullTransferStatusAggregator {
 public:
  // The key is ignored and the calls go into one list, so the order is clear only with a single
  // connection.
  void SetRequest(ConnectionKey, const std::string& text) override { Add("request " + text); }
  void SetAddress(ConnectionKey, const std::string& text) override { Add("address " + text); }
  void SetLoginId(ConnectionKey, const std::string& text) override { Add("login " + text); }
  void RemoveConnection(ConnectionKey) override { Add("removed"); }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }

 private:
  // Called from the server's threads, hence the lock; Calls() gives out a copy for the same
  // reason.
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(call);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

TEST_F(WebServerTest, EachRequestIsReportedToTheTransferStatus) {
  OrderAggregator aggregator;
  Restart([&](WebServer& server) { server.SetTransferStatusAggregator(&aggregator); });
  Exchange("GET /docs/a+b%20c?x=1 HTTP/1.1\r\nHost: h\r\nAuthorization: Basic a2ltOnNlY3JldA==\r\n\r\n");
  // The removal is reported when the connection ends, which may be after the client has its reply.
  // Stop waits for it, and it also ends the calls to the aggregator before that goes out of scope.
  server_.Stop();
  // The request is shown with its path decoded, + included, and its query as sent. Of the
  // credentials only the login id is passed on.
  std::vector<std::string> expected = {"request /docs/a b c?x=1", "address 127.0.0.1", "login kim", "removed"};
  EXPECT_EQ(aggregator.Calls(), expected);
}

}  // namespace
}  // namespace Oxlet
