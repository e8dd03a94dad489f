// Stores the files of a multipart POST into the shared folder that the
// request path names. Each file arrives under a temporary name
// ("uploading_" + name + ".NIMBREL") and is then renamed to a free final
// name, so a half-received file never carries the user's name. Progress
// goes to the upload status table under the query parameter key. The
// answer is always a short plain-text page: "OK" or the reasons of
// failure, one per line.
#pragma once

#include <cstdint>
#include <string>

namespace Oxlet {

class HttpRequest;
class MountManager;
class RequestPath;
class ServerContext;

// The name with "(n)" before its last "." (or at its end without one), n
// written with thousands separators: report.pdf -> report(1).pdf,
// notes -> notes(1).
std::wstring NumberedFileName(const std::wstring& name, int64_t n);

class UploadRequestProcessor {
 public:
  // Renames that lose a race for a free name are tried again this often.
  static constexpr int kRenameAttempts = 16;
  // Moves a file without replacing an existing one; false with the
  // system's last error set (MoveFileW unless a test gives another).
  using RenameFunction = bool (*)(const std::wstring& from, const std::wstring& to);

  // The share manager is the server's.
  explicit UploadRequestProcessor(ServerContext& server);
  virtual ~UploadRequestProcessor() = default;

  // The whole request: every accepted part is stored, then the answer
  // (status 200) carries the message.
  void ReceiveFile(HttpRequest& request);

  const std::string& GetMessage() const { return message_; }
  void SetRenameFunction(RenameFunction rename) { rename_ = rename; }

 private:
  bool CheckTarget(HttpRequest& request, const RequestPath& target, const std::wstring& folder);
  bool NextFilePart(HttpRequest& request, const RequestPath& target);
  bool CheckPart(HttpRequest& request, const RequestPath& target);
  bool ReceivePart(HttpRequest& request, const std::string& name, const std::wstring& temporaryPath,
                   const std::string& key, uint64_t total);
  // The first free name from the start name on, numbered 1, 2, ... while
  // taken.
  std::wstring MakeTempFileName(const RequestPath& target, const std::wstring& name) const;
  std::wstring MakeFreeFileName(const RequestPath& target, const std::wstring& name) const;
  std::wstring MakeFreeName(const RequestPath& target, const std::wstring& start) const;
  // Renames the received file to a free name, taking the next free one when
  // another upload took the chosen name first. On failure the temporary
  // file is deleted.
  bool RenameUploadedFile(const RequestPath& target, const std::wstring& temporaryPath, const std::wstring& name);
  // Adds a reason on a line of its own.
  void AddReason(const char* reason);

  const MountManager& mounts_;
  std::string message_;
  // A part's file name held a zero byte: the request is answered 400.
  bool badRequest_ = false;
  RenameFunction rename_;
};

}  // namespace Oxlet
