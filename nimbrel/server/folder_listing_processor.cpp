#include "server/folder_listing_processor.h"

#include <algorithm>

#include "foundation/critical_section.h"
#include "foundation/localization_table.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/display_format.h"
#include "server/folder_items.h"
#include "server/http_request.h"
#include "server/request_path.h"
#include "server/server_context.h"
#include "server/skin_pages.h"

namespace Oxlet {

namespace {

// The free bytes the caller may use on the folder's volume, "" when the
// system cannot tell.
std::string FreeSpaceText(const std::wstring& folder) {
  ULARGE_INTEGER available;
  if (folder.empty() || !GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return {};
  return FormatThousands(static_cast<int64_t>(available.QuadPart));
}

}  // namespace

bool CompareFileEntries(const FileEntry& a, const FileEntry& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.name.c_str(), static_cast<int>(a.name.size()),
                        b.name.c_str(), static_cast<int>(b.name.size())) == CSTR_LESS_THAN;
}

void FileEntryList::AddFile(const std::wstring& name, const FILETIME& lastWrite, uint64_t size) {
  FileEntry entry;
  entry.name = name;
  entry.link = UrlEncode(WideToUtf8(name));
  entry.date = FormatFileTime(lastWrite);
  entry.size = FormatThousands(static_cast<int64_t>(size));
  entry.kind = FileEntry::File;
  entries_.push_back(std::move(entry));
  total_ += static_cast<int64_t>(size);
}

void FileEntryList::AddFolder(const std::wstring& name, const FILETIME& lastWrite) {
  FileEntry entry;
  entry.name = name;
  entry.link = UrlEncode(WideToUtf8(name)) + "/";
  entry.date = FormatFileTime(lastWrite);
  entry.kind = FileEntry::Folder;
  entries_.push_back(std::move(entry));
}

bool FileEntryList::AddPath(const std::wstring& name, const std::wstring& localPath) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!ReadPresentAttributes(localPath, data)) {
    TraceLog(TraceError, TranslateNarrow("파일 목록 생성 도중 파일이 존재하지 않음을 발견 - %s"),
             WideToUtf8(localPath).c_str());
    return false;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    AddFolder(name, data.ftLastWriteTime);
  } else {
    AddFile(name, data.ftLastWriteTime, (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  }
  return true;
}

void FileEntryList::SetRows(TextContent& content) {
  std::stable_sort(entries_.begin(), entries_.end(), CompareFileEntries);
  std::vector<TextContent::Row> rows;
  rows.reserve(entries_.size());
  for (const FileEntry& entry : entries_) {
    TextContent::Row row{{"$name", WideToUtf8(entry.name)}, {"$link", entry.link}, {"$date", entry.date},
                         {"$size", entry.size}};
    if (entry.kind == FileEntry::Folder) row.emplace("$is_folder", "1");
    rows.push_back(std::move(row));
  }
  content.SetRows("$files", std::move(rows));
  content.SetVariable("$total_size", FormatThousands(total_));
}

void SetPluginRows(TextContent& content, const std::vector<ListedPlugin>& plugins, bool shareList) {
  std::vector<TextContent::Row> views;
  std::vector<TextContent::Row> actions;
  for (const ListedPlugin& plugin : plugins) {
    const TextContent::Row row{{"$id", plugin.id}, {"$name", plugin.name}};
    if ((plugin.type & kViewPluginType) != 0) views.push_back(row);
    if ((plugin.type & kFolderViewPluginType) != 0 && !shareList) views.push_back(row);
    if ((plugin.type & kActionPluginType) != 0) actions.push_back(row);
  }
  content.SetRows("$view_plugins", views);
  content.SetRows("$action_plugins", actions);
}

std::string GetFirstSegment(const std::string& path) { return RequestPath(path).GetShareName(); }

std::string GetAfterFirstSegment(const std::string& path) { return RequestPath(path).GetSubPath(); }

ListRequestProcessor::ListRequestProcessor(ServerContext& server, Authority rights)
    : server_(server), mounts_(server.GetMountManager()), rights_(rights) {}

void ListRequestProcessor::Process(HttpRequest& request) {
  if (!GetConfig().skinDevelopersMode) {
    SendList(request);
    return;
  }
  static CriticalSection developerLock;
  ScopedLock lock(developerLock);
  LoadFolderSkins();
  SendList(request);
}

void ListRequestProcessor::SendList(HttpRequest& request) {
  request_ = &request;
  request.Log(TraceShare, "%s", TranslateNarrow("SendList 시작"));
  const std::string& path = request.GetPath();
  ListPageData page;
  if (path.empty()) {
    shareList_ = true;
    page.address = "/";
    page.showFiles = true;
    ListShares(page.entries);
    SendPage(page);
  } else if (path.back() == '/') {
    shareList_ = false;
    page.address = "/" + path;
    page.showFiles = true;
    page.parent = !GetAfterFirstSegment(path).empty() || GetConfig().canRootAccess;
    MountInfo share;
    page.upload = mounts_.GetMountInfo(GetFirstSegment(path), share) && rights_.Has(Authority::Upload);
    const RequestPath requestPath(path);
    page.localFolder = mounts_.ResolvePath(requestPath.GetShareName(), requestPath.GetSubPath());
    ListFolder(page.entries, page.localFolder);
    SendPage(page);
  } else {
    SendRedirect(request, "/" + path + "/");
  }
  request.Log(TraceShare, "%s", TranslateNarrow("SendList 성공"));
}

void ListRequestProcessor::ListShares(FileEntryList& entries) {
  std::vector<std::string> names;
  mounts_.GetMountNames(names);
  for (const std::string& name : names) {
    MountInfo share;
    if (mounts_.GetMountInfo(name, share)) entries.AddPath(Utf8ToWide(name), share.localPath);
  }
}

void ListRequestProcessor::ListFolder(FileEntryList& entries, const std::wstring& localFolder) {
  // A path the share manager refused names no folder; it must not fall back
  // to the current drive.
  if (localFolder.empty()) return;
  ForEachFolderItem(localFolder, GetConfig().showHiddenFiles, [&entries](const DirectoryIterator& item) {
    if (item.IsDirectory()) {
      entries.AddFolder(item.GetFileName(), item.GetLastWriteTime());
    } else {
      entries.AddFile(item.GetFileName(), item.GetLastWriteTime(), item.GetSize());
    }
  });
}

void ListRequestProcessor::SendPage(ListPageData& page) {
  TextContent content;
  content.SetVariable("$address", page.address);
  content.SetVariable("$content", page.content);
  if (page.showFiles) {
    content.SetVariable("$show_files", "1");
    page.entries.SetRows(content);
  }
  if (page.parent) {
    content.SetVariable("$free_space", FreeSpaceText(page.localFolder));
    content.SetVariable("$display_upper", "1");
  }
  if (page.upload) content.SetVariable("$upload_path", UrlEncode(page.address));
  SetSkinList(content);
  SetPluginLists(content);
  HtmlPageSender sender(server_, *request_, 200, "OK");
  sender.SendSkinPage(content);
}

void ListRequestProcessor::SetSkinList(TextContent& content) {
  std::vector<std::string> names;
  SkinManager::Instance().GetSkinNames(names);
  std::vector<TextContent::Row> rows;
  for (const std::string& name : names) rows.push_back({{"$name", name}});
  content.SetRows("$skins", rows);
}

void ListRequestProcessor::SetPluginLists(TextContent& content) {
  std::vector<PluginInfo> plugins;
  PluginManager::GetInstance().GetPluginList(plugins, rights_);
  SetPluginRows(content, plugins, shareList_);
}

}  // namespace Oxlet
