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
std::string FreeSpaceText(const std::optional<uint64_t>& freeBytes) {
  if (!freeBytes) return {};
  return FormatThousands(static_cast<int64_t>(*freeBytes));
}

}  // namespace

bool CompareFileEntries(const FileEntry& a, const FileEntry& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  return CompareEntryNames(a.name, b.name) == CSTR_LESS_THAN;
}

int CompareEntryNames(std::wstring_view a, std::wstring_view b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size()));
}

// The entries as the page's rows: for each entry its wide name (for the
// order) in one block, its four texts one after another in another block,
// and the order SetRows made.
class FileEntryList::Rows : public RowTable {
 public:
  struct Entry {
    uint32_t name = 0;  // the wide name's start in names_
    uint32_t nameLength = 0;
    uint32_t texts = 0;  // the start of its texts in texts_
    uint16_t textLengths[4] = {};  // name, link, date, size
    int32_t kind = FileEntry::File;
  };
  enum Text { NameText = 0, LinkText = 1, DateText = 2, SizeText = 3 };

  Rows() {
    entries_.reserve(64);
    names_.reserve(64 * 24);
    texts_.reserve(64 * 96);
  }

  // Starts an entry; its texts follow with EndText after each.
  Entry& Begin(std::wstring_view name, int32_t kind) {
    Entry& entry = entries_.emplace_back();
    entry.name = static_cast<uint32_t>(names_.size());
    entry.nameLength = static_cast<uint32_t>(name.size());
    entry.texts = static_cast<uint32_t>(texts_.size());
    entry.kind = kind;
    names_.append(name);
    return entry;
  }
  std::string& Texts() { return texts_; }
  // The text written since the previous one ends here.
  void EndText(Entry& entry, Text text) {
    uint32_t start = entry.texts;
    for (int i = 0; i < text; ++i) start += entry.textLengths[i];
    entry.textLengths[text] = static_cast<uint16_t>(texts_.size() - start);
  }

  void Sort();

  size_t GetRowCount() const override { return order_.size(); }
  bool FindRowValue(size_t row, std::string_view name, std::string_view& text) const override {
    const Entry& entry = entries_[order_[row]];
    int which = -1;
    if (name == "$name") {
      which = NameText;
    } else if (name == "$link") {
      which = LinkText;
    } else if (name == "$date") {
      which = DateText;
    } else if (name == "$size") {
      which = SizeText;
    } else if (name == "$is_folder" && entry.kind == FileEntry::Folder) {
      text = "1";
      return true;
    }
    if (which < 0) return false;
    size_t start = entry.texts;
    for (int i = 0; i < which; ++i) start += entry.textLengths[i];
    text = std::string_view(texts_).substr(start, entry.textLengths[which]);
    return true;
  }

 private:
  std::wstring_view NameOf(uint32_t index) const {
    return std::wstring_view(names_).substr(entries_[index].name, entries_[index].nameLength);
  }
  // CompareFileEntries of two entries.
  bool Less(uint32_t a, uint32_t b) const {
    if (entries_[a].kind != entries_[b].kind) return entries_[a].kind < entries_[b].kind;
    return CompareEntryNames(NameOf(a), NameOf(b)) == CSTR_LESS_THAN;
  }
  bool SortByKeys();

  std::vector<Entry> entries_;
  std::wstring names_;
  std::string texts_;
  std::vector<uint32_t> order_;
};

void FileEntryList::Rows::Sort() {
  order_.resize(entries_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  if (order_.size() < 2 || SortByKeys()) return;
  std::stable_sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) { return Less(a, b); });
}

// Comparing names one pair at a time makes the system build both sort keys
// at every comparison; the key of each name is built once here instead and
// the keys are compared as bytes. Keys and comparisons come from the same
// tables, but the result is checked against the comparison itself (one
// call per neighbouring pair): the stable order of CompareFileEntries is the
// only order in which every entry goes before its successor or is its equal
// and was added first. Where that fails the caller sorts by comparisons.
bool FileEntryList::Rows::SortByKeys() {
  constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
  std::string keys;
  keys.reserve(entries_.size() * 32);
  std::vector<uint32_t> keyStarts;
  keyStarts.reserve(entries_.size() + 1);
  BYTE buffer[2048];
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    keyStarts.push_back(static_cast<uint32_t>(keys.size()));
    const std::wstring_view name = NameOf(i);
    if (name.empty()) continue;
    const int nameLength = static_cast<int>(name.size());
    int length = LCMapStringW(LOCALE_USER_DEFAULT, kFlags, name.data(), nameLength, reinterpret_cast<LPWSTR>(buffer),
                              sizeof buffer);
    if (length > 0) {
      keys.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
      continue;
    }
    length = LCMapStringW(LOCALE_USER_DEFAULT, kFlags, name.data(), nameLength, nullptr, 0);
    if (length <= 0) return false;
    const size_t start = keys.size();
    keys.resize(start + static_cast<size_t>(length));
    if (LCMapStringW(LOCALE_USER_DEFAULT, kFlags, name.data(), nameLength, reinterpret_cast<LPWSTR>(&keys[start]),
                     length) != length) {
      return false;
    }
  }
  keyStarts.push_back(static_cast<uint32_t>(keys.size()));
  const std::string_view keyText(keys);
  auto key = [&](uint32_t i) { return keyText.substr(keyStarts[i], keyStarts[i + 1] - keyStarts[i]); };
  std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    if (entries_[a].kind != entries_[b].kind) return entries_[a].kind < entries_[b].kind;
    return key(a) < key(b);
  });
  for (size_t i = 1; i < order_.size(); ++i) {
    const uint32_t before = order_[i - 1];
    const uint32_t after = order_[i];
    if (!Less(before, after) && (Less(after, before) || after < before)) return false;
  }
  return true;
}

FileEntryList::FileEntryList() : rows_(std::make_shared<Rows>()) {}

FileEntryList::~FileEntryList() = default;

void FileEntryList::Add(std::wstring_view name, const FILETIME& lastWrite, int32_t kind, uint64_t size) {
  Rows& rows = *rows_;
  Rows::Entry& entry = rows.Begin(name, kind);
  std::string& texts = rows.Texts();
  // Room for the longest texts, so that the link can be encoded from the
  // name in place: three bytes of UTF-8 per unit, three of a link per byte,
  // a date and a size.
  const size_t start = texts.size();
  texts.reserve(start + 12 * name.size() + 128);
  // The UTF-8 name, as WideToUtf8 gives it.
  texts.resize(start + 3 * name.size());
  texts.resize(start + Utf8Encode(&texts[start], name.data(), name.size()));
  rows.EndText(entry, Rows::NameText);
  AppendUrlEncoded(texts, std::string_view(texts).substr(start));
  if (kind == FileEntry::Folder) texts.push_back('/');
  rows.EndText(entry, Rows::LinkText);
  dates_.Append(texts, lastWrite);
  rows.EndText(entry, Rows::DateText);
  if (kind == FileEntry::File) AppendThousands(texts, static_cast<int64_t>(size));
  rows.EndText(entry, Rows::SizeText);
}

void FileEntryList::AddFile(std::wstring_view name, const FILETIME& lastWrite, uint64_t size) {
  Add(name, lastWrite, FileEntry::File, size);
  total_ += static_cast<int64_t>(size);
}

void FileEntryList::AddFolder(std::wstring_view name, const FILETIME& lastWrite) {
  Add(name, lastWrite, FileEntry::Folder, 0);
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
  rows_->Sort();
  content.SetRowTable("$files", rows_);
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
    ListFolder(page);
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

void ListRequestProcessor::ListFolder(ListPageData& page) {
  // A path the share manager refused names no folder; it must not fall back
  // to the current drive.
  if (page.localFolder.empty()) return;
  FileEntryList& entries = page.entries;
  ForEachFolderItem(
      page.localFolder, GetConfig().showHiddenFiles,
      [&entries](const FolderItem& item) {
        if (item.IsDirectory()) {
          entries.AddFolder(item.name, item.lastWrite);
        } else {
          entries.AddFile(item.name, item.lastWrite, item.size);
        }
      },
      page.parent ? &page.freeBytes : nullptr);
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
    content.SetVariable("$free_space", FreeSpaceText(page.freeBytes));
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
