// The sub-folder list (action "Subdir"): the names of the folders directly
// inside a folder of a share, or of the folder shares for the root, as a
// script array literal that the built-in skin's pages fetch to show menus
// along the page's address. Rendered from the built-in sub-folder template
// (program resource 246), which escapes every name as a JSON string.
#pragma once

#include <cstddef>
#include <memory>

#include "foundation/output_stream.h"
#include "foundation/text_template.h"

namespace Oxlet {

class HttpRequest;
class MountManager;
class ServerContext;

// Parses the template resource again; when it cannot be read or parsed the
// template in use stays. Pages being rendered keep the template they took.
void LoadSubdirTemplate();
// The template in use; loaded on first use when no reload has run yet.
std::shared_ptr<const TextTemplate> GetSubdirTemplate();

class SubdirRequestProcessor : public OutputStream {
 public:
  explicit SubdirRequestProcessor(ServerContext& server);
  ~SubdirRequestProcessor() override = default;

  // The whole reply; allowed tells whether the user may list the share.
  void Process(HttpRequest& request, bool allowed);
  // Into the current request's body.
  void Write(const char* bytes, size_t length) override;

 private:
  void SendShareFolders();
  void SendSubfolders(const std::string& path);
  // 200 with the type, the template rendered with the content.
  void SendArray(const char* contentType, TextContent& content);

  MountManager& mounts_;
  HttpRequest* request_ = nullptr;
};

}  // namespace Oxlet
