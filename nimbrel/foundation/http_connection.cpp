#include "foundation/http_connection.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "foundation/header_scan.h"
#include "foundation/http_text.h"
#include "foundation/mirv_file.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

namespace {

constexpr std::string_view kHttpScheme = "http://";
constexpr size_t kReceiveBlock = 65536;

[[noreturn]] void Refuse(const char* reason) { throw std::runtime_error(reason); }

// The value of a hexadecimal chunk-size line (extensions after the digits
// are ignored); 0 without digits. False when it does not fit.
bool ParseChunkSize(std::string_view line, uint64_t& size) {
  size = 0;
  for (char c : line) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    if (size > (UINT64_MAX >> 4)) return false;
    size = size * 16 + static_cast<uint64_t>(digit);
  }
  return true;
}

}  // namespace

std::string HttpFormValue::GetFileName() const {
  if (kind_ != File) return text_;
  size_t slash = text_.find_last_of("/\\");
  return slash == std::string::npos ? text_ : text_.substr(slash + 1);
}

std::string EncodeFormFields(HttpFormFields& fields) {
  std::string text;
  for (const auto& [name, value] : fields) {
    if (!text.empty()) text += '&';
    text += name + "=" + UrlEncode(value.GetFileName());
  }
  fields.clear();
  return text;
}

std::string MakeMultipartBoundary(const std::function<int()>& random) {
  int length = 20 + random() % 10;
  int letters = 5 + random() % 10;
  std::string boundary(static_cast<size_t>(length - letters), '-');
  for (int i = 0; i < letters; ++i) {
    char letter = static_cast<char>('a' + random() % 26);
    boundary += random() % 2 == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  return boundary;
}

void SplitHttpUrl(std::string_view url, std::string& host, std::string& path) {
  if (url.substr(0, kHttpScheme.size()) == kHttpScheme) url.remove_prefix(kHttpScheme.size());
  size_t slash = url.find('/');
  host.assign(url.substr(0, slash));
  path = slash == std::string_view::npos ? std::string("/") : std::string(url.substr(slash));
}

int ParseResponseHeader(std::string_view headerText, std::map<std::string, std::string>& headers) {
  size_t lineEnd = headerText.find('\n');
  std::string_view statusLine = headerText.substr(0, lineEnd);
  size_t at = 0;
  NextWord(statusLine, at);  // the version
  std::string_view number = NextWord(statusLine, at);
  if (number.empty() || number.front() < '0' || number.front() > '9') return 0;
  int status = static_cast<int>(std::min<uint64_t>(ParseNumber(number.substr(0, 9)), 999999999));
  if (lineEnd == std::string_view::npos) return status;
  for (const std::string& line : SplitString(headerText.substr(lineEnd + 1), "\n")) {
    headers.emplace(GetHeaderName(line, ':'), GetHeaderValue(line, ':'));
  }
  return status;
}

BareHttpConnection::BareHttpConnection() { socketsStarted_ = InitializeSockets(); }

BareHttpConnection::~BareHttpConnection() {
  Close();
  if (socketsStarted_) ReleaseSockets();
}

bool BareHttpConnection::Connect(std::string_view host) {
  Close();
  connected_ = socket_.Create() && socket_.Connect(host, 80, connectTimeoutMs_);
  if (!connected_) {
    socket_.Close();
    return false;
  }
  socket_.SetReceiveTimeout(receiveTimeoutMs_);
  return true;
}

void BareHttpConnection::Close() {
  socket_.Close();
  connected_ = false;
}

void BareHttpConnection::SendText(std::string_view text) {
  while (!text.empty()) {
    int sent = socket_.Send(text.data(), static_cast<int>(std::min<size_t>(text.size(), 1 << 30)));
    text.remove_prefix(static_cast<size_t>(sent));
  }
}

void BareHttpConnection::SendFile(const std::string& path, int64_t size) {
  MirvFile file;
  if (!file.Open(Utf8ToWide(path), MirvFileRead, false)) Refuse("Cannot open file");
  if (size < 0) size = file.GetSize();
  if (size < 0 || file.GetSize() != size) Refuse("The file changed before it was sent");
  std::vector<char> block(kFileBlock);
  for (int64_t left = size; left > 0;) {
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    const uint32_t count = file.Read(block.data(), wanted);
    if (count == 0) Refuse("The file could not be read to its end");
    SendText(std::string_view(block.data(), count));
    left -= count;
  }
}

void BareHttpConnection::SetTimeouts(uint32_t connectMs, uint32_t receiveMs) {
  connectTimeoutMs_ = connectMs;
  receiveTimeoutMs_ = receiveMs;
  if (connected_) socket_.SetReceiveTimeout(receiveMs);
}

HttpConnection::HttpConnection(int method, std::string_view url) : method_(method) {
  srand(static_cast<unsigned>(time(nullptr)));
  SplitHttpUrl(url, host_, path_);
}

void HttpConnection::AddField(const std::string& name, const HttpFormValue& value) {
  (method_ == Get ? queryFields_ : bodyFields_).emplace_back(name, value);
}

void HttpConnection::AddHeader(const std::string& name, const std::string& value) {
  extraHeaders_.emplace_back(name, value);
}

std::string HttpConnection::GetHeader(const std::string& name) const {
  auto found = responseHeaders_.find(ToUpper(name));
  return found == responseHeaders_.end() ? std::string() : found->second;
}

int HttpConnection::Send() {
  if (method_ != Get && method_ != PostUrlEncoded && method_ != PostMultipart) return -1;
  std::string query = EncodeFormFields(queryFields_);
  if (!query.empty()) path_ += (path_.find('?') != std::string::npos ? "&" : "?") + query;
  std::string request = BuildRequest();
  if (!Connect(host_)) return -1;
  SendText(request);
  if (method_ == PostMultipart) SendMultipartBody();
  ReadResponseHeader();
  return status_;
}

std::string HttpConnection::BuildRequest() {
  std::string text = (method_ == Get ? "GET " : "POST ") + path_ + " HTTP/1.1\r\n";
  for (const auto& [name, value] : extraHeaders_) text += name + ": " + value + "\r\n";
  text += "Host: " + host_ + "\r\n";
  if (method_ == Get) return text + "\r\n";
  if (method_ == PostUrlEncoded) {
    std::string body = EncodeFormFields(bodyFields_);
    return text + "Content-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n" + body;
  }
  boundary_ = MakeMultipartBoundary([] { return rand(); });
  // The empty line that ends this block is the start of the body.
  return text + "Content-Length: " + std::to_string(MultipartLength()) +
         "\r\nContent-Type: multipart/form-data; boundary=" + boundary_ + "\r\n";
}

namespace {

std::string PartHead(const std::string& boundary, const std::string& name, const HttpFormValue& value) {
  std::string head = "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
  if (value.GetKind() == HttpFormValue::File) {
    head += "; filename=\"" + value.GetFileName() + "\"\r\nContent-Type: application/octet-stream";
  }
  return head + "\r\n\r\n";
}

}  // namespace

uint64_t HttpConnection::MultipartLength() {
  uint64_t length = 0;
  fileSizes_.clear();
  for (const auto& [name, value] : bodyFields_) {
    length += PartHead(boundary_, name, value).size();
    if (value.GetKind() == HttpFormValue::File) {
      int64_t size = GetPathFileSize(Utf8ToWide(value.GetFilePath()));
      if (size < 0) Refuse("Cannot open file");
      fileSizes_.push_back(size);
      length += static_cast<uint64_t>(size);
    } else {
      length += value.GetFileName().size();
    }
  }
  // The closing line; the first two bytes belong to the header block.
  return length + boundary_.size() + 8 - 2;
}

void HttpConnection::SendMultipartBody() {
  size_t file = 0;
  for (const auto& [name, value] : bodyFields_) {
    SendText(PartHead(boundary_, name, value));
    if (value.GetKind() == HttpFormValue::File) {
      SendFile(value.GetFilePath(), fileSizes_.at(file++));
    } else {
      SendText(value.GetFileName());
    }
  }
  SendText("\r\n--" + boundary_ + "--\r\n");
}

void HttpConnection::ReadResponseHeader() {
  received_.assign(kHeaderCapacity, '\0');
  size_t length = 0;
  int end = -1;
  while (end < 0) {
    if (length >= kHeaderCapacity) Refuse("Header size is too long");
    int count = socket_.Receive(received_.data() + length, static_cast<int>(kHeaderCapacity - length));
    length += static_cast<size_t>(count);
    end = FindHeaderEnd(received_.data(), length, static_cast<size_t>(count));
  }
  status_ = ParseResponseHeader(std::string_view(received_.data(), static_cast<size_t>(end)), responseHeaders_);
  // What came after the header is the start of the body.
  received_.erase(received_.begin() + static_cast<long>(length), received_.end());
  received_.erase(received_.begin(), received_.begin() + end + 4);

  chunked_ = GetHeader("TRANSFER-ENCODING").find("chunked") != std::string::npos;
  if (chunked_) return;  // chunk lines are counted as they are decoded
  if (responseHeaders_.count("CONTENT-LENGTH") == 0) {
    CountBody(received_.size());
    return;
  }
  std::string value(TrimBlanks(GetHeader("CONTENT-LENGTH")));
  bool overflow = false;
  uint64_t announced = ParseNumber(value, &overflow);
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || overflow) {
    Refuse("Invalid Content-Length");
  }
  if (announced > maxBody_) Refuse("Body is too long");
  hasLength_ = true;
  if (received_.size() > announced) received_.resize(static_cast<size_t>(announced));
  remaining_ = static_cast<int64_t>(announced) - static_cast<int64_t>(received_.size());
}

bool HttpConnection::ReceiveMore(size_t maxBytes, bool closeEndsBody) {
  size_t old = received_.size();
  received_.resize(old + maxBytes);
  int count = 0;
  try {
    count = socket_.Receive(received_.data() + old, static_cast<int>(maxBytes));
  } catch (const socket_exception& error) {
    received_.resize(old);
    if (closeEndsBody && std::string_view(error.what()) == "Connection closed") return false;
    throw;
  }
  received_.resize(old + static_cast<size_t>(count));
  return true;
}

void HttpConnection::CountBody(uint64_t bytes) {
  bodyBytes_ += bytes;
  if (bodyBytes_ > maxBody_) Refuse("Body is too long");
}

void HttpConnection::ReadChunks(size_t wanted) {
  static constexpr std::string_view kLineEnd = "\r\n";
  while (!ended_ && decoded_.size() < wanted) {
    // The size line; the line break that ended the previous chunk's data
    // comes first and is trimmed away with it.
    ByteBuffer::iterator lineEnd;
    while ((lineEnd = received_.size() < 2 ? received_.end()
                                           : std::search(received_.begin() + 1, received_.end(), kLineEnd.begin(),
                                                         kLineEnd.end())) == received_.end()) {
      if (received_.size() > 4 * kChunkLineBlock) Refuse("Chunk size line is too long");
      ReceiveMore(kChunkLineBlock, false);
    }
    uint64_t size = 0;
    bool fits = ParseChunkSize(TrimBlanks(std::string_view(received_.data(), lineEnd - received_.begin())), size);
    received_.erase(received_.begin(), lineEnd + 2);
    if (!fits || size > maxBody_ - std::min<uint64_t>(bodyBytes_, maxBody_)) Refuse("Body is too long");
    if (size == 0) {
      ended_ = true;
      break;
    }
    while (received_.size() < size) ReceiveMore(static_cast<size_t>(size) - received_.size(), false);
    decoded_.insert(decoded_.end(), received_.begin(), received_.begin() + static_cast<long>(size));
    received_.erase(received_.begin(), received_.begin() + static_cast<long>(size));
    CountBody(size);
  }
}

int HttpConnection::Read(char* buffer, int wanted) {
  if (wanted <= 0) return 0;
  const auto want = static_cast<size_t>(wanted);
  ByteBuffer* source = &received_;
  if (chunked_) {
    ReadChunks(want);
    source = &decoded_;
  } else if (hasLength_) {
    // One receive, and a second one when still short.
    for (int turn = 0; turn < 2 && remaining_ > 0 && received_.size() < want; ++turn) {
      size_t before = received_.size();
      ReceiveMore(static_cast<size_t>(std::min<int64_t>(remaining_, kReceiveBlock)), false);
      remaining_ -= static_cast<int64_t>(received_.size() - before);
    }
  } else {
    // Without a length the body ends when the server closes.
    while (!ended_ && received_.size() < want) {
      size_t before = received_.size();
      if (!ReceiveMore(kReceiveBlock, true)) ended_ = true;
      CountBody(received_.size() - before);
    }
  }
  size_t count = std::min(want, source->size());
  std::copy_n(source->begin(), count, buffer);
  source->erase(source->begin(), source->begin() + static_cast<long>(count));
  return static_cast<int>(count);
}

}  // namespace Oxlet
