/*
 * Answers a request for folder names by collecting them as template rows and rendering the shared
 * script template into the response. Process picks one of three replies: a refusal, the folder
 * shares for an empty path, or the sub-folders of the path. SendArray hands the processor itself
 * to the template as output stream, so the rendered text comes back through Write to the request
 * that Process stored. The template is published process-wide, and a rendering holds its own
 * reference to it.
 */
#include "server/subdir_request_processor.h"

#include <mutex>
#include <string>
#include <vector>

#include "foundation/byte_buffer.h"
#include "foundation/loaders.h"
#include "foundation/localization_table.h"
#include "foundation/mount_manager.h"
#include "foundation/published.h"
#include "foundation/quindle_config.h"
#include "foundation/resource_ids.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/folder_items.h"
#include "server/http_request.h"
#include "server/request_path.h"
#include "server/server_context.h"

namespace Oxlet {

namespace {

constexpr char kRowsName[] = "$Subdirs";
constexpr char kCurrentFolderPrefix[] = "SUBDIR/";

Published<TextTemplate>& SubdirTemplate() {
  // Built on the first call, so it is ready however early another static object asks for it.
  static Published<TextTemplate> page;
  return page;
}

}  // namespace

void LoadSubdirTemplate() {
  ByteBuffer bytes;
  if (!ReadResource(bytes, kSubdirTemplateResource, kResourceType)) return;
  std::shared_ptr<const TextTemplate> page = ParseTemplate(bytes.data(), bytes.size(), TextTemplate::Context::Script);
  if (page != nullptr) SubdirTemplate().Set(std::move(page));
}

std::shared_ptr<const TextTemplate> GetSubdirTemplate() {
  static std::once_flag loaded;
  std::shared_ptr<const TextTemplate> page = SubdirTemplate().Get();
  if (page == nullptr) {
    std::call_once(loaded, [] {
      // A reload may have published a template between the check above and this one; loading again
      // would be wasted work. The flag is spent even if the load fails, so later calls return null
      // until LoadSubdirTemplate succeeds.
      if (SubdirTemplate().Get() == nullptr) LoadSubdirTemplate();
    });
    page = SubdirTemplate().Get();
  }
  return page;
}

SubdirRequestProcessor::SubdirRequestProcessor(ServerContext& server) : mounts_(server.GetMountManager()) {}

void SubdirRequestProcessor::Write(const char* bytes, size_t length) { request_->WriteBuffered(bytes, length); }

void SubdirRequestProcessor::Process(HttpRequest& request, bool allowed) {
  // Must come first: Write and the Send methods reach the request only through this pointer.
  request_ = &request;
  if (!allowed) {
    request.BeginResponse(200, "OK");
    request.SendHeader("Content-Type", "text/xml");
    request.WriteText("'UNAUTHORIZED'");
    request.EndResponse();
  } else if (request.GetPath().empty()) {
    SendShareFolders();
  } else {
    SendSubfolders(request.GetPath());
  }
}

void SubdirRequestProcessor::SendShareFolders() {
  std::vector<std::string> names;
  mounts_.GetMountNames(names);
  TextContent content;
  for (const std::string& name : names) {
    MountInfo share;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The names are a snapshot, so a share whose details cannot be had is left out and the list
    // goes on.
    if (!mounts_.GetMountInfo(name, share)) continue;
    if (!ReadPresentAttributes(share.localPath, data)) {
      request_->Log(TraceError, TranslateNarrow("Subdir: 목록 생성 도중 항목이 실제로 존재하지 않음을 발견 - %s"),
                    WideToUtf8(share.localPath).c_str());
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      content.AddRow(kRowsName, {{"$dirname", name}});
    }
  }
  content.SetVariable("$Curdir", kCurrentFolderPrefix);
  SendArray("text/xml", content);
}

void SubdirRequestProcessor::SendSubfolders(const std::string& path) {
  const RequestPath requestPath(path);
  const std::wstring folder = mounts_.ResolvePath(requestPath.GetShareName(), requestPath.GetSubPath());
  // An empty result from ResolvePath is treated like a missing folder, without asking the file
  // system about an empty name.
  const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    request_->BeginResponse(404, "Not found");
    request_->WriteText("['404 Not found :(']");
    request_->EndResponse();
    return;
  }
  TextContent content;
  ForEachFolderItem(folder, GetConfig().showHiddenFiles, [&content](const FolderItem& item) {
    if (item.IsDirectory()) content.AddRow(kRowsName, {{"$dirname", WideToUtf8(item.name)}});
  });
  // The request path is appended unchanged, so "docs/sub" gives "SUBDIR/docs/sub".
  content.SetVariable("$Curdir", kCurrentFolderPrefix + path);
  SendArray("text/plain", content);
}

void SubdirRequestProcessor::SendArray(const char* contentType, TextContent& content) {
  request_->BeginResponse(200, "OK");
  request_->SendHeader("Content-Type", contentType);
  // Without a template the reply is still a 200, with an empty body.
  if (std::shared_ptr<const TextTemplate> page = GetSubdirTemplate()) page->Render(content, *this);
  request_->EndResponse();
}

}  // namespace Oxlet
