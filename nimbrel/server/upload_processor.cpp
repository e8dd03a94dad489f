/*
 * Streams each accepted part of a multipart upload into a temporary file in the target folder and
 * renames it once it is complete. ReceiveFile checks the target, then alternates between finding
 * the next acceptable part and receiving it, so one failed file does not by itself stop those
 * after it. The helpers return false and leave the reason in message_, which becomes the body of
 * the answer, while badRequest_ ends the loop and makes the answer a 400. Neither member is reset
 * when a request starts, so a reused object would carry them over.
 */
#include "server/upload_processor.h"

#include <windows.h>

#include <stdexcept>

#include "foundation/byte_buffer.h"
#include "foundation/localization_table.h"
#include "foundation/mirv_file.h"
#include "foundation/mount_manager.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/display_format.h"
#include "server/download_processor.h"
#include "server/folder_items.h"
#include "server/http_request.h"
#include "server/request_path.h"
#include "server/server_context.h"
#include "server/upload_status.h"

namespace Oxlet {

namespace {

constexpr char kUploadFieldName[] = "uploadfile";

// The part's file name as it is stored: wide, without blanks and line
// breaks at either end.
std::wstring StoredName(const std::string& fileName) { return Utf8ToWide(TrimBlanks(fileName)); }

// MoveFileW fails when the target exists, and RenameUploadedFile relies on exactly that failure to
// notice a name taken in the meantime.
bool MoveWithoutReplacing(const std::wstring& from, const std::wstring& to) {
  return MoveFileW(from.c_str(), to.c_str()) != 0;
}

}  // namespace

std::wstring NumberedFileName(const std::wstring& name, int64_t n) {
  const std::wstring number = L"(" + Utf8ToWide(FormatThousands(n)) + L")";
  // Only the last dot counts: archive.tar.gz becomes archive.tar(1).gz, and .profile, with its dot
  // at position 0, becomes (1).profile.
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return name + number;
  return name.substr(0, dot) + number + name.substr(dot);
}

UploadRequestProcessor::UploadRequestProcessor(ServerContext& server)
    : mounts_(server.GetMountManager()), rename_(&MoveWithoutReplacing) {}

void UploadRequestProcessor::ReceiveFile(HttpRequest& request) {
  const RequestPath target(request.GetPath());
  const std::wstring folder = mounts_.ResolvePath(target.GetShareName(), target.GetSubPath());
  request.Log(TraceShare, "%s", TranslateNarrow("ReceiveFile 요청"));

  bool lastResult = false;
  if (CheckTarget(request, target, folder) && NextFilePart(request, target)) {
    do {
      const std::string name = request.GetPartFileName();
      const std::wstring wideName = StoredName(name);
      request.Log(TraceShare, TranslateNarrow("ReceiveFile 시작: %s"), name.c_str());
      // The path is decoded already.
      std::string shown = request.GetPath();
      if (shown.empty() || shown.back() != '/') shown += '/';
      request.GetReporter().SetRequest(shown + name);
      const std::string key = request.GetQueryValue("key");
      // The temporary file lies in the same folder as the final one, so the later rename has no
      // data to move. An empty path is turned away by ReceivePart.
      const std::wstring temporaryPath = LocalPathInFolder(mounts_, target, MakeTempFileName(target, wideName));
      // This is the length of the whole body with its delimiters and part headers, so the bytes
      // received for a file end up below it.
      const uint64_t total = ParseNumber(request.GetHeader("CONTENT-LENGTH"));
      if (ReceivePart(request, name, temporaryPath, key, total)) {
        message_ = "OK";
        // The progress page tells the end only once the file has its name.
        lastResult = RenameUploadedFile(target, temporaryPath, wideName);
        EndUploadStatus(key, lastResult);
      } else {
        lastResult = false;
      }
      request.Log(lastResult ? TraceShare : TraceConnection, TranslateNarrow("ReceiveFile 끝: %s - %s"),
                  message_.c_str(), name.c_str());
    } while (NextFilePart(request, target));
  }

  // Files already stored from earlier parts stay in place; the 400 carries no message.
  if (badRequest_) {
    request.BeginResponse(400, "Bad Request");
    request.EndResponse();
    request.Log(TraceConnection, "%s", TranslateNarrow("ReceiveFile 완료"));
    return;
  }
  request.BeginResponse(200, "OK");
  request.SendHeader("Content-Type", "text/plain");
  request.Write(message_.data(), message_.size());
  request.EndResponse();
  request.Log(lastResult ? TraceShare : TraceConnection, "%s", TranslateNarrow("ReceiveFile 완료"));
}

bool UploadRequestProcessor::CheckTarget(HttpRequest& request, const RequestPath& target,
                                         const std::wstring& folder) {
  MountInfo share;
  const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
  // The first failing test picks the message. The share is looked up before an empty folder is
  // judged, so an unknown share is reported as a missing folder and not as a bad path.
  if (target.HasTraversal()) {
    message_ = TranslateNarrow("잘못된 경로입니다.");
  } else if (!mounts_.GetMountInfo(target.GetShareName(), share)) {
    message_ = TranslateNarrow("업로드 대상으로 지정된 폴더가 존재하지 않습니다.");
  } else if (folder.empty()) {
    // The share manager refused the sub path (a device name, a stream, a
    // way out of the share).
    message_ = TranslateNarrow("잘못된 경로입니다.");
  } else if (!AttributesMeanPresent(attributes)) {
    message_ = TranslateNarrow("업로드 대상으로 지정된 폴더가 존재하지 않습니다.");
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    message_ = TranslateNarrow("업로드가 금지된 폴더입니다.");
  } else if (!request.HasQuery("key")) {
    message_ = TranslateNarrow("GET[key]가 없습니다.");
  } else {
    return true;
  }
  return false;
}

bool UploadRequestProcessor::NextFilePart(HttpRequest& request, const RequestPath& target) {
  // An empty part name marks the end of the parts. Rejected ones are passed over until one is
  // accepted or badRequest_ is set.
  while (!badRequest_ && !request.NextPart().empty()) {
    if (CheckPart(request, target)) return true;
  }
  return false;
}

bool UploadRequestProcessor::CheckPart(HttpRequest& request, const RequestPath& target) {
  const std::string fileName = request.GetPartFileName();
  const std::wstring name = StoredName(fileName);
  if (fileName.find('\0') != std::string::npos) {
    // No file name holds a zero byte; the system would cut the name there.
    badRequest_ = true;
  } else if (name.empty()) {
    // A browser sends the file field with an empty name when nothing was chosen; a name of blanks
    // also ends up here after trimming.
    AddReason(TranslateNarrow("올릴 파일이 선택되지 않았습니다."));
  } else if (request.GetPartName() != kUploadFieldName) {
    AddReason(TranslateNarrow("잘못된 형식의 요청입니다."));
  } else if (RequestPath(fileName).HasTraversal() || IsUploadTemporaryName(name) ||
             LocalPathInFolder(mounts_, target, name).empty()) {
    AddReason(TranslateNarrow("잘못된 경로입니다."));
  } else {
    return true;
  }
  return false;
}

bool UploadRequestProcessor::ReceivePart(HttpRequest& request, const std::string& name,
                                         const std::wstring& temporaryPath, const std::string& key, uint64_t total) {
  TransferStatusReporter& reporter = request.GetReporter();
  reporter.SetTotalSize(TransferUpload, total);
  MirvFile file;
  // A failure here comes before BeginUploadStatus, so there is no status entry to end.
  if (temporaryPath.empty() || !file.Open(temporaryPath, MirvFileWrite, true)) {
    message_ = TranslateNarrow("파일을 열지 못했습니다.");
    return false;
  }
  BeginUploadStatus(key, name, total);
  try {
    ByteBuffer buffer;
    uint64_t received = 0;
    for (;;) {
      TransferChunkSize(buffer, reporter.GetSpeed(TransferUpload));
      const int count = request.ReadPartData(buffer.data(), static_cast<int>(buffer.size()));
      request.Log(TraceDebug, TranslateNarrow("%d byte received."), count);
      // Zero or less ends the loop for a finished part and a broken one alike; IsPartComplete
      // tells them apart afterwards.
      if (count <= 0) break;
      if (file.Write(buffer.data(), static_cast<uint32_t>(count)) != static_cast<uint32_t>(count)) {
        throw std::runtime_error(TranslateNarrow("파일에 쓸 수 없습니다."));
      }
      received += static_cast<uint64_t>(count);
      UpdateUploadStatus(key, received);
    }
    // A body that ended before the part's delimiter (a cut connection, a
    // short Content-Length, no closing delimiter) brought no whole file.
    if (!request.IsPartComplete()) throw std::runtime_error(TranslateNarrow("업로드가 실패했습니다."));
    file.Close();
    return true;
  } catch (const std::exception& e) {
    // The exception stops here, so the caller can go on with the next part. The file is closed
    // first, since an open handle can make DeleteFileW fail.
    file.Close();
    message_ = e.what();
    EndUploadStatus(key, false);
    if (!DeleteFileW(temporaryPath.c_str())) message_ += TranslateNarrow(" / 임시파일 제거 실패");
    return false;
  }
}

std::wstring UploadRequestProcessor::MakeFreeName(const RequestPath& target, const std::wstring& start) const {
  std::wstring candidate = start;
  for (int64_t n = 1; FileExists(LocalPathInFolder(mounts_, target, candidate)); ++n) {
    // The number is put on the start name, not on the last candidate, so two taken names lead to
    // report(2).pdf and not to report(1)(1).pdf.
    candidate = NumberedFileName(start, n);
  }
  return candidate;
}

std::wstring UploadRequestProcessor::MakeTempFileName(const RequestPath& target, const std::wstring& name) const {
  // While one a.txt is arriving, a second becomes uploading_a.txt(1).NIMBREL: the number goes
  // before the last dot, that of the suffix, so prefix and suffix stay intact.
  return MakeFreeName(target, kUploadTemporaryPrefix + name + kUploadTemporarySuffix);
}

std::wstring UploadRequestProcessor::MakeFreeFileName(const RequestPath& target, const std::wstring& name) const {
  return MakeFreeName(target, name);
}

bool UploadRequestProcessor::RenameUploadedFile(const RequestPath& target, const std::wstring& temporaryPath,
                                                const std::wstring& name) {
  // A name is free only at the moment of the check, so a lost race picks a new one, with 16
  // attempts in all. Other errors, such as denied access, end the loop, since another name would
  // not help.
  for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
    const std::wstring finalPath = LocalPathInFolder(mounts_, target, MakeFreeFileName(target, name));
    if (finalPath.empty()) break;
    if (rename_(temporaryPath, finalPath)) return true;
    // Read at once, before another system call can replace it.
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  message_ = TranslateNarrow("업로드 후 파일 이름 변경 실패");
  if (!DeleteFileW(temporaryPath.c_str())) message_ += TranslateNarrow(" / 임시파일 제거 실패");
  return false;
}

void UploadRequestProcessor::AddReason(const char* reason) {
  if (!message_.empty()) message_ += "\r\n";
  message_ += reason;
}

}  // namespace Oxlet
