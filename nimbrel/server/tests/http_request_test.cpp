/*
 * Drives HttpRequest over real loopback sockets and compares the exact bytes that reach the client
 * end, along with progress counts, trace lines and credential checks. Most response tests go
 * through Wire, which runs a callback on a request at the server end, closes that end and then
 * reads the client end until it sees the close. The fixture's aggregator is shared by the requests
 * of one test and starts from zero in the next.
 */
#include "server/http_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/trace.h"
#include "loopback.h"

namespace Oxlet {
namespace {

using Testing::ReadUntilClosed;
using Testing::SocketPair;

// Sums every progress step by direction.
class CountingAggregator : public NullTransferStatusAggregator {
 public:
  // The lock guards the sums against concurrent Progress calls only; the tests read the fields
  // without it, once the response has ended. A direction other than TransferUpload is added to
  // download.
  void Progress(ConnectionKey, int direction, uint32_t bytes) override {
    std::lock_guard<std::mutex> guard(mutex_);
    (direction == TransferUpload ? upload : download) += bytes;
    if (direction == TransferDownload) ++sends;
  }
  void RemoveConnection(ConnectionKey) override { ++removed; }
  uint64_t download = 0;
  uint64_t upload = 0;
  int sends = 0;  // download steps: one per socket send
  int removed = 0;

 private:
  std::mutex mutex_;
};

class HttpRequestTest : public ::testing::Test {
 protected:
  // Runs the response on the server end and answers the bytes the client
  // received before the server end closed.
  std::string Wire(const std::function<void(HttpRequest&)>& respond, const char* methodText = "GET") {
    // The client end is not read until respond has returned, so the response has to fit into what
    // the sockets buffer.
    SocketPair pair;
    {
      // The request has a scope of its own so that its destructor runs before the server end
      // closes and before a test looks at the aggregator.
      HttpRequest request(pair.server, &aggregator_);
      request.MutableHead().methodText = methodText;
      respond(request);
    }
    // ReadUntilClosed ends at the peer's close; with the server end left open it could wait out
    // its quiet time of 5000 ms for each case.
    pair.server.Close();
    return ReadUntilClosed(pair.client);
  }

  Testing::SocketLibrary library_;
  CountingAggregator aggregator_;
};

TEST_F(HttpRequestTest, ResponseFraming) {
  struct Case {
    const char* what;
    std::function<void(HttpRequest&)> respond;
    const char* methodText;
    std::string wire;
  } cases[] = {
      {"header only",
       [](HttpRequest& r) {
         r.BeginResponse(404, "Not found");
         r.SendHeader("Content-Type", "text/plain");
         r.EndResponse();
         // A second EndResponse must add no bytes: the expected text holds one close line and one
         // empty line.
         r.EndResponse();
       },
       "GET", "HTTP/1.1 404 Not found\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n"},
      {"kept alive",
       [](HttpRequest& r) {
         // Keeping the connection alive shows on the wire only as the missing Connection:close
         // line.
         r.SetKeepAlive();
         r.BeginResponse(200, "OK");
         r.SendHeader("Content-Length", "2");
         r.WriteText("ok");
         r.EndResponse();
       },
       "GET", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
      {"client asked to close",
       [](HttpRequest& r) {
         // The refusal wins although SetKeepAlive is called after it, so the close line is still
         // sent.
         r.PermitKeepAlive(false);
         r.SetKeepAlive();
         r.BeginResponse(200, "OK");
         r.EndResponse();
       },
       "GET", "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\n"},
      {"body writes end the header block once",
       [](HttpRequest& r) {
         r.BeginResponse(200, "OK");
         r.Write("ab", 2);
         r.WriteText("cd");
         r.EndResponse();
         r.EndResponse();
       },
       "GET", "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nabcd"},
      {"HEAD gets the headers only",
       [](HttpRequest& r) {
         r.BeginResponse(200, "OK");
         // The length is the one a GET would get; for HEAD the header goes out unchanged and the
         // four body bytes are dropped.
         r.SendHeader("Content-Length", "4");
         r.WriteText("body");
         r.EndResponse();
       },
       "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection:close\r\n\r\n"},
      {"line breaks never reach the header block",
       [](HttpRequest& r) {
         r.BeginResponse(301, "Moved Permanently");
         // CR and LF are removed, not replaced, so the would-be second header becomes part of the
         // Location value: /aSet-Cookie: x=1.
         r.SendHeader("Location", "/a\r\nSet-Cookie: x=1");
         r.EndResponse();
       },
       "GET", "HTTP/1.1 301 Moved Permanently\r\nLocation: /aSet-Cookie: x=1\r\nConnection:close\r\n\r\n"},
      {"output with its own header lines",
       [](HttpRequest& r) {
         r.BeginResponse(200, "OK");
         // From here on the request adds neither the close line nor the empty line; the text
         // written next has to bring its own.
         r.SetHeaderEnded();
         r.WriteText("X-Own: 1\r\n\r\nraw");
         r.EndResponse();
       },
       "GET", "HTTP/1.1 200 OK\r\nX-Own: 1\r\n\r\nraw"},
      {"a long reason is cut but keeps its line end",
       [](HttpRequest& r) {
         // The status line is held to 127 characters including CR LF. "HTTP/1.1 500 " takes 13 of
         // the other 125, which leaves room for 112 of the 300 letters.
         r.BeginResponse(500, std::string(300, 'r').c_str());
         r.EndResponse();
       },
       "GET", "HTTP/1.1 500 " + std::string(125 - 13, 'r') + "\r\nConnection:close\r\n\r\n"},  // 127 with CR LF
      {"buffered pieces around a plain write keep their order",
       [](HttpRequest& r) {
         r.BeginResponse(200, "OK");
         r.WriteBuffered("a", 1);
         r.WriteBuffered("b", 1);
         // The plain write must not overtake the pending a and b, and EndResponse has to send the
         // d that is still buffered.
         r.WriteText("c");
         r.WriteBuffered("d", 1);
         r.EndResponse();
       },
       "GET", "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\nabcd"},
      {"buffered HEAD answer",
       [](HttpRequest& r) {
         r.BeginResponse(200, "OK");
         r.SendHeader("Content-Type", "text/html");
         r.WriteBuffered("<html>", 6);
         r.EndResponse();
       },
       "HEAD", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection:close\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Wire(c.respond, c.methodText), c.wire) << c.what;
}

TEST_F(HttpRequestTest, BufferedPiecesGoOutWholeInBlocks) {
  // A page of many small pieces, as a long listing renders.
  std::string page;
  // The page ends just past two and a half output blocks, so header and page together fill two
  // blocks and leave a part of a third.
  for (int i = 0; page.size() < 5 * HttpRequest::kOutputBlock / 2; ++i) page += "<td>" + std::to_string(i) + "</td>";
  const std::string wire = Wire([&](HttpRequest& r) {
    r.BeginResponse(200, "OK");
    // Pieces of 13 bytes cut across the table cells, and the last one is shortened to what is left
    // of the page.
    for (size_t at = 0; at < page.size(); at += 13) {
      const size_t length = std::min<size_t>(13, page.size() - at);
      r.WriteBuffered(page.data() + at, length);
    }
    r.EndResponse();
  });
  EXPECT_EQ(wire, "HTTP/1.1 200 OK\r\nConnection:close\r\n\r\n" + page);
  // Header bytes count as download too, so the sum is the whole wire text and not just the page.
  EXPECT_EQ(aggregator_.download, wire.size());
  // Two full blocks (the header rides with the first) and the rest.
  EXPECT_EQ(aggregator_.sends, 3);
}

TEST_F(HttpRequestTest, ProgressAddsUpToTheBytesSentAndConnectionIsRemoved) {
  // That is 3145745 bytes; being odd, the size is no multiple of a power-of-two block, so a short
  // last piece is covered too.
  const std::string block(3 * 1024 * 1024 + 17, 'z');
  std::string wire = Wire([&](HttpRequest& r) {
    r.BeginResponse(200, "OK");
    r.Write(block.data(), block.size());
    r.EndResponse();
  });
  EXPECT_EQ(wire.size(), std::string("HTTP/1.1 200 OK\r\nConnection:close\r\n\r\n").size() + block.size());
  EXPECT_EQ(aggregator_.download, wire.size());
  EXPECT_EQ(aggregator_.removed, 1);
}

TEST_F(HttpRequestTest, BeginResponseDrainsAnAnnouncedBodyFirst) {
  SocketPair pair;
  const std::string body = "--B\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n" + std::string(50000, 'q') + "\r\n--B--\r\n";
  // The client sends the body from byte 100 on; the first 100 bytes are handed to the request
  // below, as if they had arrived together with the header.
  Testing::SendText(pair.client, body.substr(100));
  {
    HttpRequest request(pair.server, &aggregator_);
    // The CR LF in front lets the first boundary follow a line end, as the later one does. These
    // two bytes are not part of the body size passed below.
    ByteBuffer received{'\r', '\n'};
    received.insert(received.end(), body.begin(), body.begin() + 100);
    request.MutableHead().method = HttpPost;
    request.SetMultipartBoundary("B", received, body.size());
    ASSERT_TRUE(request.IsMultipart());
    // Closing a socket that still has unread input can reset the connection and cost the client
    // its answer, so the announced body has to be read even for a 401.
    request.BeginResponse(401, "Unauthorized");
    request.EndResponse();
  }
  // Only bytes taken from the socket count as upload, hence the 100 less. Reaching the full sum
  // shows that the body was read to its end.
  EXPECT_EQ(aggregator_.upload, body.size() - 100);
  pair.server.Close();
  EXPECT_EQ(ReadUntilClosed(pair.client), "HTTP/1.1 401 Unauthorized\r\nConnection:close\r\n\r\n");
}

TEST_F(HttpRequestTest, LogLineCarriesAddressLoginAndPath) {
  SocketPair pair;
  HttpRequest request(pair.server, nullptr);
  request.MutableHead().path = "docs/a.txt";
  Testing::TraceCapture capture;
  request.Log(TraceShare, "hello %d", 5);
  // The header map is filled directly, under the upper-case name where ParseAuthorization finds
  // it.
  request.MutableHead().headers["AUTHORIZATION"] = "Basic a2ltOnNlY3JldA==";
  request.ParseAuthorization();
  request.Log(TraceShare, "again");
  // The capture has opened every level; this clears just the debug bit, so the next line must not
  // arrive. The capture's destructor puts the earlier mask back.
  SetTraceLevel(0x7fffffff & ~TraceDebug);
  request.Log(TraceDebug, "hidden");
  std::vector<std::string> lines = capture.Lines();
  // Two visible Log calls give three lines because ParseAuthorization writes one itself, already
  // with the new login in its prefix.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[127.0.0.1] hello 5: docs/a.txt");
  EXPECT_EQ(lines[1], "[127.0.0.1:kim] Authentication Info Parsed.: docs/a.txt");
  EXPECT_EQ(lines[2], "[127.0.0.1:kim] again: docs/a.txt");
  EXPECT_EQ(request.GetPeerAddress(), "127.0.0.1");
  EXPECT_EQ(request.GetLocalAddress(), "127.0.0.1");
}

TEST_F(HttpRequestTest, CredentialsMatchOnlyBasicByteForByte) {
  SocketPair pair;
  struct Case {
    const char* authorization;  // nullptr: no header
    bool hasCredentials;
    const char* loginId;
    bool matchesKim;
  } cases[] = {
      {nullptr, false, "", false},
      {"Basic a2ltOnNlY3JldA==", true, "kim", true},   // kim:secret
      {"Basic a2ltOlNlY3JldA==", true, "kim", false},  // kim:Secret
      {"Basic S2ltOnNlY3JldA==", true, "Kim", false},  // Kim:secret
      {"Basic garbage", true, "", false},
      {"Digest username=\"kim\"", true, "", false},
  };
  for (const Case& c : cases) {
    // Each row gets a new request on the same socket, so no login carries over from the row
    // before.
    HttpRequest request(pair.server, nullptr);
    if (c.authorization != nullptr) request.MutableHead().headers["AUTHORIZATION"] = c.authorization;
    request.ParseAuthorization();
    const char* label = c.authorization ? c.authorization : "(none)";
    // HasCredentials tells only that a header was present: the garbage and Digest rows answer
    // true, yet have an empty login and match nobody.
    EXPECT_EQ(request.HasCredentials(), c.hasCredentials) << label;
    EXPECT_EQ(request.GetLoginId(), c.loginId) << label;
    EXPECT_EQ(request.CheckCredentials("kim", "secret"), c.matchesKim) << label;
  }
}

}  // namespace
}  // namespace Oxlet
