/*
 * Checks how shares are written as text entries, kept in a table and turned into file paths. The
 * entry tests parse and format single lines; the fixture tests load a manager from a
 * configuration, change it, and read the saved file back through a second configuration object.
 * Recorders catch the message boxes and trace lines that the manager produces on the way. The path
 * tests then ask for names below a share and require that no result lies outside its folder.
 */
#include "foundation/mount_manager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data_model_support.h"
#include "foundation/message_box.h"
#include "foundation/safe_path.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::TestFolder;
using Testing::TraceLine;
using Testing::TraceRecorder;
using Testing::WriteFileAt;

TEST(MountEntry, SixFieldsMakeAShare) {
  // The fields are name, path, text, directory mark, one that is not checked here, and flag. An
  // entry is split at the bars before the escapes are decoded: "a%7cb" stays one field and becomes
  // "a|b". Only a lower-case "yes" sets a mark, so "YES" reads as false, and five or seven fields
  // are refused.
  struct Case {
    const char* entry;
    bool parses;
    const char* name;
    const wchar_t* path;
    bool isDirectory;
    bool flag;
  } cases[] = {
      {"docs|C%3a%5cdocs|note|yes|x|no", true, "docs", L"C:\\docs", true, false},
      {"a%7cb|C%3a%5cx|||x|yes", true, "a|b", L"C:\\x", false, true},
      {"song|C%3a%5cs.mp3||YES|x|no", true, "song", L"C:\\s.mp3", false, false},
      {"%ed%95%9c|D%3a%5c%ed%95%9c|||x|", true, "\xED\x95\x9C", L"D:\\\xD55C", false, false},
      {"five|C%3a|t|yes|x", false, "", L"", false, false},
      {"seven|C%3a|t|yes|x|no|more", false, "", L"", false, false},
      {"", false, "", L"", false, false},
  };
  for (const Case& c : cases) {
    std::string name;
    MountInfo info;
    ASSERT_EQ(ParseMountEntry(c.entry, name, info), c.parses) << c.entry;
    // After a refusal the name and info are not compared, so nothing is promised about what they
    // hold.
    if (!c.parses) continue;
    EXPECT_EQ(name, c.name) << c.entry;
    EXPECT_EQ(info.localPath, c.path) << c.entry;
    EXPECT_EQ(info.isDirectory, c.isDirectory) << c.entry;
    EXPECT_EQ(info.flag, c.flag) << c.entry;
  }
}

TEST(MountEntry, NamesWithSeparatorsPercentAndKoreanSurviveARoundTrip) {
  MountInfo info;
  info.localPath = L"C:\\my folder|100%";
  info.text = "note|+%";
  info.isDirectory = true;
  std::string entry = FormatMountEntry("a|b%c+\xED\x95\x9C", info);
  // Bars, percent signs, plus signs, colons, backslashes, spaces and non-ASCII bytes are escaped
  // with lower-case hex digits, so the five bars left are the field separators. The flag was never
  // set and is written as "no".
  EXPECT_EQ(entry, "a%7cb%25c%2b%ed%95%9c|C%3a%5cmy%20folder%7c100%25|note%7c%2b%25|yes|x|no");
  std::string name;
  MountInfo read;
  ASSERT_TRUE(ParseMountEntry(entry, name, read));
  EXPECT_EQ(name, "a|b%c+\xED\x95\x9C");
  EXPECT_EQ(read.localPath, info.localPath);
  EXPECT_EQ(read.text, info.text);
}

TEST(MountEntry, TheLastPathComponentNamesANewShare) {
  // A backslash at the very end does not count as the separator but stays in the name:
  // "C:\music\rock\" gives "rock\". With no earlier backslash the whole text is the name, as for
  // "D:\".
  struct Case {
    const char *path, *name;
  } cases[] = {
      {"C:\\music\\rock", "rock"},
      {"C:\\music\\rock\\", "rock\\"},
      {"D:\\", "D:\\"},
      {"C:\\a.txt", "a.txt"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetLastPathComponent(c.path), c.name) << c.path;
}

// Gives each test its own folder and a configuration stored in it. A manager is built inside the
// test, after config_.mounts is filled, because it loads the entries in its constructor.
class Mounts : public testing::Test {
 protected:
  Mounts() : folder_(L"mounts"), config_(folder_.Path()) {}
  std::wstring Share(const std::wstring& name) {
    std::wstring path = folder_.File(name);
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
  }
  std::vector<std::string> Names(const MountManager& mounts) {
    std::vector<std::string> names;
    mounts.GetMountNames(names);
    return names;
  }
  // The "mounts" lines of the saved file.
  std::vector<std::string> SavedMounts() {
    // A fresh object reads the file again, so the answer shows what reached the disk and not what
    // config_ holds in memory.
    QuindleConfig saved(folder_.Path());
    return saved.mounts;
  }

  // Must be declared before config_, whose constructor takes its path; members are built in the
  // order of declaration.
  TestFolder folder_;
  QuindleConfig config_;
};

TEST_F(Mounts, LoadingKeepsTheFirstOfTwoNamesAndAnnouncesBadEntriesOnce) {
  config_.mounts = {"b|C%3a%5cb|||x|no", "a|C%3a%5cfirst|||x|no", "a|C%3a%5csecond|||x|no", "bad|entry",
                    "worse"};
  // Has to exist before the manager, since the box appears while the manager is being built.
  MessageBoxRecorder boxes;
  MountManager mounts(config_);
  // The names come back sorted, although "b" was loaded first.
  EXPECT_EQ(Names(mounts), (std::vector<std::string>{"a", "b"}));
  MountInfo info;
  ASSERT_TRUE(mounts.GetMountInfo("a", info));
  EXPECT_EQ(info.localPath, L"C:\\first");
  // Two entries are malformed, yet they share one box. The duplicate "a" is dropped without a box
  // of its own.
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].caption, L"Quindle Nimbrel");
  EXPECT_EQ(boxes.Calls()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  // Eight wide characters, the length of the expected opening words with their space.
  EXPECT_EQ(boxes.Calls()[0].text.substr(0, 8), Utf8ToWide("설정파일 로딩중"));
  EXPECT_NE(boxes.Calls()[0].text.find(L"\n(http://"), std::wstring::npos);
}

TEST_F(Mounts, AddingAFolderAFileAndADriveRoot) {
  std::wstring music = Share(L"music");
  WriteFileAt(folder_.File(L"song.mp3"), "ID3");
  MessageBoxRecorder boxes;
  MountManager mounts(config_);
  TraceRecorder traces;
  // The trailing backslash stays in the share's name but is cut from its local path, so later
  // lookups must use "music\".
  EXPECT_EQ(mounts.AddMount(music + L"\\"), "music\\");
  EXPECT_EQ(mounts.AddMount(folder_.File(L"song.mp3")), "song.mp3");
  MountInfo info;
  ASSERT_TRUE(mounts.GetMountInfo("music\\", info));
  EXPECT_EQ(info.localPath, music);
  EXPECT_TRUE(info.isDirectory);
  ASSERT_TRUE(mounts.GetMountInfo("song.mp3", info));
  EXPECT_FALSE(info.isDirectory);
  // Index 1 is the second share trace; index 0 belongs to the music folder.
  EXPECT_EQ(traces.Texts(TraceShare).at(1), "공유 추가됨: song.mp3 (" + WideToUtf8(folder_.File(L"song.mp3")) + ")");

  // A drive root keeps its backslash in the name, not in the path.
  mounts.SetAttributeReader([](const std::wstring&) -> DWORD { return FILE_ATTRIBUTE_DIRECTORY; });
  // The replaced attribute reader reports a directory for every path, so the test does not depend
  // on a real drive D.
  EXPECT_EQ(mounts.AddMount(L"D:\\"), "D:\\");
  ASSERT_TRUE(mounts.GetMountInfo("D:\\", info));
  EXPECT_EQ(info.localPath, L"D:");
  // The path is joined as "D:" + "\" + "a/b.txt"; the forward slash inside the sub path is left as
  // it is.
  EXPECT_EQ(mounts.ResolvePath("D:\\", "a/b.txt"), L"D:\\a/b.txt");
  // No test line calls Save: each of the three successful adds has stored itself.
  EXPECT_EQ(SavedMounts().size(), 3u);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(Mounts, AddingFailsForMissingOfflineAndTakenNames) {
  std::wstring docs = Share(L"docs");
  std::wstring other = folder_.File(L"other");
  CreateDirectoryW(other.c_str(), nullptr);
  // Another folder with the same last component, which would give the same share name "docs".
  std::wstring second = other + L"\\docs";
  CreateDirectoryW(second.c_str(), nullptr);
  MountManager mounts(config_);
  ASSERT_EQ(mounts.AddMount(docs), "docs");
  TraceRecorder traces;
  EXPECT_EQ(mounts.AddMount(second), "");
  EXPECT_EQ(mounts.AddMount(folder_.File(L"missing")), "");
  // With only the offline attribute reported, the path is refused with the same message as a
  // missing one.
  mounts.SetAttributeReader([](const std::wstring&) -> DWORD { return FILE_ATTRIBUTE_OFFLINE; });
  EXPECT_EQ(mounts.AddMount(folder_.File(L"offline")), "");
  EXPECT_EQ(traces.Texts(TraceError),
            (std::vector<std::string>{"공유 추가 실패(같은 이름의 공유 항목이 있음) : " + WideToUtf8(second),
                                      "공유 추가 실패(없는 파일) : " + WideToUtf8(folder_.File(L"missing")),
                                      "공유 추가 실패(없는 파일) : " + WideToUtf8(folder_.File(L"offline"))}));
  // The refused adds leave the table as it was.
  EXPECT_EQ(Names(mounts), (std::vector<std::string>{"docs"}));
}

TEST_F(Mounts, RemoveRenameAndChangeStoreAndSave) {
  config_.mounts = {"a|C%3a%5ca|||x|no", "b|C%3a%5cb|||x|no"};
  MountManager mounts(config_);
  MountInfo before;
  ASSERT_TRUE(mounts.GetMountInfo("a", before));
  TraceRecorder traces;
  // A rename onto a name in use is refused instead of replacing the other share.
  EXPECT_FALSE(mounts.RenameMount("a", "b"));
  EXPECT_FALSE(mounts.RenameMount("missing", "c"));
  EXPECT_TRUE(mounts.RenameMount("a", "c"));
  MountInfo after;
  ASSERT_TRUE(mounts.GetMountInfo("c", after));
  // The id belongs to the share and not to its name, so it survives the rename.
  EXPECT_EQ(after.id, before.id);
  // The empty directory field of the loaded entries is written out as "no", and the lines follow
  // the order of the new names.
  EXPECT_EQ(SavedMounts(), (std::vector<std::string>{"b|C%3a%5cb||no|x|no", "c|C%3a%5ca||no|x|no"}));

  MountInfo changed = after;
  changed.text = "note";
  changed.flag = true;
  EXPECT_TRUE(mounts.ChangeMountInfo("c", changed));
  EXPECT_FALSE(mounts.ChangeMountInfo("missing", changed));
  EXPECT_TRUE(mounts.RemoveMount("b"));
  EXPECT_FALSE(mounts.RemoveMount("b"));
  EXPECT_EQ(SavedMounts(), (std::vector<std::string>{"c|C%3a%5ca|note|no|x|yes"}));
  // Both refused renames are traced, but the refused change and the second removal leave no line,
  // so seven calls give five traces.
  EXPECT_EQ(traces.Lines(), (std::vector<TraceLine>{{TraceError, "공유항목 이름 변경 실패: a -> b"},
                                                   {TraceError, "공유항목 이름 변경 실패: missing -> c"},
                                                   {TraceShare, "공유항목 이름 변경: a -> c"},
                                                   {TraceShare, "공유 항목 설정이 변경됨 : c"},
                                                   {TraceShare, "공유 해제됨: b"}}));
}

TEST_F(Mounts, ResolvePathNeverLeavesTheShare) {
  std::wstring docs = Share(L"docs");
  // Its name begins with "docs", so a check of the folder's prefix without a closing backslash
  // would take it for the inside of the share.
  Share(L"docs2");
  WriteFileAt(folder_.File(L"secret.txt"), "secret");
  WriteFileAt(docs + L"\\a.txt", "a");
  MountManager mounts(config_);
  ASSERT_EQ(mounts.AddMount(docs), "docs");
  ASSERT_EQ(mounts.AddMount(folder_.File(L"secret.txt")), "secret.txt");

  const char* attempts[] = {
      "..", "../secret.txt", "..\\secret.txt", "a/../../secret.txt", "a\\..\\..\\secret.txt", "./../x",
      "sub/..", "...", "../docs2/x", "..%2fsecret.txt", "%2e%2e/secret.txt", "\xC0\xAE\xC0\xAE/secret.txt",
      "\xE0\x80\xAE\xE0\x80\xAE\\secret.txt", "/etc", "\\secret.txt", "//server/share", "C:\\Windows",
      "x:y", "a.txt::$DATA", "CON", "CON.txt", "nul", "aux.tar.gz", "COM1", "lpt9.log", "CONIN$", "conout$",
      "a.txt.", "a.txt ", "dir./x", " /x", "a\x01", "a\tb",
  };
  // The closing backslash makes "docs2\x" differ from the root at the character after "docs".
  std::wstring root = FullPathOf(docs) + L"\\";
  for (const char* attempt : attempts) {
    std::wstring resolved = mounts.ResolvePath("docs", attempt);
    // Either answer will do for this list: a refusal, or a path that proves to be inside. The
    // exact refusals are checked further down.
    if (resolved.empty()) continue;
    // The comparison needs the full path, because the raw text "docs\..\secret.txt" also begins
    // with the root.
    std::wstring full = FullPathOf(resolved);
    // Compares just the root's length; TRUE ignores case, as Windows does for file names.
    EXPECT_EQ(CompareStringOrdinal(full.c_str(), static_cast<int>(root.size()), root.c_str(),
                                   static_cast<int>(root.size()), TRUE),
              CSTR_EQUAL)
        << attempt << " -> " << WideToUtf8(full);
  }
  // Held as std::string so that the three bytes "a", zero, "b" arrive whole; a plain C string
  // would end after "a".
  struct Refused {
    std::string subPath;
  } refused[] = {{".."}, {"a\\..\\..\\secret.txt"}, {"x:y"}, {"CON.txt"}, {"a.txt."}, {"nul"},
                 {"/etc"}, {std::string("a\0b", 3)}, {"a\x01"}};
  for (const Refused& r : refused) EXPECT_EQ(mounts.ResolvePath("docs", r.subPath), L"") << r.subPath;
  // Undecoded escapes and broken UTF-8 are ordinary (strange) names inside.
  EXPECT_EQ(mounts.ResolvePath("docs", "%2e%2e"), docs + L"\\%2e%2e");
  // C0 AE is an overlong UTF-8 form of a dot. A lenient decoder would turn these bytes into "..",
  // so the path must be found acceptable without that reading.
  EXPECT_NE(mounts.ResolvePath("docs", "\xC0\xAE\xC0\xAE"), L"");
}

TEST_F(Mounts, OrdinaryNamesResolveAndExist) {
  std::wstring docs = Share(L"docs");
  std::wstring korean = Utf8ToWide("한국어 문서.txt");
  std::wstring emoji = Utf8ToWide("\xF0\x9F\x98\x80 smile.txt");
  WriteFileAt(docs + L"\\my file.txt", "1");
  WriteFileAt(docs + L"\\" + korean, "2");
  WriteFileAt(docs + L"\\" + emoji, "3");
  WriteFileAt(docs + L"\\sub\\deep.txt", "4");
  WriteFileAt(folder_.File(L"single.txt"), "5");
  MountManager mounts(config_);
  ASSERT_EQ(mounts.AddMount(docs), "docs");
  ASSERT_EQ(mounts.AddMount(folder_.File(L"single.txt")), "single.txt");
  struct Case {
    std::string subPath;
    std::wstring resolved;
  } cases[] = {
      {"", docs + L"\\"},
      {"my file.txt", docs + L"\\my file.txt"},
      {"한국어 문서.txt", docs + L"\\" + korean},
      {"\xF0\x9F\x98\x80 smile.txt", docs + L"\\" + emoji},
      {"sub/deep.txt", docs + L"\\sub/deep.txt"},
      {"sub/", docs + L"\\sub/"},
      {".hidden", docs + L"\\.hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mounts.ResolvePath("docs", c.subPath), c.resolved) << c.subPath;
    // Resolving does not look at the disk: ".hidden" gets a path although it was never written,
    // and only Exists tells the difference.
    EXPECT_EQ(mounts.Exists("docs", c.subPath), c.subPath != ".hidden") << c.subPath;
  }
  EXPECT_EQ(mounts.ResolvePath("single.txt", ""), folder_.File(L"single.txt"));
  // A share of a single file has nothing below it, so just the empty sub path resolves.
  EXPECT_EQ(mounts.ResolvePath("single.txt", "x"), L"");
  EXPECT_EQ(mounts.ResolvePath("missing", ""), L"");
  EXPECT_FALSE(mounts.Exists("missing", ""));
  // A type local to this test is accepted, so these overloads are templates that need no more than
  // shareName and subPath.
  struct RequestPathLike {
    std::string shareName, subPath;
  } request{"docs", "my file.txt"};
  EXPECT_EQ(mounts.ResolvePath(request), docs + L"\\my file.txt");
  EXPECT_TRUE(mounts.Exists(request));
}

}  // namespace
}  // namespace Oxlet
