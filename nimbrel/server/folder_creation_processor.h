// Folder creation (action "MakeDirectory"): one new folder, named by the
// query parameter name, inside the shared folder that the request path
// names. Success sends the browser back to the folder's listing; failure
// shows the skin's message page with the reason.
#pragma once

#include <string>

namespace Oxlet {

class HttpRequest;
class MountManager;
class RequestPath;
class ServerContext;

class MakeDirectoryRequestProcessor {
 public:
  explicit MakeDirectoryRequestProcessor(ServerContext& server);
  virtual ~MakeDirectoryRequestProcessor() = default;

  void Process(HttpRequest& request);
  // The checks before the folder is made; on failure the message says why.
  bool Check(const RequestPath& target, const std::wstring& name);

  const std::string& GetMessage() const { return message_; }

 private:
  ServerContext& server_;
  MountManager& mounts_;
  std::string message_;
};

}  // namespace Oxlet
