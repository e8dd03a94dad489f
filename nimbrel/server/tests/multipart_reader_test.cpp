/*
 * Drives the multipart reader over bodies held in memory and checks the parts it yields, how many
 * bytes it takes from its source and how it fails. LoadBody turns a fixture into wire form,
 * ChunkedSource serves it in bounded receives and throws once it has run dry, and ReadAll gathers
 * the parts for comparison. A reader first gets Start with the boundary, the bytes that came with
 * the request header and the body length, then NextPart and ReadPartData in turn, and last Dispose
 * for whatever is left. The two parsing functions are tested at the end without a source.
 */
#include "server/multipart_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/socket.h"

namespace Oxlet {
namespace {

// The fixtures are stored with LF line ends; bodies travel with CR LF.
std::string LoadBody(const std::string& name) {
  std::ifstream file(std::string(TEST_SOURCE_DIR) + "/fixtures/multipart/" + name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A fixture that cannot be opened reads as empty text, so a wrong path fails here under its
  // name. For the same reason even the fixture without parts must hold some bytes.
  EXPECT_FALSE(text.empty()) << name;
  std::string body;
  for (char c : text) {
    // A CR goes before each LF without looking at what precedes it, so a fixture checked out with
    // CR LF would arrive as CR CR LF.
    if (c == '\n') body += '\r';
    body += c;
  }
  return body;
}

// Hands out the body in receives of at most chunk bytes.
class ChunkedSource : public BodySource {
 public:
  ChunkedSource(std::string body, size_t chunk) : body_(std::move(body)), chunk_(chunk) {}
  int ReceiveBody(char* destination, int capacity) override {
    // Running dry is an exception and not a count of 0, so a reader that asks for a byte beyond
    // the body fails the test instead of ending quietly.
    if (at_ >= body_.size()) throw socket_exception("Connection closed");
    // The smallest of the three wins: with chunk 7, a capacity of 4096 and 10 bytes left, the
    // receives bring 7 and then 3.
    size_t count = std::min({static_cast<size_t>(capacity), chunk_, body_.size() - at_});
    std::memcpy(destination, body_.data() + at_, count);
    at_ += count;
    ++receives_;
    return static_cast<int>(count);
  }
  size_t Position() const { return at_; }

 private:
  std::string body_;
  size_t chunk_;
  size_t at_ = 0;
  int receives_ = 0;
};

struct Part {
  std::string name;
  std::string fileName;
  std::string content;
  bool complete = true;  // the content ended at its delimiter
  // The comparison covers all four fields, so a part that was cut off never equals a whole one
  // with the same content.
  bool operator==(const Part&) const = default;
};

// GoogleTest finds this operator through the namespace of Part and prints readable parts when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Part& part) {
  return out << "{" << part.name << "|" << part.fileName << "|" << part.content << "|" << part.complete << "}";
}

// Walks the body as the upload processor does: NextPart, ReadPartData
// until 0, NextPart again.
std::vector<Part> ReadAll(MultipartReader& reader, int capacity) {
  std::vector<Part> parts;
  std::vector<char> block(static_cast<size_t>(capacity));
  for (std::string name = reader.NextPart(); !name.empty(); name = reader.NextPart()) {
    Part part{name, reader.GetPartFileName(), ""};
    for (int count; (count = reader.ReadPartData(block.data(), capacity)) > 0;) part.content.append(block.data(), count);
    // Asked after ReadPartData has answered 0 and before NextPart moves on, while the answer still
    // belongs to this part.
    part.complete = reader.IsPartComplete();
    parts.push_back(part);
  }
  return parts;
}

// Each fixture runs in 27 combinations, so its delimiters are cut at many different places and the
// parts must still come out the same. The boundary text inside "line two" is content because no
// line end stands before its hyphens.
TEST(MultipartReader, FixturesInEveryReceiveSplit) {
  struct Case {
    const char* fixture;
    const char* boundary;
    std::vector<Part> parts;
  } cases[] = {
      {"two_parts.txt",
       "XyZ",
       {{"comment", "", "hello there"}, {"uploadfile", "report.pdf", "line one\r\nline two --XyZ- not yet"}}},
      {"dash_boundary.txt", "a-b-", {{"first", "", "--a-b"}, {"second", "x.bin", "zz"}}},
      // The body ends inside the part: its last bytes might have begun a
      // delimiter, and the part is not whole.
      {"no_closing.txt", "B", {{"uploadfile", "data.txt", "the content ends", false}}},
      // One hyphen after a delimiter does not close the body.
      {"one_hyphen.txt", "Q", {{"a", "", "1"}, {"b", "", "2"}}},
      {"empty_body.txt", "B", {}},
  };
  for (const Case& c : cases) {
    std::string body = LoadBody(c.fixture);
    // inHeader: body bytes that came with the request header; chunk: the
    // largest receive; capacity: the reader's block.
    for (size_t inHeader : {size_t{0}, size_t{3}, body.size()}) {
      for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}}) {
        for (int capacity : {1, 5, 10240}) {
          // The CR LF in front lets the first delimiter follow a line end like the later ones. It
          // counts as received but not in the body length given to Start.
          std::string received = "\r\n" + body.substr(0, inHeader);
          // When the whole body came with the header this source is empty, and a single receive
          // would throw.
          ChunkedSource source(body.substr(inHeader), chunk);
          MultipartReader reader(source);
          reader.Start(c.boundary, received.data(), received.size(), body.size());
          EXPECT_EQ(ReadAll(reader, capacity), c.parts)
              << c.fixture << " inHeader " << inHeader << " chunk " << chunk << " capacity " << capacity;
          // The rest drains without asking for a byte past the body (the
          // source would throw).
          reader.Dispose();
          EXPECT_EQ(reader.GetReceived(), reader.GetTotal());
        }
      }
    }
  }
}

TEST(MultipartReader, DisposeDrainsExactlyTheRestOfTheBody) {
  std::string body = LoadBody("two_parts.txt") + "GET /next HTTP/1.1\r\n\r\n";
  size_t length = LoadBody("two_parts.txt").size();
  // Receives of up to 9 bytes could run into the following request, so the reader has to ask for
  // no more than the body still lacks.
  ChunkedSource source(body, 9);
  MultipartReader reader(source);
  reader.Start("XyZ", "\r\n", 2, length);
  EXPECT_EQ(reader.NextPart(), "comment");
  EXPECT_GT(reader.Dispose(), 0u);
  EXPECT_EQ(source.Position(), length);  // the next request stays unread
  // The 2 are the CR LF handed to Start, which the reader counts along with the body.
  EXPECT_EQ(reader.GetReceived(), length + 2);
  EXPECT_EQ(reader.NextPart(), "");
  EXPECT_EQ(reader.Dispose(), 0u);
}

TEST(MultipartReader, WithoutBoundaryOnlyDrains) {
  ChunkedSource source("0123456789", 4);
  MultipartReader reader(source);
  // Of the 12 body bytes "ab" is already there, which leaves 10 to drain.
  reader.Start("", "\r\nab", 4, 12);
  EXPECT_EQ(reader.NextPart(), "");
  EXPECT_EQ(reader.Dispose(), 10u);
}

TEST(MultipartReader, RefusesAnOverlongPartHeader) {
  // The header is well formed and ends properly, so its size alone is the reason for the refusal.
  std::string body = "--B\r\nContent-Disposition: form-data; name=\"" + std::string(20000, 'n') + "\"\r\n\r\nx\r\n--B--";
  ChunkedSource source(body, 4096);
  MultipartReader reader(source);
  reader.Start("B", "\r\n", 2, body.size());
  EXPECT_THROW(reader.NextPart(), std::runtime_error);
}

TEST(MultipartReader, ClosedConnectionWhileExpectingTheBodyThrows) {
  std::string body = LoadBody("two_parts.txt");
  ChunkedSource source(body.substr(0, 62), 4096);  // the client stops in the first part
  MultipartReader reader(source);
  // Start is told the full length, so the missing bytes are a broken connection. In the fixture
  // without a closing delimiter the declared length itself ends, and the part is merely
  // incomplete.
  reader.Start("XyZ", "\r\n", 2, body.size());
  EXPECT_EQ(reader.NextPart(), "comment");
  char block[64];
  EXPECT_THROW(
      {
        while (reader.ReadPartData(block, sizeof(block)) > 0) {
        }
        reader.NextPart();
      },
      socket_exception);
}

// The parameter name is matched in its exact case, and a semicolon ends the value even between
// quotes. That is why "a b;c" keeps its opening quote: the closing one was cut away with the rest.
TEST(ParseBoundaryParameter, UpToSemicolonWithQuotesStripped) {
  struct Case {
    const char* contentType;
    const char* boundary;
  } cases[] = {
      {"multipart/form-data; boundary=XYZ; charset=x", "XYZ"},
      {"multipart/form-data; boundary=\"a b;c\"", "\"a b"},
      {"multipart/form-data; boundary=\"quoted\"", "quoted"},
      {"multipart/form-data; boundary=----WebKit-", "----WebKit-"},
      {"multipart/form-data", ""},
      {"multipart/form-data; Boundary=X", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBoundaryParameter(c.contentType), c.boundary) << c.contentType;
}

// Names come out in upper case and the first of two equal names wins, so Name=a;NAME=b gives a. A
// semicolon between quotes belongs to the value here, and a parameter without an equals sign also
// loses those after it.
TEST(ParsePartHeader, FirstDispositionLineWithItsParameters) {
  struct Case {
    const char* block;
    const char* parameters;
  } cases[] = {
      {"\r\nContent-Disposition: form-data; name=\"a\"; filename=\"b c.txt\"", "[FILENAME=b c.txt][NAME=a]"},
      {"\r\ncontent-DISPOSITION:form-data;Name=a;NAME=b", "[NAME=a]"},
      {"\r\nContent-Type: text/plain\r\nContent-Disposition: form-data; name=\"x\"\r\n"
       "Content-Disposition: form-data; name=\"y\"",
       "[NAME=x]"},
      {"\r\nContent-Disposition: form-data; name=\"semi;colon\"; filename=\"\"", "[FILENAME=][NAME=semi;colon]"},
      {"\r\nContent-Disposition: form-data; name=; filename=f", "[FILENAME=f][NAME=]"},
      {"\r\nContent-Disposition: form-data; name \"x\"; filename=f", ""},
      {"\r\nContent-Disposition: form-data", ""},
      {"\r\nContent-Type: text/plain", ""},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> parameters;
    ParsePartHeader(c.block, parameters);
    std::string text;
    // The map is sorted by name, so FILENAME stands before NAME whatever their order in the
    // header.
    for (const auto& [name, value] : parameters) text += "[" + name + "=" + value + "]";
    EXPECT_EQ(text, c.parameters) << c.block;
  }
}

}  // namespace
}  // namespace Oxlet
