/*
 * Checks the header scanning functions with tables of small inputs: finding the end of a header or
 * line in a partly received buffer, then splitting one line into name and value.
 */
#include "foundation/header_scan.h"

#include <gtest/gtest.h>

namespace Oxlet {
namespace {

// The search starts three bytes before the newest ones. In the split case 9 bytes are held and 1
// is new, so it starts at 8 - 3 = 5 and finds the terminator there.
TEST(HeaderScan, FindHeaderEndLooksBackThreeBytesIntoEarlierData) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t received;
    int index;
  } cases[] = {
      {"all new", "GET / HTTP/1.1\r\n\r\n", 18, 14},
      {"terminator split over reads", "GET /\r\n\r\n", 1, 5},
      {"three old bytes looked at", "abc\r\n\r\n", 1, 3},
      {"older terminator ignored", "x\r\n\r\nyyyyy", 4, -1},
      {"none", "GET / HTTP/1.1\r\n", 16, -1},
      {"count beyond length", "\r\n\r\n", 5, -1},
      {"empty", "", 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindHeaderEnd(c.bytes.data(), c.bytes.size(), c.received), c.index) << c.name;
  }
}

// Only the tail is searched, yet the index counts from the start of the data: 8 bytes with count 4
// search from 4 and answer 6.
TEST(HeaderScan, FindLineEndSearchesTheLastCountBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t count;
    int index;
  } cases[] = {
      {"whole", "ab\r\ncd\r\n", 8, 2},
      {"tail only", "ab\r\ncd\r\n", 4, 6},
      {"pair across the boundary", "ab\r\ncd", 2, -1},
      {"cr at the end", "abc\r", 4, -1},
      {"count beyond length", "\r\n", 3, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLineEnd(c.bytes.data(), c.bytes.size(), c.count), c.index) << c.name;
  EXPECT_EQ(FindLineEndInBuffer(ByteBuffer{}), -1);
  EXPECT_EQ(FindLineEndInBuffer(ByteBuffer{'x', '\r', '\n'}), 1);
}

// The first separator splits the line, so "a=b" stays whole as a value. Names come back trimmed
// and in upper case.
TEST(HeaderScan, NameAndValueOfAHeaderLine) {
  struct Case {
    const char* line;
    char separator;
    const char *name, *value;
  } cases[] = {
      {"Content-Length: 42\r\n", ':', "CONTENT-LENGTH", "42"},
      {" host :\tlocalhost:8080 ", ':', "HOST", "localhost:8080"},
      {"key=a=b", '=', "KEY", "a=b"},
      {"no separator", ':', "", ""},
      {":", ':', "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetHeaderName(c.line, c.separator), c.name) << c.line;
    EXPECT_EQ(GetHeaderValue(c.line, c.separator), c.value) << c.line;
  }
}

}  // namespace
}  // namespace Oxlet
