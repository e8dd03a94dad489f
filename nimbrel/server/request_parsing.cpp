/*
 * Turns the raw text of a request head into an HttpRequestHead and answers questions about it.
 * FindHeaderBlockEnd finds where the head stops, ParseRequestHead fills the structure leniently
 * without reporting errors, and CheckRequestHead goes over the same text strictly to choose a
 * refusal status. The check needs the parsed head as well, so parsing comes first. The remaining
 * functions read the length, the expectation and the connection headers from the head. No state is
 * kept between calls.
 */
#include "server/request_parsing.h"

#include <vector>

#include "foundation/header_scan.h"
#include "foundation/http_text.h"
#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

// Whether a comma-separated header value lists the token (any case).
bool HasToken(std::string_view value, std::string_view token) {
  // Only the value is lowered, so the token must be given in lower case. "Keep-Alive, Upgrade"
  // lists "keep-alive".
  for (const std::string& piece : SplitString(value, ",")) {
    std::string word(TrimBlanks(piece));
    MakeLower(word);
    if (word == token) return true;
  }
  return false;
}

// Signs, blanks and empty text fail, so "+5" and "-1" are no decimals here.
bool IsPlainDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The prefix must be in lower case, since only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  std::string start(text.substr(0, prefix.size()));
  MakeLower(start);
  return start == prefix;
}

// The path and query of an absolute target, "/" when it names no path; any
// other target as it stands.
std::string OriginForm(std::string_view target) {
  size_t schemeEnd = 0;
  if (StartsWithNoCase(target, "http://")) {
    schemeEnd = 7;
  } else if (StartsWithNoCase(target, "https://")) {
    schemeEnd = 8;
  } else {
    return std::string(target);
  }
  const size_t pathStart = target.find_first_of("/?", schemeEnd);
  if (pathStart == std::string_view::npos) return "/";
  if (target[pathStart] == '?') return "/" + std::string(target.substr(pathStart));
  return std::string(target.substr(pathStart));
}

// The lines of a header text without their line ends.
std::vector<std::string_view> HeaderLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // The piece after the last line feed is added too, so the list has at least one entry even for
    // empty text; CheckRequestHead takes lines.front() on that ground.
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

// Accepts CRLF and bare LF line ends. In "GET / HTTP/1.1\r\n\r\n" the first line feed is at 15,
// the CR at 16 is skipped and the LF at 17 ends the block: textEnd is 14 and bodyStart 18.
bool FindHeaderBlockEnd(std::string_view data, size_t from, size_t& textEnd, size_t& bodyStart) {
  for (size_t at = data.find('\n', from); at != std::string_view::npos; at = data.find('\n', at + 1)) {
    size_t next = at + 1;
    if (next < data.size() && data[next] == '\r') ++next;
    // The caller has to try again with more data, and with a "from" no later than this line feed,
    // or the end would be missed.
    if (next >= data.size()) return false;  // the next line is not known yet
    if (data[next] != '\n') continue;
    textEnd = at > 0 && data[at - 1] == '\r' ? at - 1 : at;
    bodyStart = next + 1;
    return true;
  }
  return false;
}

void ParseRequestHead(std::string_view headerText, HttpRequestHead& head) {
  size_t lineEnd = headerText.find('\n');
  std::string_view requestLine = headerText.substr(0, lineEnd);
  size_t at = 0;
  head.methodText = NextWord(requestLine, at);
  head.target = OriginForm(NextWord(requestLine, at));
  head.version = NextWord(requestLine, at);
  // HEAD becomes HttpOtherMethod as well; CheckRequestHead tells it apart by methodText and lets
  // it pass.
  head.method = head.methodText == "GET" ? HttpGet : head.methodText == "POST" ? HttpPost : HttpOtherMethod;

  if (lineEnd != std::string_view::npos) {
    std::string_view rest = headerText.substr(lineEnd + 1);
    rest = rest.substr(SkipWhitespace(rest, 0));
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      head.headers.emplace(GetHeaderName(line, ':'), GetHeaderValue(line, ':'));
      // Each round drops one line, and a last line without a line feed leaves nothing, which ends
      // the loop.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  ParseRequestTarget(head.target, head.path, head.query);
}

// Returns 0 for an acceptable head, otherwise the status to refuse it with.
int CheckRequestHead(std::string_view headerText, const HttpRequestHead& head) {
  constexpr int kBadRequest = 400;
  if (headerText.find('\0') != std::string_view::npos) return kBadRequest;
  // HeaderLines splits at line feeds only, so a carriage return standing alone would stay hidden
  // inside a line.
  for (size_t cr = headerText.find('\r'); cr != std::string_view::npos; cr = headerText.find('\r', cr + 1)) {
    if (cr + 1 >= headerText.size() || headerText[cr + 1] != '\n') return kBadRequest;
  }
  const std::vector<std::string_view> lines = HeaderLines(headerText);
  size_t at = 0;
  const std::string_view requestLine = lines.front();
  NextWord(requestLine, at);
  NextWord(requestLine, at);
  // The two calls above step over method and target. A third word must follow and a fourth must
  // not.
  if (NextWord(requestLine, at).empty() || !NextWord(requestLine, at).empty()) return kBadRequest;
  if (head.methodText != "GET" && head.methodText != "HEAD" && head.methodText != "POST") return 501;
  if (head.version != "HTTP/1.0" && head.version != "HTTP/1.1") return 505;

  // Counted on the raw lines, so that repeated headers are noticed.
  int hosts = 0;
  std::string_view length;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line.front() == ' ' || line.front() == '\t') return kBadRequest;  // a folded line
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return kBadRequest;
    const std::string_view name = line.substr(0, colon);
    // Also refuses a blank between name and colon, as in "Host :".
    if (name.find_first_of(" \t") != std::string_view::npos) return kBadRequest;
    const std::string upper = ToUpper(name);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (upper == "HOST") ++hosts;
    // Body lengths are taken from Content-Length alone, so any transfer encoding is turned away.
    if (upper == "TRANSFER-ENCODING") return kBadRequest;
    if (upper == "CONTENT-LENGTH") {
      // Repeated lengths pass only when written alike: "5" and "5" do, "5" and "05" do not.
      if (!IsPlainDecimal(value) || (!length.empty() && length != value)) return kBadRequest;
      length = value;
    }
  }
  // HTTP/1.1 needs exactly one Host header; HTTP/1.0 may leave it out.
  if (hosts > 1 || (hosts == 0 && head.version == "HTTP/1.1")) return kBadRequest;
  // The decoding of the path would drop what follows an encoded zero byte.
  const std::string_view rawPath = std::string_view(head.target).substr(0, head.target.find('?'));
  if (rawPath.find("%00") != std::string_view::npos || head.path.find('\0') != std::string::npos) return kBadRequest;
  return 0;
}

// Without a line feed the request line itself is still unfinished, so the target is too long;
// otherwise the headers are.
int OverlongHeaderStatus(std::string_view received) {
  return received.find('\n') == std::string_view::npos ? 414 : 431;
}

const char* RefusalReason(int status) {
  switch (status) {
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 501:
      return "Not Implemented";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Bad Request";
  }
}

bool ExpectsContinue(const HttpRequestHead& head) {
  auto expect = head.headers.find("EXPECT");
  if (expect == head.headers.end() || head.version != "HTTP/1.1") return false;
  std::string value = expect->second;
  MakeLower(value);
  return value == "100-continue";
}

void ParseRequestTarget(std::string_view target, std::string& path, ParameterMap& query) {
  size_t question = target.find('?');
  std::string_view rawPath = target.substr(0, question);
  // "/a%20b?x=1" gives the path "a b", and "/" gives the empty path that stands for the root. The
  // test for empty text is needed because substr(1) throws on an empty view.
  path = rawPath.empty() ? std::string() : UrlDecode(rawPath.substr(1), true);
  if (question != std::string_view::npos) ParseParameters(target.substr(question + 1), query);
}

// Splits each piece at its first "=": "a=1&&b" gives a with "1" and b with an empty value, and
// "x=1=2" gives x the value "1=2".
void ParseParameters(std::string_view text, ParameterMap& parameters) {
  for (const std::string& piece : SplitString(text, "&")) {
    if (piece.empty()) continue;
    size_t equals = piece.find('=');
    std::string_view name = std::string_view(piece).substr(0, equals);
    std::string_view value = equals == std::string::npos ? std::string_view() : std::string_view(piece).substr(equals + 1);
    parameters.emplace(FormDecode(TrimBlanks(name), false), FormDecode(TrimBlanks(value), false));
  }
}

bool ClientAllowsKeepAlive(const HttpRequestHead& head) {
  auto connection = head.headers.find("CONNECTION");
  std::string_view value = connection == head.headers.end() ? std::string_view() : connection->second;
  // "close" wins even when "keep-alive" is listed beside it. Without either, HTTP/1.0 closes and
  // HTTP/1.1 stays open.
  if (HasToken(value, "close")) return false;
  if (head.version == "HTTP/1.0") return HasToken(value, "keep-alive");
  return true;
}

// Body bytes left unread would be taken for the start of the next request if the connection were
// used again.
bool LeavesBodyUnread(const HttpRequestHead& head) {
  if (head.headers.count("TRANSFER-ENCODING") != 0) return true;
  if (head.method == HttpPost) return false;
  auto length = head.headers.find("CONTENT-LENGTH");
  return length != head.headers.end() && ParseNumber(length->second) != 0;
}

// False means only that the number does not fit, and the length is then not to be used. A missing
// or non-decimal header gives true with 0; CheckRequestHead refuses the non-decimal ones.
bool ReadContentLength(const HttpRequestHead& head, uint64_t& length) {
  length = 0;
  auto found = head.headers.find("CONTENT-LENGTH");
  if (found == head.headers.end()) return true;
  std::string_view value = TrimBlanks(found->second);
  if (!IsPlainDecimal(value)) return true;
  bool overflow = false;
  length = ParseNumber(value, &overflow);
  return !overflow;
}

// Any multipart type counts, not only form data.
bool IsMultipartContentType(const HttpRequestHead& head) {
  auto found = head.headers.find("CONTENT-TYPE");
  return found != head.headers.end() && found->second.find("multipart") != std::string::npos;
}

}  // namespace Oxlet
