// Sends one file of a share, whole (200) or one byte range of it (206), in
// blocks sized by the connection's measured speed, so that the bandwidth
// schedule can hold the connection back between blocks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/byte_buffer.h"
#include "server/byte_range.h"

namespace Oxlet {

class HttpRequest;
class MirvFile;

// Blocks are half a second of data at the measured speed, a multiple of
// 1024 between these bounds.
constexpr int64_t kMinTransferChunk = 1024;
constexpr int64_t kMaxTransferChunk = 262144;

// Sizes the buffer for the next block at the speed (bytes per second); the
// buffer's memory is given back when it holds over twice the new size.
void TransferChunkSize(ByteBuffer& buffer, int64_t speed);

// Sends length bytes of the file from its position in blocks sized by the
// connection's download speed. A file that delivers fewer bytes (it shrank,
// or a read failed) throws std::runtime_error after the bytes it did
// deliver: the response is never padded to its announced length. A header
// block that is still open goes out with the first block, the transfer
// position set to startPosition between the two (the header's bytes are
// no file bytes).
void SendFileBlocks(HttpRequest& request, MirvFile& file, uint64_t length, uint64_t startPosition = 0);

class DownloadRequestProcessor {
 public:
  // ranges is validated against the file's size when rangeGiven; only its
  // first range is sent.
  DownloadRequestProcessor(const std::string& path, const std::wstring& localPath, bool rangeGiven,
                           const ByteRangeSet& ranges);
  virtual ~DownloadRequestProcessor() = default;

  // The file as the request handler opened it to test it: sent from that
  // handle (from its start) instead of being opened a second time. It must
  // stay open until Process returns.
  void UseOpenFile(MirvFile& file) { openFile_ = &file; }

  // Sends the response between two log lines; a failure is logged and ends
  // the request, and no standard exception leaves.
  void Process(HttpRequest& request);

 private:
  // Thrown when the file cannot be opened: nothing has been sent then.
  class OpenError : public std::runtime_error {
   public:
    OpenError() : std::runtime_error("Cannot open file") {}
  };

  void SendFile();
  void SendOpenFailure();

  HttpRequest* request_ = nullptr;
  bool rangeGiven_;
  ByteRangeSet ranges_;
  std::string path_;
  std::wstring localPath_;
  MirvFile* openFile_ = nullptr;
};

}  // namespace Oxlet
