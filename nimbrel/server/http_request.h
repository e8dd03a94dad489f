// One HTTP request on an accepted connection and the writer of its
// response. The connection thread builds one per request, fills it while
// parsing and hands it to the request handler; processors read the request
// and write the whole response through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/byte_buffer.h"
#include "foundation/socket.h"
#include "server/http_credentials.h"
#include "server/multipart_reader.h"
#include "server/transfer_status.h"

namespace Oxlet {

enum HttpMethod : int {
  HttpGet = 0,
  HttpPost = 1,
  HttpOtherMethod = 2,
};

// Ordered by name; the first value of a name stays.
using HeaderMap = std::map<std::string, std::string>;
using ParameterMap = std::map<std::string, std::string>;

// What the parser reads from the header and an URL-encoded body.
struct HttpRequestHead {
  int method = HttpOtherMethod;
  std::string methodText;  // the request line's first word
  std::string target;      // its second word, not decoded
  std::string version;     // its third word
  std::string path;        // decoded, without the leading "/"; "" is the root
  HeaderMap headers;       // upper-cased names, trimmed values
  ParameterMap query;      // form-decoded query parameters
  ParameterMap form;       // fields of an URL-encoded POST body
};

class HttpRequest : private BodySource {
 public:
  // The status line is cut to this many characters.
  static constexpr size_t kStatusLineCapacity = 128;

  // Neither the socket nor the aggregator is owned; a null aggregator
  // reports nowhere.
  HttpRequest(Socket& socket, TransferStatusAggregator* aggregator);
  // Removes the connection from the transfer status.
  ~HttpRequest() override;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // The parsed request.
  int GetMethod() const { return head_.method; }
  const std::string& GetMethodText() const { return head_.methodText; }
  const std::string& GetTarget() const { return head_.target; }
  const std::string& GetVersion() const { return head_.version; }
  const std::string& GetPath() const { return head_.path; }
  const HeaderMap& GetHeaders() const { return head_.headers; }
  const ParameterMap& GetQuery() const { return head_.query; }
  const ParameterMap& GetForm() const { return head_.form; }
  // Values by name ("" when absent); header names are upper case.
  bool HasHeader(const std::string& name) const { return head_.headers.count(name) != 0; }
  std::string GetHeader(const std::string& name) const { return Find(head_.headers, name); }
  bool HasQuery(const std::string& name) const { return head_.query.count(name) != 0; }
  std::string GetQueryValue(const std::string& name) const { return Find(head_.query, name); }
  bool HasFormField(const std::string& name) const { return head_.form.count(name) != 0; }
  std::string GetFormValue(const std::string& name) const { return Find(head_.form, name); }
  const HttpRequestHead& GetHead() const { return head_; }
  // The parser fills it.
  HttpRequestHead& MutableHead() { return head_; }

  Socket& GetSocket() { return socket_; }
  TransferStatusReporter& GetReporter() { return reporter_; }

  // Dotted addresses of the client and of the local end, "" when unknown.
  std::string GetPeerAddress() const;
  std::string GetLocalAddress() const;
  // The client's address as the connection learned it when it was
  // accepted; without one (or with "") it is asked of the socket.
  void SetPeerAddress(const std::string& address) { peerAddress_ = address; }

  // Credentials of the Authorization header.
  void ParseAuthorization();
  // True when the request carried an Authorization header, also a
  // malformed or Digest one.
  bool HasCredentials() const { return credentials_ != nullptr; }
  const HttpCredentials* GetCredentials() const { return credentials_.get(); }
  // The user id of the credentials, "" without them.
  std::string GetLoginId() const;
  // True exactly when Basic credentials carry both texts byte for byte.
  bool CheckCredentials(const std::string& userId, const std::string& password) const;

  // Keeps the connection open after the response, unless the client asked
  // to close it (PermitKeepAlive).
  void SetKeepAlive() { keepAlive_ = keepAlivePermitted_; }
  bool IsKeepAlive() const { return keepAlive_; }
  // Set by the parser: whether the client allows the connection to stay.
  void PermitKeepAlive(bool permitted) { keepAlivePermitted_ = permitted; }
  // Marks the header block as ended without ending it (for output that
  // carries its own header lines); the status line and headers collected
  // so far go out as they stand.
  void SetHeaderEnded();
  bool IsHeaderEnded() const { return headerEnded_; }
  // HEAD: the response goes out without its body bytes.
  bool IsHeadRequest() const { return head_.methodText == "HEAD"; }

  // Multipart streaming: set up by the parser with the boundary parameter
  // (an empty one only drains the body before the response), the bytes
  // received after the header and the content length.
  bool IsMultipart() const { return head_.method == HttpPost && multipart_.HasBoundary(); }
  void SetMultipartBoundary(std::string_view boundaryParameter, const ByteBuffer& received, uint64_t contentLength);
  std::string NextPart() { return multipart_.NextPart(); }
  std::string GetPartName() const { return multipart_.GetPartName(); }
  std::string GetPartFileName() const { return multipart_.GetPartFileName(); }
  int ReadPartData(char* destination, int capacity) { return multipart_.ReadPartData(destination, capacity); }
  bool IsPartComplete() const { return multipart_.IsPartComplete(); }

  // The response, in this order: BeginResponse, any SendHeader, then
  // EndResponse alone or Write/WriteText followed by EndResponse. The
  // header block is collected and sent in one piece when it ends.
  void BeginResponse(int status, const char* reason);
  void SendHeader(std::string_view name, std::string_view value);
  void EndResponse();
  void Write(const void* bytes, size_t length);
  void WriteText(const char* text);
  // Ends the header block and sends it with the first body bytes in one
  // piece (a small answer then takes one send). The transfer status counts
  // the header's bytes just before they go, then stands at bodyPosition,
  // then counts the body's bytes as they go; when counting the header
  // throws (a kicked connection), the header goes out alone. Only while
  // the header block is open.
  void WriteWithHeader(const void* bytes, size_t length, uint64_t bodyPosition);
  // Output made of many small pieces (a rendered page): the same bytes as
  // Write, collected and sent in blocks of kOutputBlock bytes, the header
  // block with the first of them; the rest goes out when the response
  // ends or a Write follows.
  static constexpr size_t kOutputBlock = 64 * 1024;
  void WriteBuffered(const void* bytes, size_t length);
  // Sends everything, reporting each send as download progress; throws
  // socket_exception, or what the transfer status throws.
  void SendRaw(const void* bytes, size_t length);
  // Reads and drops the rest of an announced body; the count dropped.
  uint64_t Dispose();
  // Sends "HTTP/1.1 100 Continue" once, before the first body byte is read
  // from a client that waits for it (Expect: 100-continue).
  void SendContinueIfExpected();
  // One receive, reported as upload progress.
  int Receive(void* destination, int capacity);

  // The per-request trace line: "[address:login] message: path", or
  // "[address] message: path" without a login id.
  void Log(int level, const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 3, 4)));

 private:
  static std::string Find(const std::map<std::string, std::string>& map, const std::string& name);
  int ReceiveBody(char* destination, int capacity) override;
  void TraceBody(const char* message) override;
  // Ends the header block: "Connection:close" unless kept alive, the empty
  // line; the collected block.
  std::string TakeHeaderBlock();
  // Ends the header block and sends it.
  void EndHeaderBlock();
  // Sends what WriteBuffered collected.
  void FlushOutput();
  // Sends everything, reporting each send as download progress except
  // for the first uncounted bytes.
  void SendCounting(const char* bytes, size_t length, size_t uncounted);

  HttpRequestHead head_;
  TransferStatusReporter reporter_;
  Socket& socket_;
  bool headerEnded_ = false;
  bool keepAlive_ = false;
  bool keepAlivePermitted_ = true;
  bool continueSent_ = false;
  std::string pendingHeader_;
  std::string output_;
  MultipartReader multipart_;
  std::unique_ptr<HttpCredentials> credentials_;
  mutable std::string peerAddress_;
};

}  // namespace Oxlet
