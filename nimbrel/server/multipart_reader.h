// Streaming of multipart/form-data bodies part by part: the body is pulled
// from its source in blocks as the parts are read, so that only a few
// blocks of it are held at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "foundation/byte_buffer.h"

namespace Oxlet {

// Where the body comes from: one receive of 1 or more bytes (or an
// exception when the connection fails).
class BodySource {
 public:
  virtual ~BodySource() = default;
  virtual int ReceiveBody(char* destination, int capacity) = 0;
  // A debug line about the body's progress.
  virtual void TraceBody(const char* message) { (void)message; }
};

// The boundary parameter of a multipart Content-Type: the text after
// "boundary=" up to the next ";" or the end, without surrounding double
// quotes; "" when there is none.
std::string ParseBoundaryParameter(std::string_view contentType);

// The parameters after the first ";" of a Content-Disposition value
// ('form-data; name="a"; filename="b"'): names trimmed and upper-cased,
// double-quoted values without their quotes, the first occurrence of a name
// kept. Reading stops at the first token out of place.
void ParseDispositionParameters(std::string_view value, std::map<std::string, std::string>& parameters);

// The Content-Disposition parameters of a part header block (the lines
// before its empty line); only the first Content-Disposition line counts.
void ParsePartHeader(std::string_view headerBlock, std::map<std::string, std::string>& parameters);

class MultipartReader {
 public:
  // Further body bytes are received in blocks of up to this size while a
  // delimiter or a part header is sought.
  static constexpr int kReceiveBlock = 10240;
  // A part header block longer than this is refused.
  static constexpr size_t kMaxPartHeader = 10240;
  // Disposal receives in blocks of this size.
  static constexpr int kDisposeBlock = 8192;

  explicit MultipartReader(BodySource& source) : source_(source) {}

  // The bytes that came after the request header (beginning with the CR LF
  // of its empty line, which the counts include) and the announced content
  // length. With a boundary parameter the body is read as parts; with an
  // empty one it is only drained by Dispose.
  void Start(std::string_view boundaryParameter, const char* received, size_t count, uint64_t contentLength);
  bool HasBoundary() const { return !delimiter_.empty(); }

  // Advances to the next part; its "NAME" parameter, "" when no part
  // follows (closing delimiter or end of the body). Throws
  // std::runtime_error when a part header exceeds kMaxPartHeader.
  std::string NextPart();
  std::string GetPartName() const { return Parameter("NAME"); }
  std::string GetPartFileName() const { return Parameter("FILENAME"); }
  const std::map<std::string, std::string>& GetPartHeaders() const { return partHeaders_; }
  // Up to capacity bytes of the current part's content; 0 at its end or
  // when no part is current. Bytes that may begin the delimiter are held
  // back until later bytes show that they do not.
  int ReadPartData(char* destination, int capacity);
  // After ReadPartData answered 0: whether the part's content ended at its
  // delimiter. False when the body ended first (a cut or short body, a
  // missing closing delimiter): the content is not whole.
  bool IsPartComplete() const { return partComplete_; }

  // Reads and drops the rest of the body; the number of bytes dropped.
  uint64_t Dispose();

  uint64_t GetReceived() const { return received_; }
  uint64_t GetTotal() const { return total_; }

 private:
  std::string Parameter(const char* name) const;
  // Index of the delimiter in the buffer, -1 when none.
  long FindDelimiter() const;
  // One receive of up to maxBytes (never beyond the body) appended to the
  // buffer; false when the body has no more bytes.
  bool ReceiveMore(size_t maxBytes);

  BodySource& source_;
  std::string delimiter_;
  ByteBuffer buffer_;
  uint64_t received_ = 0;
  uint64_t total_ = 0;
  std::map<std::string, std::string> partHeaders_;
  bool partComplete_ = false;
};

}  // namespace Oxlet
