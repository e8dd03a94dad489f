/*
 * Table-driven checks of how raw HTTP request text becomes a method, target, decoded path, query
 * and headers, and of the decisions then taken from them. Tests feed literal requests to
 * ParseRequestHead, or call another parser directly, and compare query and form maps as one string
 * built by Join. Two rules run through the tables: the first of two equal names wins, and much
 * malformed input gives empty or zero values instead of a failure.
 */
#include "server/request_parsing.h"

#include <gtest/gtest.h>

namespace Oxlet {
namespace {

// Puts the whole map into one string, so an extra or lost entry fails the comparison too. The
// first = in a bracket ends the name: [k==?] is k with the value =?.
std::string Join(const ParameterMap& map) {
  std::string text;
  for (const auto& [name, value] : map) text += "[" + name + "=" + value + "]";
  return text;
}

TEST(ParseRequestHead, RequestLineHeadersPathAndQuery) {
  HttpRequestHead head;
  ParseRequestHead(
      "GET /a%20b/c+d?x=1+2&y=%41&x=3&&z HTTP/1.1\r\n"
      "X-Test:  a:b  \r\n"
      "x-test: c\r\n"
      "Host: 127.0.0.1\r\n"
      "NoColon\r\n"
      "Range:bytes=0-1",
      head);
  EXPECT_EQ(head.method, HttpGet);
  EXPECT_EQ(head.methodText, "GET");
  EXPECT_EQ(head.target, "/a%20b/c+d?x=1+2&y=%41&x=3&&z");
  EXPECT_EQ(head.version, "HTTP/1.1");
  // A plus sign stays as it is in the path but means a space in the query.
  EXPECT_EQ(head.path, "a b/c+d");
  // x keeps its first value, the empty piece between the two ampersands adds nothing, and z
  // without = gets an empty value.
  EXPECT_EQ(Join(head.query), "[x=1 2][y=A][z=]");
  // The spaces around the value are trimmed, its own colon stays, and the later x-test line does
  // not replace it.
  EXPECT_EQ(head.headers["X-TEST"], "a:b");
  EXPECT_EQ(head.headers["HOST"], "127.0.0.1");
  EXPECT_EQ(head.headers["RANGE"], "bytes=0-1");
  // A line without ":" is kept under the empty name.
  EXPECT_EQ(head.headers.count(""), 1u);
}

// Methods match by exact case, so get is not HttpGet. Words missing from the request line leave
// their fields empty, and a following header is not taken for the version.
TEST(ParseRequestHead, MethodWordsAndShortRequestLines) {
  struct Case {
    const char* header;
    int method;
    const char* target;
    const char* version;
  } cases[] = {
      {"POST / HTTP/1.1", HttpPost, "/", "HTTP/1.1"},
      {"get / HTTP/1.1", HttpOtherMethod, "/", "HTTP/1.1"},
      {"HEAD /x HTTP/1.0", HttpOtherMethod, "/x", "HTTP/1.0"},
      {"GET /\r\nHost: h", HttpGet, "/", ""},
      {"GET", HttpGet, "", ""},
      {"", HttpOtherMethod, "", ""},
  };
  for (const Case& c : cases) {
    HttpRequestHead head;
    ParseRequestHead(c.header, head);
    EXPECT_EQ(head.method, c.method) << c.header;
    EXPECT_EQ(head.target, c.target) << c.header;
    EXPECT_EQ(head.version, c.version) << c.header;
    // The expected path is the target less its first character. The check for an empty target
    // keeps c.target + 1 from pointing past the terminator.
    EXPECT_EQ(head.path, c.target[0] ? std::string(c.target + 1) : "") << c.header;
  }
}

// textEnd is where the last header's line break starts, bodyStart the first byte after the empty
// line. In crlf the request line fills bytes 0 to 15 and Host: h bytes 16 to 22, so the text ends
// at 23 and four line-end bytes put the body at 27.
TEST(FindHeaderBlockEnd, TheFirstEmptyLineOfCrLfOrBareLfLineEnds) {
  const std::string crlf = "GET / HTTP/1.1\r\nHost: h\r\n\r\nbody";
  struct Case {
    std::string data;
    size_t from;
    bool found;
    size_t textEnd;
    size_t bodyStart;
  } cases[] = {
      {crlf, 0, true, 23, 27},
      {"GET / HTTP/1.1\nHost: h\n\nbody", 0, true, 22, 24},
      {"GET / HTTP/1.1\r\nHost: h\n\r\n", 0, true, 23, 26},
      {"GET / HTTP/1.1\nHost: h\r\n\n", 0, true, 22, 25},
      // A terminator split across receives: the search starts two bytes
      // before the new ones.
      {crlf, 22, true, 23, 27},
      {"GET / HTTP/1.1\r\nHost: h\r\n", 0, false, 0, 0},
      {"GET / HTTP/1.1\r\nHost: h\r\n\r", 0, false, 0, 0},
      {"GET / HTTP/1.1\r\nHost: h\r\r\n", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    size_t textEnd = 0;
    size_t bodyStart = 0;
    EXPECT_EQ(FindHeaderBlockEnd(c.data, c.from, textEnd, bodyStart), c.found) << c.data;
    // The offsets in the not-found rows are fillers, so they are not compared.
    if (!c.found) continue;
    EXPECT_EQ(textEnd, c.textEnd) << c.data;
    EXPECT_EQ(bodyStart, c.bodyStart) << c.data;
  }
  // With no line end yet, the target itself is too long (414). Once the request line is complete,
  // the header fields are (431).
  EXPECT_EQ(OverlongHeaderStatus("GET /aaaa"), 414);
  EXPECT_EQ(OverlongHeaderStatus("GET / HTTP/1.1\r\nX: aaaa"), 431);
}

// Scheme, host and port are dropped, and the scheme may be in upper case. A query can follow the
// host without a slash, which leaves the path empty.
TEST(ParseRequestHead, AnAbsoluteTargetIsReadAsItsPathAndQuery) {
  struct Case {
    const char* target;
    const char* path;
    const char* query;
  } cases[] = {
      {"http://host:8080/docs/a.txt?x=1", "docs/a.txt", "[x=1]"},
      {"HTTPS://host/docs/", "docs/", ""},
      {"http://host", "", ""},
      {"http://host?identify", "", "[identify=]"},
      {"/plain?x=2", "plain", "[x=2]"},
  };
  for (const Case& c : cases) {
    HttpRequestHead head;
    ParseRequestHead(std::string("GET ") + c.target + " HTTP/1.1", head);
    EXPECT_EQ(head.path, c.path) << c.target;
    EXPECT_EQ(Join(head.query), c.query) << c.target;
  }
}

// The first character is dropped whatever it is, so x/y gives /y. Raw spaces are trimmed before
// decoding: the value of the name row becomes "v 1", while the encoded spaces around the name
// survive. A byte that is not valid UTF-8, such as %FF, turns into a question mark.
TEST(ParseRequestTarget, PathAndQueryPieces) {
  struct Case {
    const char* target;
    const char* path;
    const char* query;
  } cases[] = {
      {"/?identify", "", "[identify=]"},
      {"/", "", ""},
      {"", "", ""},
      {"x/y", "/y", ""},
      {"/docs/%ED%95%9C.txt", "docs/\xED\x95\x9C.txt", ""},
      {"/bad%FF", "bad?", ""},
      {"/?a=b=c&a=d", "", "[a=b=c]"},
      {"/?%20name%20= v+1 &k=%3D?", "", "[ name =v 1][k==?]"},
      {"/?q=1?r=2", "", "[q=1?r=2]"},
  };
  for (const Case& c : cases) {
    std::string path;
    ParameterMap query;
    ParseRequestTarget(c.target, path, query);
    EXPECT_EQ(path, c.path) << c.target;
    EXPECT_EQ(Join(query), c.query) << c.target;
  }
}

// A plus becomes a space but a decoded %2B stays a plus, so the two must not be mixed up: %2B+
// gives a plus and then a space. Empty pieces are skipped, yet =v is kept under the empty name.
TEST(ParseParameters, UrlEncodedBodies) {
  struct Case {
    const char* body;
    const char* form;
  } cases[] = {
      {"a=1&b=&c", "[a=1][b=][c=]"},
      {"a=%2B+", "[a=+ ]"},
      {"selectedFiles=docs%2F%0D%0Amusic%2F", "[selectedFiles=docs/\r\nmusic/]"},
      {"&&", ""},
      {"=v", "[=v]"},
  };
  for (const Case& c : cases) {
    ParameterMap form;
    ParseParameters(c.body, form);
    EXPECT_EQ(Join(form), c.form) << c.body;
  }
}

// HTTP/1.1 keeps the connection unless Connection lists close, which also beats keep-alive in the
// same list; HTTP/1.0 needs keep-alive spelled out. A body counts as unread when GET or PUT
// announces a length above zero, or when a POST is chunked.
TEST(RequestHeaderRules, KeepAliveUnreadBodiesAndContentLength) {
  struct Case {
    const char* header;
    bool keepAlive;
    bool unreadBody;
  } cases[] = {
      {"GET / HTTP/1.1", true, false},
      {"GET / HTTP/1.1\r\nConnection: close", false, false},
      {"GET / HTTP/1.1\r\nConnection: Keep-Alive, Close", false, false},
      {"GET / HTTP/1.0", false, false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive", true, false},
      {"GET / HTTP/1.1\r\nContent-Length: 5", true, true},
      {"GET / HTTP/1.1\r\nContent-Length: 0", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: 5", true, true},
      {"POST / HTTP/1.1\r\nContent-Length: 5", true, false},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked", true, true},
  };
  for (const Case& c : cases) {
    HttpRequestHead head;
    ParseRequestHead(c.header, head);
    EXPECT_EQ(ClientAllowsKeepAlive(head), c.keepAlive) << c.header;
    EXPECT_EQ(LeavesBodyUnread(head), c.unreadBody) << c.header;
  }

  // A missing, negative or partly numeric length succeeds as 0, so 12abc is not cut down to 12. A
  // number too big for uint64_t is the failing case.
  struct LengthCase {
    const char* header;
    bool fits;
    uint64_t length;
  } lengths[] = {
      {"POST / HTTP/1.1", true, 0},
      {"POST / HTTP/1.1\r\nContent-Length: 42", true, 42},
      {"POST / HTTP/1.1\r\nContent-Length: -5", true, 0},
      {"POST / HTTP/1.1\r\nContent-Length: 12abc", true, 0},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999", false, 0},
  };
  for (const LengthCase& c : lengths) {
    HttpRequestHead head;
    ParseRequestHead(c.header, head);
    // Starts away from zero, so the rows expecting 0 prove that the call stored it.
    uint64_t length = 7;
    EXPECT_EQ(ReadContentLength(head, length), c.fits) << c.header;
    if (c.fits) EXPECT_EQ(length, c.length) << c.header;
  }
}

}  // namespace
}  // namespace Oxlet
