#include "server/request_parsing.h"

#include "foundation/header_scan.h"
#include "foundation/http_text.h"
#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

// Whether a comma-separated header value lists the token (any case).
bool HasToken(std::string_view value, std::string_view token) {
  for (const std::string& piece : SplitString(value, ",")) {
    std::string word(TrimBlanks(piece));
    MakeLower(word);
    if (word == token) return true;
  }
  return false;
}

}  // namespace

void ParseRequestHead(std::string_view headerText, HttpRequestHead& head) {
  size_t lineEnd = headerText.find('\n');
  std::string_view requestLine = headerText.substr(0, lineEnd);
  size_t at = 0;
  head.methodText = NextWord(requestLine, at);
  head.target = NextWord(requestLine, at);
  head.version = NextWord(requestLine, at);
  head.method = head.methodText == "GET" ? HttpGet : head.methodText == "POST" ? HttpPost : HttpOtherMethod;

  if (lineEnd != std::string_view::npos) {
    std::string_view rest = headerText.substr(lineEnd + 1);
    rest = rest.substr(SkipWhitespace(rest, 0));
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      head.headers.emplace(GetHeaderName(line, ':'), GetHeaderValue(line, ':'));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  ParseRequestTarget(head.target, head.path, head.query);
}

void ParseRequestTarget(std::string_view target, std::string& path, ParameterMap& query) {
  size_t question = target.find('?');
  std::string_view rawPath = target.substr(0, question);
  path = rawPath.empty() ? std::string() : UrlDecode(rawPath.substr(1), true);
  if (question != std::string_view::npos) ParseParameters(target.substr(question + 1), query);
}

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
  if (HasToken(value, "close")) return false;
  if (head.version == "HTTP/1.0") return HasToken(value, "keep-alive");
  return true;
}

bool LeavesBodyUnread(const HttpRequestHead& head) {
  if (head.headers.count("TRANSFER-ENCODING") != 0) return true;
  if (head.method == HttpPost) return false;
  auto length = head.headers.find("CONTENT-LENGTH");
  return length != head.headers.end() && ParseNumber(length->second) != 0;
}

bool ReadContentLength(const HttpRequestHead& head, uint64_t& length) {
  length = 0;
  auto found = head.headers.find("CONTENT-LENGTH");
  if (found == head.headers.end()) return true;
  std::string_view value = TrimBlanks(found->second);
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return true;
  bool overflow = false;
  length = ParseNumber(value, &overflow);
  return !overflow;
}

bool IsMultipartContentType(const HttpRequestHead& head) {
  auto found = head.headers.find("CONTENT-TYPE");
  return found != head.headers.end() && found->second.find("multipart") != std::string::npos;
}

}  // namespace Oxlet
