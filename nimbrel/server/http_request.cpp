/*
 * Collects a response's status line and headers, closes the header block once and sends it with
 * the body, while request body bytes come in through the same object. Header lines wait in
 * pendingHeader_ and small body pieces in output_; both leave through SendCounting, which reports
 * progress. headerEnded_ tells the writing methods whether the block still has to go first.
 * BeginResponse starts by draining the request body, so whatever a processor needs from it must be
 * read before.
 */
#include "server/http_request.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>

#include "foundation/password_hash.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"
#include "server/request_parsing.h"

namespace Oxlet {

namespace {

// Header names and values never carry a line break: a value built from
// request data could otherwise start header lines of its own.
std::string WithoutLineBreaks(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    // Both characters are dropped, not replaced: "a\r\nX: 1" becomes "aX: 1" and stays one header
    // line.
    if (c != '\r' && c != '\n') clean.push_back(c);
  }
  return clean;
}

}  // namespace

HttpRequest::HttpRequest(Socket& socket, TransferStatusAggregator* aggregator)
    : socket_(socket), multipart_(*this) {
  reporter_.SetAggregator(aggregator);
}

HttpRequest::~HttpRequest() = default;

// An absent name and an empty value look the same here; HasHeader, HasQuery and HasFormField tell
// them apart.
std::string HttpRequest::Find(const std::map<std::string, std::string>& map, const std::string& name) {
  auto found = map.find(name);
  return found == map.end() ? std::string() : found->second;
}

// The first address found is kept; while the socket gives none, each call asks again.
std::string HttpRequest::GetPeerAddress() const {
  if (peerAddress_.empty()) {
    std::string address;
    uint16_t port = 0;
    if (socket_.GetPeerAddress(address, port)) peerAddress_ = address;
  }
  return peerAddress_;
}

std::string HttpRequest::GetLocalAddress() const {
  std::string address;
  uint16_t port = 0;
  return socket_.GetLocalAddress(address, port) ? address : std::string();
}

void HttpRequest::ParseAuthorization() {
  auto found = head_.headers.find("AUTHORIZATION");
  if (found == head_.headers.end()) {
    credentials_.reset();
  } else {
    // Set before the trace below, so that its line already carries the login id.
    credentials_ = std::make_unique<HttpCredentials>(found->second);
  }
  Log(TraceDebug, "Authentication Info Parsed.");
}

std::string HttpRequest::GetLoginId() const { return credentials_ ? credentials_->GetUserId() : std::string(); }

bool HttpRequest::CheckCredentials(const std::string& userId, const std::string& password) const {
  // Digest credentials hold two empty texts, which would equal an empty user id and password
  // without the scheme test.
  if (!credentials_ || credentials_->GetScheme() != AuthenticationBasic) return false;
  // Both texts are compared in full, so the time taken tells nothing of
  // where a guess went wrong.
  const bool userMatches = ConstantTimeEquals(credentials_->GetUserId(), userId);
  const bool passwordMatches = ConstantTimeEquals(credentials_->GetPassword(), password);
  return userMatches && passwordMatches;
}

void HttpRequest::SetMultipartBoundary(std::string_view boundaryParameter, const ByteBuffer& received,
                                       uint64_t contentLength) {
  multipart_.Start(boundaryParameter, received.data(), received.size(), contentLength);
}

void HttpRequest::BeginResponse(int status, const char* reason) {
  // Unread body bytes would otherwise be taken for the next request on a kept connection.
  Dispose();
  Log(TraceDebug, "BeginResponse(%d, %s)", status, reason);
  // The line keeps its line end even when a long reason is cut.
  pendingHeader_ = FormatString(kStatusLineCapacity - 2, "HTTP/1.1 %d %s", status, reason) + "\r\n";
}

void HttpRequest::SendHeader(std::string_view name, std::string_view value) {
  std::string cleanName = WithoutLineBreaks(name);
  std::string cleanValue = WithoutLineBreaks(value);
  Log(TraceDebug, "SendHeader(%s, %s)", cleanName.c_str(), cleanValue.c_str());
  pendingHeader_ += cleanName;
  pendingHeader_ += ": ";
  pendingHeader_ += cleanValue;
  pendingHeader_ += "\r\n";
}

void HttpRequest::EndResponse() {
  Log(TraceDebug, "EndResponse");
  // A response without a body still has its header block open here; one made by WriteBuffered may
  // have a last partial block in output_.
  if (!headerEnded_) EndHeaderBlock();
  FlushOutput();
}

// Adds neither "Connection:close" nor the empty line, so the output that follows must complete the
// header itself.
void HttpRequest::SetHeaderEnded() {
  headerEnded_ = true;
  if (pendingHeader_.empty()) return;
  std::string block = std::move(pendingHeader_);
  pendingHeader_.clear();
  SendRaw(block.data(), block.size());
}

// SetKeepAlive must come before this. Without it "HTTP/1.1 200 OK\r\n" (17 bytes) gains the 18 of
// the close line and the 2 of the empty line: 37.
std::string HttpRequest::TakeHeaderBlock() {
  if (!keepAlive_) pendingHeader_ += "Connection:close\r\n";
  pendingHeader_ += "\r\n";
  headerEnded_ = true;
  std::string block = std::move(pendingHeader_);
  pendingHeader_.clear();
  return block;
}

void HttpRequest::EndHeaderBlock() {
  const std::string block = TakeHeaderBlock();
  SendRaw(block.data(), block.size());
}

void HttpRequest::Write(const void* bytes, size_t length) {
  if (!headerEnded_) EndHeaderBlock();
  // Earlier WriteBuffered output goes first, or the body would arrive out of order.
  FlushOutput();
  if (IsHeadRequest()) return;
  SendRaw(bytes, length);
}

void HttpRequest::WriteWithHeader(const void* bytes, size_t length, uint64_t bodyPosition) {
  std::string block = TakeHeaderBlock();
  const size_t headerSize = block.size();
  try {
    reporter_.Progress(TransferDownload, static_cast<uint32_t>(headerSize));
  } catch (...) {
    // The whole block is passed as uncounted, so the reporter is not called again while its
    // exception is pending.
    SendCounting(block.data(), headerSize, headerSize);
    throw;
  }
  reporter_.SetPosition(TransferDownload, bodyPosition);
  if (!IsHeadRequest()) block.append(static_cast<const char*>(bytes), length);
  SendCounting(block.data(), block.size(), headerSize);
}

void HttpRequest::WriteBuffered(const void* bytes, size_t length) {
  if (!headerEnded_) {
    // Room for a nearly full block plus one more piece: 65,000 bytes collected and 1,000 added
    // pass the limit of 65,536 and go out together as 66,000.
    output_.reserve(kOutputBlock + length);
    output_.append(TakeHeaderBlock());
  }
  if (!IsHeadRequest()) output_.append(static_cast<const char*>(bytes), length);
  if (output_.size() >= kOutputBlock) FlushOutput();
}

void HttpRequest::FlushOutput() {
  if (output_.empty()) return;
  // The buffer keeps its room for the next block.
  SendRaw(output_.data(), output_.size());
  output_.clear();
}

void HttpRequest::WriteText(const char* text) { Write(text, std::char_traits<char>::length(text)); }

void HttpRequest::SendRaw(const void* bytes, size_t length) { SendCounting(static_cast<const char*>(bytes), length, 0); }

void HttpRequest::SendCounting(const char* bytes, size_t length, size_t uncounted) {
  while (length > 0) {
    // The socket takes an int length, so larger outputs go in several pieces; a short send just
    // leads to another round.
    int piece = static_cast<int>(std::min<size_t>(length, INT_MAX));
    size_t sent = static_cast<size_t>(socket_.Send(bytes, piece));
    bytes += sent;
    length -= sent;
    // With a 200-byte header and 1,000 body bytes, a first send of 150 reports nothing and leaves
    // 50 uncounted; a second of 1,050 reports 1,000.
    const size_t skipped = std::min(uncounted, sent);
    uncounted -= skipped;
    if (sent > skipped) reporter_.Progress(TransferDownload, static_cast<uint32_t>(sent - skipped));
  }
}

uint64_t HttpRequest::Dispose() {
  uint64_t dropped = multipart_.Dispose();
  Log(TraceDebug, "Dispose(%" PRIu64 " bytes)-OK", dropped);
  return dropped;
}

int HttpRequest::Receive(void* destination, int capacity) {
  int received = socket_.Receive(destination, capacity);
  reporter_.Progress(TransferUpload, static_cast<uint32_t>(received));
  return received;
}

void HttpRequest::SendContinueIfExpected() {
  // An interim answer may not follow the header of the final one.
  if (continueSent_ || headerEnded_ || !ExpectsContinue(head_)) return;
  continueSent_ = true;
  static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
  SendRaw(kContinue, sizeof(kContinue) - 1);
}

int HttpRequest::ReceiveBody(char* destination, int capacity) {
  // Sent at the first body read, not while parsing, so a request answered without reading its body
  // never invites it.
  SendContinueIfExpected();
  int received = Receive(destination, capacity);
  Log(TraceDebug, "Receive(%d bytes)-OK", received);
  return received;
}

void HttpRequest::TraceBody(const char* message) { Log(TraceDebug, "%s", message); }

void HttpRequest::Log(int level, const char* format, ...) {
  // The level is tested as a bit mask before any formatting or address lookup, which keeps
  // disabled traces cheap.
  if ((GetTraceLevel() & static_cast<uint32_t>(level)) == 0) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 1,023 characters and still end in a null.
  vsnprintf(message, sizeof(message), format, args);
  va_end(args);
  std::string login = GetLoginId();
  std::string address = GetPeerAddress();
  if (!login.empty()) {
    TraceLog(level, "[%s:%s] %s: %s", address.c_str(), login.c_str(), message, head_.path.c_str());
  } else {
    TraceLog(level, "[%s] %s: %s", address.c_str(), message, head_.path.c_str());
  }
}

}  // namespace Oxlet
