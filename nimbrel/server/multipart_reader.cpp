/*
 * Cuts a multipart body into parts while it is still arriving. Start takes over the bytes already
 * received, NextPart moves past the next delimiter and parses the part header, and ReadPartData
 * hands out content until that part's delimiter stands at the front of the buffer, where NextPart
 * finds it again. These methods share one buffer whose front is dropped as it is consumed, and
 * received_ against total_ tells whether more may be requested. Dispose drains what is left of the
 * body and can be called at any point after Start.
 */
#include "server/multipart_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/header_scan.h"
#include "foundation/http_text.h"
#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

struct DispositionToken {
  std::string text;
  bool separator = false;  // ";" or "="
};

// Splits at ";" and "=" (tokens of their own); a double-quoted run is kept
// as it stands without its quotes; blanks around unquoted text are dropped.
std::vector<DispositionToken> TokenizeDisposition(std::string_view text) {
  std::vector<DispositionToken> tokens;
  std::string current;
  // Blanks are appended as they come but only counted once a significant character follows, so
  // inner blanks survive and trailing ones are cut by flush.
  size_t keep = 0;  // length of current up to its last significant character
  // Kept apart from the length so that a quoted empty value, as in name="", still yields a token.
  bool started = false;
  auto flush = [&] {
    if (started) tokens.push_back({current.substr(0, keep), false});
    current.clear();
    keep = 0;
    started = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ';' || c == '=') {
      flush();
      tokens.push_back({std::string(1, c), true});
    } else if (c == '"') {
      size_t close = text.find('"', i + 1);
      // An unclosed quote takes the rest of the text; setting i to the end then stops the loop.
      if (close == std::string_view::npos) close = text.size();
      current.append(text.substr(i + 1, close - i - 1));
      keep = current.size();
      started = true;
      i = close;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (started) current.push_back(c);
    } else {
      current.push_back(c);
      keep = current.size();
      started = true;
    }
  }
  flush();
  return tokens;
}

long FindIn(const ByteBuffer& buffer, std::string_view needle) {
  // An empty needle would match at once; answering -1 makes a reader without a boundary find no
  // delimiter.
  if (needle.empty() || buffer.size() < needle.size()) return -1;
  auto found = std::search(buffer.begin(), buffer.end(), needle.begin(), needle.end());
  return found == buffer.end() ? -1 : static_cast<long>(found - buffer.begin());
}

void DropFront(ByteBuffer& buffer, size_t count) {
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(std::min(count, buffer.size())));
}

}  // namespace

std::string ParseBoundaryParameter(std::string_view contentType) {
  constexpr std::string_view kKey = "boundary=";
  size_t at = contentType.find(kKey);
  if (at == std::string_view::npos) return {};
  std::string_view value = contentType.substr(at + kKey.size());
  value = value.substr(0, value.find(';'));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

void ParseDispositionParameters(std::string_view value, std::map<std::string, std::string>& parameters) {
  size_t semicolon = value.find(';');
  if (semicolon == std::string_view::npos) return;
  std::vector<DispositionToken> tokens = TokenizeDisposition(value.substr(semicolon + 1));
  size_t i = 0;
  while (i < tokens.size()) {
    const DispositionToken& name = tokens[i++];
    // The separator flag tells a real "=" or ";" from a quoted one: filename="b;c" keeps b;c as a
    // single value, and a quoted "=" cannot stand in for the sign itself.
    if (i >= tokens.size() || tokens[i].text != "=" || !tokens[i].separator) break;
    ++i;
    std::string parameter;
    // With the value missing, as in "name=;", the parameter is stored empty and the ";" is left
    // for the check below.
    if (i < tokens.size() && !tokens[i].separator) parameter = tokens[i++].text;
    parameters.emplace(ToUpper(TrimBlanks(name.text)), parameter);
    if (i >= tokens.size() || tokens[i].text != ";" || !tokens[i].separator) break;
    ++i;
  }
}

void ParsePartHeader(std::string_view headerBlock, std::map<std::string, std::string>& parameters) {
  for (const std::string& line : SplitString(headerBlock, "\n")) {
    if (GetHeaderName(line, ':') == "CONTENT-DISPOSITION") {
      ParseDispositionParameters(GetHeaderValue(line, ':'), parameters);
      return;
    }
  }
}

void MultipartReader::Start(std::string_view boundaryParameter, const char* received, size_t count,
                            uint64_t contentLength) {
  buffer_.assign(received, received + count);
  received_ = count;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  // The 2 accounts for the CR LF of the header's empty line, which is also in received: a content
  // length of 100 gives 102, and after those 2 bytes 100 remain. The sum is capped rather than
  // allowed to wrap.
  total_ = contentLength > kMax - 2 ? kMax : contentLength + 2;
  // The leading CR LF belongs to the delimiter, so it is not handed out as part content. The first
  // delimiter of a body is found too, because the buffer starts with the CR LF of the header's
  // empty line.
  delimiter_ = boundaryParameter.empty() ? std::string() : "\r\n--" + std::string(boundaryParameter);
  partHeaders_.clear();
}

std::string MultipartReader::Parameter(const char* name) const {
  auto found = partHeaders_.find(name);
  return found == partHeaders_.end() ? std::string() : found->second;
}

long MultipartReader::FindDelimiter() const { return FindIn(buffer_, delimiter_); }

// Returns true after any receive, without regard to its count. The loops that call this advance
// only because a source delivers at least one byte or throws.
bool MultipartReader::ReceiveMore(size_t maxBytes) {
  if (received_ >= total_ || maxBytes == 0) return false;
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(maxBytes, total_ - received_));
  size_t old = buffer_.size();
  buffer_.resize(old + wanted);
  int count = 0;
  try {
    count = source_.ReceiveBody(buffer_.data() + old, static_cast<int>(wanted));
  } catch (...) {
    // Removes the zero bytes added by the resize, which would otherwise be taken for body content.
    buffer_.resize(old);
    throw;
  }
  buffer_.resize(old + static_cast<size_t>(std::max(count, 0)));
  received_ += static_cast<uint64_t>(std::max(count, 0));
  return true;
}

// The current part need not have been read to its end; its remaining content is dropped during the
// search for the next delimiter.
std::string MultipartReader::NextPart() {
  partHeaders_.clear();
  partComplete_ = false;
  if (delimiter_.empty()) return {};
  long at = FindDelimiter();
  source_.TraceBody("boundary found.");
  while (at < 0 && received_ < total_) {
    // The kept tail may hold the start of a delimiter.
    if (buffer_.size() > delimiter_.size()) DropFront(buffer_, buffer_.size() - delimiter_.size());
    ReceiveMore(kReceiveBlock);
    at = FindDelimiter();
  }
  if (at < 0) return {};
  size_t afterDelimiter = static_cast<size_t>(at) + delimiter_.size();
  // Two hyphens after the delimiter close the body.
  while (buffer_.size() < afterDelimiter + 2 && ReceiveMore(kReceiveBlock)) {
  }
  // A single hyphen that is the last byte of the body also counts as the close.
  if (afterDelimiter < buffer_.size() && buffer_[afterDelimiter] == '-' &&
      (afterDelimiter + 1 == buffer_.size() || buffer_[afterDelimiter + 1] == '-')) {
    return {};
  }
  DropFront(buffer_, afterDelimiter);

  // The buffer now starts with the CR LF that ends the delimiter line, so a part without any
  // header lines finds its header end at index 0.
  long headerEnd = FindIn(buffer_, kHeaderEnd);
  while (headerEnd < 0 && received_ < total_) {
    if (buffer_.size() > kMaxPartHeader + kHeaderEnd.size()) break;
    ReceiveMore(kReceiveBlock);
    headerEnd = FindIn(buffer_, kHeaderEnd);
  }
  // A receive can bring the header end along with bytes far beyond the limit, so a found position
  // is tested as well: 10000 bytes without an end, then a block that puts it at 15000, is refused.
  if (headerEnd > static_cast<long>(kMaxPartHeader) ||
      (headerEnd < 0 && buffer_.size() > kMaxPartHeader + kHeaderEnd.size())) {
    throw std::runtime_error("Illegal request: part header too long");
  }
  if (headerEnd < 0) {
    partHeaders_["FILENAME"] = "";
    partHeaders_["NAME"] = "";
    return {};
  }
  ParsePartHeader(std::string_view(buffer_.data(), static_cast<size_t>(headerEnd)), partHeaders_);
  DropFront(buffer_, static_cast<size_t>(headerEnd) + kHeaderEnd.size());

  auto fileName = partHeaders_.find("FILENAME");
  if (fileName != partHeaders_.end()) {
    // Some clients send a whole path; "C:\dir\a.txt" becomes "a.txt".
    size_t slash = fileName->second.find_last_of("\\/");
    if (slash != std::string::npos) fileName->second.erase(0, slash + 1);
  }
  return GetPartName();
}

int MultipartReader::ReadPartData(char* destination, int capacity) {
  if (capacity <= 0 || GetPartName().empty()) return 0;
  // A delimiter's length is held back, so this much must be buffered to fill the request: capacity
  // 100 with a delimiter of 6 bytes needs 106.
  const size_t want = static_cast<size_t>(capacity) + delimiter_.size();
  long at = FindDelimiter();
  if (at < 0 && buffer_.size() < want && received_ < total_) {
    // At least one receive; more while none of the bytes can be handed out
    // yet (they might all belong to a delimiter), since an answer of 0 would
    // end the part early.
    do {
      ReceiveMore(want - buffer_.size());
      at = FindDelimiter();
    } while (at < 0 && buffer_.size() <= delimiter_.size() && received_ < total_);
  }
  size_t available;
  if (at >= 0) {
    available = static_cast<size_t>(at);
  } else {
    // Also when the body has ended: the part then never became whole.
    available = buffer_.size() > delimiter_.size() ? buffer_.size() - delimiter_.size() : 0;
  }
  size_t count = std::min(available, static_cast<size_t>(capacity));
  if (count == 0) {
    // Capacity is positive here, so a count of 0 means either that the delimiter is at the front
    // or that the body ended without one; only the first makes the part complete.
    partComplete_ = at == 0;
    return 0;
  }
  std::memcpy(destination, buffer_.data(), count);
  DropFront(buffer_, count);
  return static_cast<int>(count);
}

uint64_t MultipartReader::Dispose() {
  // Counts only bytes received here; those still in the buffer are cleared without being added.
  uint64_t dropped = 0;
  std::vector<char> scratch(kDisposeBlock);
  while (received_ < total_) {
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(scratch.size(), total_ - received_));
    int count = source_.ReceiveBody(scratch.data(), static_cast<int>(wanted));
    received_ += static_cast<uint64_t>(std::max(count, 0));
    dropped += static_cast<uint64_t>(std::max(count, 0));
  }
  buffer_.clear();
  partHeaders_.clear();
  return dropped;
}

}  // namespace Oxlet
