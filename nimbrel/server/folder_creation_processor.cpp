/*
 * Creates one folder inside a shared folder and answers with a redirect or a message page. Process
 * trims and widens the requested name, then lets Check test the name and the target before it
 * touches the disk. The two share message_, which holds the reason shown on the page and written
 * to the log.
 */
#include "server/folder_creation_processor.h"

#include <windows.h>

#include "foundation/localization_table.h"
#include "foundation/mount_manager.h"
#include "foundation/mirv_file.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/folder_items.h"
#include "server/http_request.h"
#include "server/request_path.h"
#include "server/server_context.h"
#include "server/skin_pages.h"

namespace Oxlet {

MakeDirectoryRequestProcessor::MakeDirectoryRequestProcessor(ServerContext& server)
    : server_(server), mounts_(server.GetMountManager()) {}

void MakeDirectoryRequestProcessor::Process(HttpRequest& request) {
  const RequestPath target(request.GetPath());
  const std::string received = request.GetQueryValue("name");
  const std::wstring name = Utf8ToWide(TrimBlanks(received));
  // This general text is set first and stays when Check passes but the system refuses to create
  // the folder, for example because the name already exists. Check replaces it with a more exact
  // reason.
  message_ = TranslateNarrow("폴더를 만들지 못했습니다.");

  bool created = false;
  if (Check(target, name)) {
    const std::wstring path = LocalPathInFolder(mounts_, target, name);
    // CreateDirectoryW makes only the last level of the path, so for a name such as "a/b" the
    // folder "a" must already exist.
    created = CreateDirectoryW(path.c_str(), nullptr) != 0;
  }
  if (created) {
    SendRedirect(request, ".");
    request.Log(TraceShare, TranslateNarrow("MakeDirectory 성공 - %s"), received.c_str());
  } else {
    SendMessagePage(request, server_, TranslateNarrow("폴더 만들기 실패"), message_, false);
    request.Log(TraceConnection, TranslateNarrow("MakeDirectory 실패 : %s - %s"), message_.c_str(),
                received.c_str());
  }
}

bool MakeDirectoryRequestProcessor::Check(const RequestPath& target, const std::wstring& name) {
  // Filled by the lookup below, of which only the result matters: whether the share exists.
  MountInfo share;
  const std::wstring folder = mounts_.ResolvePath(target.GetShareName(), target.GetSubPath());
  // An empty path is not looked up and counts as having no attributes. INVALID_FILE_ATTRIBUTES has
  // all bits set, the directory bit included, so presence must be tested before that bit is.
  const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
  if (name.empty()) {
    // The first failing test decides the message, so the order of the branches matters: the name's
    // own faults come before those of the share and the folder.
    message_ = TranslateNarrow("폴더 이름이 입력되지 않았습니다.");
  } else if (RequestPath(WideToUtf8(name)).HasTraversal()) {
    message_ = TranslateNarrow("잘못된 경로입니다.");
  } else if (!mounts_.GetMountInfo(target.GetShareName(), share)) {
    message_ = TranslateNarrow("폴더를 만들도록 지정된 폴더가 존재하지 않습니다.");
  } else if (folder.empty()) {
    // The share manager refused the folder's own path.
    message_ = TranslateNarrow("잘못된 경로입니다.");
  } else if (!AttributesMeanPresent(attributes)) {
    message_ = TranslateNarrow("폴더를 만들도록 지정된 폴더가 존재하지 않습니다.");
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    message_ = TranslateNarrow("업로드가 금지된 폴더입니다.");
  } else if (LocalPathInFolder(mounts_, target, name).empty()) {
    // A device name, a stream, a segment of dots or blanks, or a way out
    // of the share.
    message_ = TranslateNarrow("잘못된 경로입니다.");
  } else {
    // By now the joined path has resolved to a non-empty one, and Process resolves it again with
    // the same arguments.
    return true;
  }
  return false;
}

}  // namespace Oxlet
