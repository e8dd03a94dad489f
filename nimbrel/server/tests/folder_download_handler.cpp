/*
 * Serves one file of the folder per request: each check that fails answers with a short status
 * page and ends the request, and a request that passes them is handed to the download processor.
 */
#include "folder_download_handler.h"

#include <string>

#include "foundation/mirv_file.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "server/byte_range.h"
#include "server/download_processor.h"
#include "server/http_request.h"

namespace Oxlet::Testing {

namespace {

// The body repeats the status line, so 404 sends "404 Not Found" with Content-Length 13.
void SendStatus(HttpRequest& request, int status, const char* reason) {
  const std::string body = std::to_string(status) + " " + reason;
  request.BeginResponse(status, reason);
  request.SendHeader("Content-Length", std::to_string(body.size()));
  request.Write(body.data(), body.size());
  request.EndResponse();
}

}  // namespace

void FolderDownloadHandler::Handle(HttpRequest& request) {
  if (!filter_.IsIpAllowed(request.GetPeerAddress())) return SendStatus(request, 403, "Forbidden");
  const std::string& path = request.GetPath();
  if (path.empty() || !IsSafeSubPath("/" + path)) return SendStatus(request, 404, "Not Found");
  std::wstring local = folder_ + L"\\" + Utf8ToWide(ReplaceAll(path, "/", "\\"));
  MirvFile file;
  if (!file.Open(local, MirvFileRead, false)) return SendStatus(request, 404, "Not Found");
  const bool rangeGiven = request.HasHeader("RANGE");
  ByteRangeSet ranges;
  if (rangeGiven) {
    ranges.Parse(request.GetHeader("RANGE"));
    // A count of 0 means the header was there but gave no range. Validation precedes the
    // multi-range check, so several unsatisfiable ranges get 416, not 501.
    if (ranges.GetCount() == 0 || !ranges.Validate(static_cast<uint64_t>(file.GetSize()))) {
      return SendStatus(request, 416, kRangeNotSatisfiableReason);
    }
    if (ranges.GetCount() > 1) return SendStatus(request, 501, "Not Implemented");
  }
  // Declared outside the try block so that it is still alive while Process runs.
  CounterToken token;
  try {
    limits_.Acquire(token, request.GetPeerAddress());
  } catch (const ConnectionCountLimitException&) {
    return SendStatus(request, 503, "Service Unavailable");
  }
  DownloadRequestProcessor(path, local, rangeGiven, ranges).Process(request);
}

}  // namespace Oxlet::Testing
