/*
 * Answers a download request with a file or one range of it. Process wraps SendFile and turns its
 * exceptions into log lines; a file that cannot be opened also gets a 500 answer, since no
 * response has begun by then. SendFile picks the status, headers and start offset, and
 * SendFileBlocks then moves the bytes, choosing a new block size for each round from the speed the
 * request's reporter measures.
 */
#include "server/download_processor.h"

#include <algorithm>

#include "foundation/localization_table.h"
#include "foundation/mime_type_table.h"
#include "foundation/mirv_file.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/http_request.h"

namespace Oxlet {

namespace {

// Reads exactly count bytes unless the file ends or fails first; the count
// read.
uint32_t ReadFully(MirvFile& file, char* buffer, uint32_t count) {
  // A single read may return less than was asked for, so only a read of 0 bytes ends the loop
  // early. The caller tells a shortened file by a result below count.
  uint32_t done = 0;
  while (done < count) {
    const uint32_t got = file.Read(buffer + done, count - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

void SendFileBlocks(HttpRequest& request, MirvFile& file, uint64_t length, uint64_t startPosition) {
  TransferStatusReporter& reporter = request.GetReporter();
  ByteBuffer buffer;
  while (length > 0) {
    // The speed is asked again for each block, so the size follows a connection that gets faster
    // or slower. At the smallest size, 2500 bytes go out as 1024, 1024 and 452.
    TransferChunkSize(buffer, reporter.GetSpeed(TransferDownload));
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(length, buffer.size()));
    const uint32_t read = ReadFully(file, buffer.data(), count);
    if (!request.IsHeaderEnded()) {
      // This call is made even when nothing could be read, so the open header block still goes out
      // before the exception below.
      request.WriteWithHeader(buffer.data(), read, startPosition);
    } else if (read > 0) {
      request.Write(buffer.data(), read);
    }
    if (read != count) throw std::runtime_error("The file became shorter while it was sent");
    length -= count;
  }
}

void TransferChunkSize(ByteBuffer& buffer, int64_t speed) {
  // Dividing before multiplying rounds down to a multiple of 1024: a speed of 100000 gives 50000,
  // then 48 * 1024 = 49152. A speed of 0 gives 0, which the clamp raises to 1024.
  int64_t size = speed / 2 / 1024 * 1024;
  size = std::clamp(size, kMinTransferChunk, kMaxTransferChunk);
  // resize alone would keep the larger memory. A buffer of 262144 bytes is dropped when the next
  // block needs 49152, as twice that is 98304.
  if (buffer.capacity() > static_cast<size_t>(size) * 2) ByteBuffer().swap(buffer);
  buffer.resize(static_cast<size_t>(size));
}

DownloadRequestProcessor::DownloadRequestProcessor(const std::string& path, const std::wstring& localPath,
                                                   bool rangeGiven, const ByteRangeSet& ranges)
    : rangeGiven_(rangeGiven), ranges_(ranges), path_(path), localPath_(localPath) {}

void DownloadRequestProcessor::Process(HttpRequest& request) {
  request_ = &request;
  try {
    request.Log(TraceShare, "%s", TranslateNarrow("SendFile 시작"));
    SendFile();
    request.Log(TraceShare, "%s", TranslateNarrow("SendFile 성공"));
  } catch (const OpenError& e) {
    request.Log(TraceConnection, TranslateNarrow("SendFile 실패: (%s)"), e.what());
    SendOpenFailure();
  } catch (const std::exception& e) {
    // The response may already be partly sent at this point, so no second status line can follow;
    // the failure is only logged.
    request.Log(TraceConnection, TranslateNarrow("SendFile 실패: (%s)"), e.what());
  }
}

void DownloadRequestProcessor::SendOpenFailure() {
  // Nothing went out yet, so the client gets a complete answer instead of a
  // closed connection.
  try {
    // The array counts its closing zero byte, so the length is sizeof minus 1, here 16.
    static constexpr char kText[] = "Cannot open file";
    request_->BeginResponse(500, "Internal Server Error");
    request_->SendHeader("Content-Length", std::to_string(sizeof kText - 1));
    request_->SendHeader("Content-Type", "text/plain");
    request_->Write(kText, sizeof kText - 1);
    request_->EndResponse();
  } catch (const std::exception& e) {
    request_->Log(TraceConnection, TranslateNarrow("SendFile 실패: (%s)"), e.what());
  }
}

void DownloadRequestProcessor::SendFile() {
  MirvFile ownFile;
  if (openFile_ == nullptr && !ownFile.Open(localPath_, MirvFileRead, false)) throw OpenError();
  MirvFile& file = openFile_ != nullptr ? *openFile_ : ownFile;
  const int64_t fileSize = file.GetSize();
  // This is tested before BeginResponse, so an unreadable size still leads to the 500 answer.
  if (fileSize < 0) throw OpenError();

  uint64_t start = 0;
  uint64_t length = static_cast<uint64_t>(fileSize);
  if (rangeGiven_) {
    const ByteRange& range = ranges_.GetRange(0);
    request_->BeginResponse(206, kPartialContentReason);
    request_->SendHeader(kContentRangeHeader, ranges_.GetContentRange());
    start = static_cast<uint64_t>(range.first);
    // Both ends of the range belong to it: first 500 and last 999 give 500 bytes.
    length = static_cast<uint64_t>(range.last - range.first + 1);
  } else {
    request_->BeginResponse(200, "OK");
  }
  // A handle passed in by UseOpenFile may stand anywhere after its earlier use, so the position is
  // set for whole files as well.
  file.Seek(static_cast<int64_t>(start), FILE_BEGIN);

  TransferStatusReporter& reporter = request_->GetReporter();
  // The total is the whole file even for a range, because positions count from the file's start:
  // bytes 500 to 999 of 2000 run from position 500 to 1000.
  reporter.SetTotalSize(TransferDownload, static_cast<uint64_t>(fileSize));

  const std::string contentType =
      MimeTypeTable::Instance().GetMimeType(ExtractFileExtension(WideToUtf8(localPath_)));
  request_->SendHeader("Content-Length", std::to_string(length));
  request_->SendHeader("Content-Type", contentType);
  // With a length of 0 the loop in SendFileBlocks would not run and would send no header. A HEAD
  // answer still announces the full length in its headers.
  if (request_->IsHeadRequest() || length == 0) {
    // The header block goes out before the position is set, so that the
    // position counts file bytes only and ends at the file's size.
    request_->Write(nullptr, 0);
    reporter.SetPosition(TransferDownload, start);
  } else {
    // The same, with the first block in the header's send.
    SendFileBlocks(*request_, file, length, start);
  }
  request_->EndResponse();
}

}  // namespace Oxlet
