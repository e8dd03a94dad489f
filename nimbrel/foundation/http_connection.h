// The small blocking HTTP/1.1 client of the server's check requests: one
// object makes one request (GET, URL-encoded POST or multipart POST with
// file parts) and reads the answer's body, plain, chunked or delimited by
// the close of the connection. Connects and receives are limited in time
// and the body in size, so that no answer can hold the caller forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/byte_buffer.h"
#include "foundation/socket.h"

namespace Oxlet {

// A form field's value: a text, or the path of a local file to send.
class HttpFormValue {
 public:
  enum Kind : int { Text = 0, File = 1 };

  HttpFormValue(std::string text, int kind = Text) : text_(std::move(text)), kind_(kind) {}
  // For a file the text after its last "/" or "\" (the whole path without
  // either); for a text the text itself.
  std::string GetFileName() const;
  // The path of a file, "" for a text.
  std::string GetFilePath() const { return kind_ == File ? text_ : std::string(); }
  int GetKind() const { return kind_; }

 private:
  std::string text_;
  int kind_;
};

using HttpFormFields = std::vector<std::pair<std::string, HttpFormValue>>;

// "name=value&..." with every value URL-encoded (the bare file name of a
// file value); the fields are used up.
std::string EncodeFormFields(HttpFormFields& fields);

// A boundary of 20 + (r mod 10) characters: "-" except the last
// 5 + (r mod 10), which are random letters, upper case for an even draw.
std::string MakeMultipartBoundary(const std::function<int()>& random);

// The URL without a leading "http://": host up to the first "/", path from
// it ("/" when there is none).
void SplitHttpUrl(std::string_view url, std::string& host, std::string& path);

// The status line and header lines of an answer's header text (up to its
// empty line). The status is 0 when the line carries no number; then no
// header line is read. Names are upper-cased, values trimmed, the first
// occurrence of a name kept.
int ParseResponseHeader(std::string_view headerText, std::map<std::string, std::string>& headers);

// Holds the TCP connection.
class BareHttpConnection {
 public:
  static constexpr uint32_t kDefaultTimeoutMs = 10000;
  static constexpr size_t kFileBlock = 65536;

  // Starts the socket library.
  BareHttpConnection();
  virtual ~BareHttpConnection();
  BareHttpConnection(const BareHttpConnection&) = delete;
  BareHttpConnection& operator=(const BareHttpConnection&) = delete;

  // Port 80 unless the host text names one; false when no connection could
  // be made within the connect time.
  bool Connect(std::string_view host);
  void Close();
  // The file's content in pieces of at most kFileBlock bytes; throws
  // std::runtime_error("Cannot open file") when it cannot be opened. With a
  // size (the one a Content-Length announced), exactly that many bytes go
  // out: a file of another size, or one that cannot be read to its end,
  // throws instead of sending a body of the wrong length.
  void SendFile(const std::string& path, int64_t size = -1);
  void SendText(std::string_view text);

  // The longest wait for the connection and for each receive.
  void SetTimeouts(uint32_t connectMs, uint32_t receiveMs);

 protected:
  TCPSocket socket_;
  bool connected_ = false;

 private:
  bool socketsStarted_ = false;
  uint32_t connectTimeoutMs_ = kDefaultTimeoutMs;
  uint32_t receiveTimeoutMs_ = kDefaultTimeoutMs;
};

class HttpConnection : public BareHttpConnection {
 public:
  enum Method : int { Get = 0, PostUrlEncoded = 1, PostMultipart = 2 };
  static constexpr size_t kHeaderCapacity = 10240;
  static constexpr size_t kChunkLineBlock = 1024;
  // The check server's answers are short; a longer body is an error.
  static constexpr size_t kDefaultMaxBody = 64 * 1024;

  // Seeds the C library's random numbers with the time.
  HttpConnection(int method, std::string_view url);
  ~HttpConnection() override = default;

  // GET puts the field into the query, the POST methods into the body.
  void AddField(const std::string& name, const HttpFormValue& value);
  void AddHeader(const std::string& name, const std::string& value);
  // Connects, sends the request and reads the answer's header: the status
  // number, or -1 for an unknown method or a failed connection. Throws
  // socket_exception for a failed send or receive and std::runtime_error
  // for an answer it refuses ("Header size is too long", a bad length).
  int Send();
  // Up to wanted body bytes; 0 at the end. Throws like Send, also when the
  // body passes the size limit.
  int Read(char* buffer, int wanted);
  // A header of the answer by name (any case); "" when absent.
  std::string GetHeader(const std::string& name) const;

  const std::string& GetHost() const { return host_; }
  const std::string& GetPath() const { return path_; }
  void SetMaxBodySize(size_t bytes) { maxBody_ = bytes; }

 private:
  // The request text up to the blank line (a multipart body brings its own).
  std::string BuildRequest();
  // Also notes the size of each file as it was announced.
  uint64_t MultipartLength();
  void SendMultipartBody();
  void ReadResponseHeader();
  // One receive appended to the receive buffer; false when the peer closed.
  bool ReceiveMore(size_t maxBytes, bool closeEndsBody);
  void ReadChunks(size_t wanted);
  void CountBody(uint64_t bytes);

  int method_;
  std::string host_;
  std::string path_;
  std::vector<std::pair<std::string, std::string>> extraHeaders_;
  HttpFormFields queryFields_;
  HttpFormFields bodyFields_;
  std::map<std::string, std::string> responseHeaders_;
  std::string boundary_;
  std::vector<int64_t> fileSizes_;  // of the file fields, as announced
  int status_ = 0;
  int64_t remaining_ = 0;
  bool hasLength_ = false;
  bool chunked_ = false;
  bool ended_ = false;
  uint64_t bodyBytes_ = 0;
  size_t maxBody_ = kDefaultMaxBody;
  ByteBuffer received_;
  ByteBuffer decoded_;
};

}  // namespace Oxlet
