// The share list and folder listings: an HTML page through the request's
// skin with the entries (shares, or the items of one local folder) sorted
// folders first, their links, dates and sizes, and the page variables the
// skins use (address, free space, parent link, upload target, the skins
// and the plugins the user may run). A folder named without its trailing
// "/" is redirected to the same path with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/account_manager.h"
#include "foundation/text_content.h"
#include "server/display_format.h"
#include "server/plugin_manager.h"

namespace Oxlet {

class HttpRequest;
class MountManager;
class ServerContext;

// One row of a listing.
struct FileEntry {
  enum Kind : int32_t { Folder = 1, File = 2 };

  std::wstring name;  // as shown
  std::string link;   // relative, percent-encoded; folders end in "/"
  std::string date;   // FormatFileTime of the last write
  std::string size;   // with thousands separators; empty for folders
  int32_t kind = File;
};

// Folders before files; within a kind, the user's locale order ignoring
// letter case.
bool CompareFileEntries(const FileEntry& a, const FileEntry& b);
// The name order of CompareFileEntries: CSTR_LESS_THAN, CSTR_EQUAL or
// CSTR_GREATER_THAN, 0 when the system cannot compare them.
int CompareEntryNames(std::wstring_view a, std::wstring_view b);

// The entries of one page. Their texts are kept in a few blocks that grow
// with the list, not in strings of their own, so that a listing of many
// entries makes no heap allocation per entry (the process heap serialises
// the threads that list at the same time).
class FileEntryList {
 public:
  FileEntryList();
  ~FileEntryList();
  FileEntryList(const FileEntryList&) = delete;
  FileEntryList& operator=(const FileEntryList&) = delete;

  void AddFile(std::wstring_view name, const FILETIME& lastWrite, uint64_t size);
  void AddFolder(std::wstring_view name, const FILETIME& lastWrite);
  // A folder or file entry for the path on disk; false, with a level-8
  // trace, when its attributes cannot be read or it is offline.
  bool AddPath(const std::wstring& name, const std::wstring& localPath);
  // Sorts the entries in the order of CompareFileEntries (stable), then
  // sets the list "$files" ("$name", "$link", "$date", "$size", and
  // "$is_folder" for folders) and "$total_size". The list shares the
  // entries with the content; no entry may be added afterwards.
  void SetRows(TextContent& content);

  int64_t GetTotal() const { return total_; }

 private:
  class Rows;
  void Add(std::wstring_view name, const FILETIME& lastWrite, int32_t kind, uint64_t size);

  std::shared_ptr<Rows> rows_;
  FileTimeFormatter dates_;
  int64_t total_ = 0;  // the sizes of the file entries
};

// What one page shows.
struct ListPageData {
  bool parent = false;     // "$free_space" and "$display_upper"
  bool upload = false;     // "$upload_path"
  bool showFiles = false;  // "$show_files" and the rows
  std::string content;     // "$content"; a listing leaves it empty
  std::string address;     // "$address"
  std::wstring localFolder;  // whose volume's free space is shown
  std::optional<uint64_t> freeBytes;  // "$free_space", read with the folder
  FileEntryList entries;
};

// A plugin the user may run, as a listing offers it.
using ListedPlugin = PluginInfo;

// Bits of a plugin's type.
constexpr int kViewPluginType = NIMBREL_PLUGIN_VIEW;
constexpr int kActionPluginType = NIMBREL_PLUGIN_ACTION;
constexpr int kFolderViewPluginType = NIMBREL_PLUGIN_FOLDER_VIEW;  // a view offered on folder pages only

// "$view_plugins" and "$action_plugins" (both set, also empty) with a row
// {"$id", "$name"} per offer: a view row for type bit 1, another one for
// bit 4 on folder pages, an action row for bit 2.
void SetPluginRows(TextContent& content, const std::vector<ListedPlugin>& plugins, bool shareList);

// The text before the first "/" (all of it without one), and after it.
std::string GetFirstSegment(const std::string& path);
std::string GetAfterFirstSegment(const std::string& path);

class ListRequestProcessor {
 public:
  // rights: the user's on the requested share, as the dispatch found them.
  ListRequestProcessor(ServerContext& server, Authority rights);
  virtual ~ListRequestProcessor() = default;

  // In skin developers mode the folder skins are read again first, and
  // listings run one at a time.
  void Process(HttpRequest& request);

 private:
  void SendList(HttpRequest& request);
  void ListShares(FileEntryList& entries);
  // The folder's items into the page, with the free space when it shows.
  void ListFolder(ListPageData& page);
  void SendPage(ListPageData& page);
  void SetSkinList(TextContent& content);
  void SetPluginLists(TextContent& content);

  ServerContext& server_;
  MountManager& mounts_;
  HttpRequest* request_ = nullptr;
  Authority rights_;
  bool shareList_ = false;
};

}  // namespace Oxlet
