/*
 * Checks folder listings from the HTTP answer down to the parts that build it. The fixture's tests
 * fetch pages through a test server with a probe skin that prints the page variables on one line
 * and then a line per row, which FirstLine and Rows cut apart again. The remaining tests call the
 * pieces directly: the entry comparison, the folder enumeration with its free space, the sorted
 * entry list and the plugin rows. The configuration is shared by the whole process, so the fixture
 * saves the settings it changes and puts them back.
 */
#include "data_model_support.h"
#include "server/folder_listing_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/mirv_file.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/text_conversion.h"
#include "foundation/text_template.h"
#include "foundation/trace.h"
#include "loopback.h"
#include "server/folder_items.h"
#include "test_support.h"
#include "processor_test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::HeaderOf;
using ServerTesting::ProcessorTestServer;
using Testing::TraceCapture;
using Testing::WriteWholeFile;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Every variable of a listing page: one header line, then a line per row.
constexpr char kProbeSkin[] =
    "address=$address content=$content show=$show_files#if( $display_upper ) upper=$display_upper#end"
    "#if( $free_space ) free=yes#end#if( $upload_path ) upload=$upload_path#end total=$total_size"
    " skins=#foreach( $skins )$name,#end views=#foreach( $view_plugins )$id,#end"
    " actions=#foreach( $action_plugins )$id,#end\n"
    "#foreach( $files )$name|$link|$date|$size|#if( $is_folder )folder#end\n#end";

// The rows of a probe page: "name|link|date|size|folder".
std::vector<std::string> Rows(const std::string& answer) {
  std::vector<std::string> rows;
  std::string body = BodyOf(answer);
  size_t start = body.find('\n');
  // Starts at the newline that ends the header line. A page without rows ends right there, so
  // start + 1 equals the size and nothing is added. If the last row had no newline, end would be
  // npos, substr would take the rest and the loop would stop.
  while (start != std::string::npos && start + 1 < body.size()) {
    const size_t end = body.find('\n', start + 1);
    rows.push_back(body.substr(start + 1, end - start - 1));
    start = end;
  }
  return rows;
}

std::string FirstLine(const std::string& answer) {
  const std::string body = BodyOf(answer);
  // Without a newline find returns npos, and substr then yields the whole body.
  return body.substr(0, body.find('\n'));
}

void SetLocalWriteTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  const FILETIME time = ServerTesting::LocalFileTime(year, month, day, hour, minute);
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory, and one caller passes a
  // folder. FILE_WRITE_ATTRIBUTES is all the access SetFileTime needs.
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

class ListRequestProcessorTest : public ::testing::Test {
 protected:
  // saved_ is filled in the initializer list, before the body overwrites the settings. The values
  // set here are the common starting point, and tests change them as they need.
  ListRequestProcessorTest() : server_(L"folder_listing"), saved_(GetConfig()) {
    SkinManager::Instance().AddSkin("probe", "text/plain", kProbeSkin, std::strlen(kProbeSkin));
    GetConfig().showHiddenFiles = false;
    GetConfig().canRootAccess = true;
    GetConfig().skinDevelopersMode = false;
  }
  // GetConfig() refers to shared state, so without this a setting changed by one test would leak
  // into the next.
  ~ListRequestProcessorTest() override {
    GetConfig().showHiddenFiles = saved_.showHiddenFiles;
    GetConfig().canRootAccess = saved_.canRootAccess;
    GetConfig().skinDevelopersMode = saved_.skinDevelopersMode;
  }

  std::string List(const std::string& path) { return server_.Get(path + "?skin=probe"); }

  ProcessorTestServer server_;
  // Copies just the three settings the tests touch. A test that changes another one must add it
  // here and in the destructor.
  struct Saved {
    explicit Saved(const QuindleConfig& config)
        : showHiddenFiles(config.showHiddenFiles),
          canRootAccess(config.canRootAccess),
          skinDevelopersMode(config.skinDevelopersMode) {}
    bool showHiddenFiles;
    bool canRootAccess;
    bool skinDevelopersMode;
  } saved_;
};

TEST_F(ListRequestProcessorTest, TheShareListHasFoldersFirstAndOnlyFileSharesInTheTotal) {
  ASSERT_TRUE(server_.IsListening());
  server_.context.AddFolderShare(L"b");
  server_.context.AddFolderShare(L"A");
  server_.context.AddFileShare(L"c.txt", std::string(1234, 'c'));
  // The share stays registered while its folder is deleted, so the listing meets a share with
  // nothing behind it. It must be left out of the rows and named in the trace.
  const std::wstring gone = server_.context.AddFolderShare(L"gone");
  RemoveDirectoryW(gone.c_str());
  TraceCapture trace;
  const std::string answer = List("/");
  EXPECT_EQ(HeaderOf(answer), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n");
  // The total is the 1,234 bytes of c.txt alone; the folder shares add nothing. The skin list is
  // matched only by its start, since skins other than the probe may be registered.
  EXPECT_THAT(FirstLine(answer), StartsWith("address=/ content= show=1 total=1,234 skins="));
  EXPECT_THAT(FirstLine(answer), HasSubstr("probe,"));
  const std::vector<std::string> rows = Rows(answer);
  ASSERT_EQ(rows.size(), 3u);
  // "b" was shared before "A", so this order comes from sorting without regard to case, not from
  // the order of addition.
  EXPECT_THAT(rows[0], StartsWith("A|A/|"));
  EXPECT_THAT(rows[1], StartsWith("b|b/|"));
  EXPECT_THAT(rows[2], StartsWith("c.txt|c.txt|"));
  EXPECT_THAT(rows[2], HasSubstr("|1,234|"));
  EXPECT_TRUE(trace.Contains("gone"));
}

TEST_F(ListRequestProcessorTest, AFolderWithoutItsSlashIsRedirected) {
  ASSERT_TRUE(server_.IsListening());
  server_.context.AddFolderShare(L"music");
  EXPECT_EQ(server_.Get("/music"),
            "HTTP/1.1 301 Moved Permanently\r\nLocation: /music/\r\nConnection:close\r\n\r\n");
}

TEST_F(ListRequestProcessorTest, ParentLinkAndFreeSpaceBelowTheTopOrWhenTheShareListIsOpen) {
  ASSERT_TRUE(server_.IsListening());
  const std::wstring music = server_.context.AddFolderShare(L"music");
  CreateDirectoryW((music + L"\\rock").c_str(), nullptr);
  // The parent link and the free space go together, so one flag covers both. They are absent only
  // at the top of a share while the share list is closed; /music/rock/ has /music/ above it either
  // way.
  struct {
    const char* path;
    bool canRootAccess;
    bool parent;
  } cases[] = {
      {"/music/", false, false},
      {"/music/", true, true},
      {"/music/rock/", false, true},
      {"/music/rock/", true, true},
  };
  for (const auto& c : cases) {
    GetConfig().canRootAccess = c.canRootAccess;
    const std::string line = FirstLine(List(c.path));
    EXPECT_EQ(line.find(" upper=1") != std::string::npos, c.parent) << c.path << " " << line;
    EXPECT_EQ(line.find(" free=yes") != std::string::npos, c.parent) << c.path << " " << line;
  }
}

TEST_F(ListRequestProcessorTest, TheUploadTargetNeedsTheUploadRight) {
  ASSERT_TRUE(server_.IsListening());
  const std::wstring music = server_.context.AddFolderShare(L"music");
  CreateDirectoryW((music + L"\\rock and roll").c_str(), nullptr);
  // The blank after the last slash pins the end of the value, and the folder name must come back
  // percent-encoded.
  EXPECT_THAT(FirstLine(List("/music/rock%20and%20roll/")), HasSubstr(" upload=/music/rock%20and%20roll/ "));
  // Replaces the rights for the requests that follow; without the upload right the skin's #if
  // drops the whole "upload=" part.
  server_.routes.rights = Authority{Authority::List | Authority::Download};
  EXPECT_THAT(FirstLine(List("/music/rock%20and%20roll/")), Not(HasSubstr("upload=")));
}

TEST_F(ListRequestProcessorTest, RowsCarryEscapedNamesEncodedLinksDatesAndSizes) {
  ASSERT_TRUE(server_.IsListening());
  const std::wstring docs = server_.context.AddFolderShare(L"docs");
  CreateDirectoryW((docs + L"\\Zeta & co").c_str(), nullptr);
  WriteWholeFile(docs + L"\\it's #1.txt", std::string(1500, 'x'));
  WriteWholeFile(docs + L"\\a.txt", "");
  // SetLength gives the file its size without writing the content. It is closed before the listing
  // is requested.
  MirvFile big(docs + L"\\big.bin", MirvFileWrite, false);
  ASSERT_TRUE(big.SetLength(1234567890));
  big.Close();
  // Five past midnight and 13:07 cover both turns of the 12-hour clock: 00:05 must show as AM
  // 12:05 and 13:07 as PM 01:07.
  SetLocalWriteTime(docs + L"\\a.txt", 2009, 4, 18, 0, 5);
  SetLocalWriteTime(docs + L"\\Zeta & co", 2009, 4, 18, 13, 7);
  const std::string answer = List("/docs/");
  // 1,234,567,890 + 1,500 + 0 = 1,234,569,390; the folder does not count.
  EXPECT_THAT(FirstLine(answer), HasSubstr(" total=1,234,569,390 "));
  // A folder has an empty size column, while an empty file shows 0. Names are HTML-escaped and
  // links percent-encoded, so "&" becomes "&amp;" in one and "%26" in the other. The two files
  // whose time was not set are matched only by the century of their date.
  EXPECT_THAT(Rows(answer), ElementsAre("Zeta &amp; co|Zeta%20%26%20co/|2009-04-18 PM 01:07||folder",
                                        "a.txt|a.txt|2009-04-18 AM 12:05|0|",
                                        AllOf(StartsWith("big.bin|big.bin|20"), EndsWith("|1,234,567,890|")),
                                        AllOf(StartsWith("it&#39;s #1.txt|it%27s%20%231.txt|20"), EndsWith("|1,500|"))));
}

TEST_F(ListRequestProcessorTest, HiddenItemsOnlyWhileHiddenFilesAreShown) {
  ASSERT_TRUE(server_.IsListening());
  const std::wstring docs = server_.context.AddFolderShare(L"docs");
  WriteWholeFile(docs + L"\\seen.txt", "s");
  WriteWholeFile(docs + L"\\secret.txt", "h");
  SetFileAttributesW((docs + L"\\secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // Makes sure the attribute took effect; otherwise the count of 1 below would fail for a reason
  // outside the listing.
  ASSERT_NE(GetFileAttributesW((docs + L"\\secret.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Rows(List("/docs/")).size(), 1u);
  GetConfig().showHiddenFiles = true;
  EXPECT_EQ(Rows(List("/docs/")).size(), 2u);
}

TEST_F(ListRequestProcessorTest, DevelopersModeReadsTheFolderSkinsForEveryListing) {
  ASSERT_TRUE(server_.IsListening());
  server_.context.AddFolderShare(L"docs");
  // Folder skins lie in "skin\" of the program's folder, the current one.
  const std::wstring folder = server_.context.Folder().Path();
  const Testing::ScopedCurrentDirectory current(folder);
  CreateDirectoryW((folder + L"\\skin").c_str(), nullptr);
  CreateDirectoryW((folder + L"\\skin\\fresh").c_str(), nullptr);
  WriteWholeFile(folder + L"\\skin\\fresh\\setting.ini", "skin=page.txt\r\nmimeType=text/plain\r\n");
  WriteWholeFile(folder + L"\\skin\\fresh\\page.txt", "fresh $address");
  // Asked before the mode is switched on: the skin lies on disk but has not been read. The same
  // request succeeds afterwards, so the difference comes from the setting alone.
  EXPECT_EQ(BodyOf(server_.Get("/docs/?skin=fresh")), "Unable to find the skin.");
  GetConfig().skinDevelopersMode = true;
  EXPECT_EQ(BodyOf(server_.Get("/docs/?skin=fresh")), "fresh /docs/");
}

TEST(CompareFileEntriesTest, FoldersFirstThenNamesIgnoringCaseInAStableOrder) {
  auto entry = [](const wchar_t* name, int32_t kind) {
    FileEntry e;
    e.name = name;
    e.kind = kind;
    return e;
  };
  // README and Readme are equal when case is ignored, so they must keep this order. The folder "b"
  // is placed after a file to show that the kind outweighs the name.
  std::vector<FileEntry> entries = {entry(L"b.txt", FileEntry::File),   entry(L"b", FileEntry::Folder),
                                    entry(L"README", FileEntry::File),  entry(L"A", FileEntry::Folder),
                                    entry(L"Readme", FileEntry::File),  entry(L"a.txt", FileEntry::File)};
  // The comparison treats such names as equal, and std::sort would be free to swap them.
  std::stable_sort(entries.begin(), entries.end(), CompareFileEntries);
  std::vector<std::wstring> names;
  for (const FileEntry& e : entries) names.push_back(e.name);
  EXPECT_THAT(names, ElementsAre(L"A", L"b", L"a.txt", L"b.txt", L"README", L"Readme"));
}

// The folder is read in large blocks through its handle; what it finds, in
// which order and with which attributes, times and sizes, is what a search
// by name finds (the items of several blocks included).
TEST(ForEachFolderItemTest, FindsWhatASearchByNameFinds) {
  Testing::TestFolder folder(L"folder_items");
  CreateDirectoryW(folder.File(L"sub folder").c_str(), nullptr);
  WriteWholeFile(folder.File(L"hidden.txt"), "h");
  SetFileAttributesW(folder.File(L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // An item with this name must not be reported in either mode, so the reference search below
  // skips it too.
  WriteWholeFile(folder.File(L"uploading_part.NIMBREL"), "partial");
  // File i holds i bytes, so a size paired with the wrong name shows up in the comparison.
  for (int i = 0; i < 700; ++i) {
    WriteWholeFile(folder.File(L"a file with a rather long name to fill the blocks " + std::to_wstring(i) + L".txt"),
                   std::string(static_cast<size_t>(i), 'x'));
  }
  for (bool showHidden : {false, true}) {
    std::vector<std::wstring> found;
    // The path ends in a backslash here and has none in the free-space test; both forms are
    // accepted.
    ForEachFolderItem(folder.Path() + L"\\", showHidden, [&found](const FolderItem& item) {
      found.push_back(std::wstring(item.name) + L"|" + std::to_wstring(item.attributes) + L"|" +
                      std::to_wstring(item.lastWrite.dwLowDateTime) + L"|" + std::to_wstring(item.size));
    });
    std::vector<std::wstring> searched;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(folder.File(L"*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already delivered the first entry, so the body runs before the next one
    // is fetched.
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L".." || name == L"uploading_part.NIMBREL") continue;
      if (!showHidden && (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0) continue;
      const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      searched.push_back(name + L"|" + std::to_wstring(data.dwFileAttributes) + L"|" +
                         std::to_wstring(data.ftLastWriteTime.dwLowDateTime) + L"|" + std::to_wstring(size));
    } while (FindNextFileW(search, &data));
    FindClose(search);
    // 700 numbered files and the sub folder make 701; the hidden file makes 702. The fixed counts
    // catch a fault that would shorten both lists alike.
    EXPECT_EQ(found.size(), showHidden ? 702u : 701u);
    EXPECT_EQ(found, searched) << showHidden;
  }
}

// The free space read through the folder's handle is what
// GetDiskFreeSpaceEx tells of the folder (within what other programs
// write meanwhile); a folder that is not there has none.
TEST(ForEachFolderItemTest, TellsTheFreeSpaceOfTheFoldersVolume) {
  Testing::TestFolder folder(L"folder_space");
  WriteWholeFile(folder.File(L"a.txt"), "a");
  std::optional<uint64_t> freeBytes;
  int items = 0;
  ForEachFolderItem(folder.Path(), false, [&items](const FolderItem&) { ++items; }, &freeBytes);
  ULARGE_INTEGER available;
  ASSERT_TRUE(GetDiskFreeSpaceExW(folder.Path().c_str(), &available, nullptr, nullptr));
  EXPECT_EQ(items, 1);
  ASSERT_TRUE(freeBytes.has_value());
  // Both values are unsigned, and either may be the larger, so they are made signed before
  // subtracting to keep the difference from wrapping.
  const int64_t difference = static_cast<int64_t>(*freeBytes) - static_cast<int64_t>(available.QuadPart);
  // 256 << 20 is 268,435,456 bytes, the drift allowed between the two readings.
  EXPECT_LT(difference < 0 ? -difference : difference, int64_t(256) << 20) << *freeBytes;

  // Starts with a value, so that the check below proves the call cleared it rather than left it
  // alone.
  freeBytes = 1;
  ForEachFolderItem(folder.File(L"missing"), false, [&items](const FolderItem&) { ++items; }, &freeBytes);
  EXPECT_FALSE(freeBytes.has_value());
  // Still the one item of the first call: the callback is not run for a missing folder.
  EXPECT_EQ(items, 1);
}

// Names whose order the locale decides in ways a byte order would not:
// letter case, accents, hyphens and apostrophes (which weigh less than
// letters), digits, Hangul, punctuation, and names equal but for case,
// whose order of addition must stay.
TEST(FileEntryListTest, RowsComeInTheStableOrderOfCompareFileEntries) {
  std::vector<FileEntry> entries;
  auto add = [&entries](std::wstring name, int32_t kind) {
    FileEntry entry;
    entry.name = std::move(name);
    entry.kind = kind;
    entries.push_back(entry);
  };
  const wchar_t* const names[] = {
      L"Readme",   L"README",     L"readme",  L"co-op",    L"coop",   L"co op", L"it's",  L"its",
      L"file10",   L"file2",      L"File1",   L"¬00°98", L"°98²E4", L"¬00", L"été", L"ete",
      L"Ete",      L"#1",         L"!a",      L"~z",       L"_under", L"a_b",   L"ab",    L"a-b",
      L"Zebra",    L"zebra.txt",  L"Ångström", L"angstrom", L"x",      L"X",
  };
  // Each name is added as a file and, with " dir" appended, as a folder, so the order is tested
  // within both groups.
  for (const wchar_t* name : names) {
    add(name, FileEntry::File);
    add(std::wstring(name) + L" dir", FileEntry::Folder);
  }
  // A name whose sort key is longer than the usual buffer.
  add(std::wstring(1500, L'q') + L"end", FileEntry::File);
  // Differs from the previous name only by case, so the pair also tests that ties keep their order
  // with long keys.
  add(std::wstring(1500, L'Q') + L"End", FileEntry::File);

  // Filled from the entries while they are still in their order of addition. Sorting them first
  // would hide a list that does not sort, and would change which of two equal names came first.
  FileEntryList list;
  const FILETIME time{};
  for (const FileEntry& entry : entries) {
    if (entry.kind == FileEntry::Folder) {
      list.AddFolder(entry.name, time);
    } else {
      list.AddFile(entry.name, time, 1);
    }
  }
  TextContent content;
  list.SetRows(content);
  TextTemplate page;
  // The order is read off a rendered page. "|" can serve as the separator because none of the
  // names contains it.
  const std::string text = "#foreach( $files )$name|#end";
  ASSERT_TRUE(page.Parse(text.data(), static_cast<int>(text.size())));
  std::vector<std::string> shown;
  std::string rendered = Testing::RenderToString(page, content);
  // Each name ends at its separator: "a|b|" gives "a" and "b", and the empty rest after the last
  // one is not taken.
  for (size_t start = 0, end; (end = rendered.find('|', start)) != std::string::npos; start = end + 1) {
    shown.push_back(rendered.substr(start, end - start));
  }

  std::stable_sort(entries.begin(), entries.end(), CompareFileEntries);
  std::vector<std::string> expected;
  // The rendered names arrive HTML-escaped, so the expected ones need the same treatment: "it's"
  // becomes "it&#39;s".
  for (const FileEntry& entry : entries) expected.push_back(HtmlEscape(WideToUtf8(entry.name)));
  EXPECT_EQ(shown, expected);
}

TEST(PluginRowsTest, TypeBitsChooseTheListsAndFolderViewsOnlyOnFolderPages) {
  // The number holds type bits: 1 puts a plugin among the views, 2 among the actions, and 4 among
  // the views of folder pages only. "both" has 5 = 1 + 4, and 0 belongs to no list.
  const std::vector<ListedPlugin> plugins = {{"view", "V", 1}, {"folderview", "F", 4}, {"both", "B", 5},
                                             {"action", "A", 2}, {"none", "N", 0}};
  // FindValue reads from the row chosen by SelectRow, so the selection must come first for each
  // index.
  auto ids = [](TextContent& content, const std::string& list) {
    std::vector<std::string> found;
    for (int i = 0; i < content.GetRowCount(list); ++i) {
      content.SelectRow(list, i);
      std::string id;
      content.FindValue("$id", id);
      found.push_back(id);
    }
    return found;
  };
  TextContent folderPage;
  SetPluginRows(folderPage, plugins, false);
  // "both" appears twice, once for each of its bits. On the share list below bit 4 does not count,
  // so "folderview" is gone and "both" is left once.
  EXPECT_THAT(ids(folderPage, "$view_plugins"), ElementsAre("view", "folderview", "both", "both"));
  EXPECT_THAT(ids(folderPage, "$action_plugins"), ElementsAre("action"));
  TextContent shareList;
  SetPluginRows(shareList, plugins, true);
  EXPECT_THAT(ids(shareList, "$view_plugins"), ElementsAre("view", "both"));
  EXPECT_THAT(ids(shareList, "$action_plugins"), ElementsAre("action"));
}

}  // namespace
}  // namespace Oxlet
