/*
 * Checks how SkinManager stores, replaces and hands out skins, and how skins are loaded from
 * folders and from the program itself. Skins get in through AddSkin, either directly or by way of
 * LoadFolderSkins and LoadBuiltInSkin, which also pass the skin's other files to the
 * registerSystemFile hook. The checks render the stored template and compare the text, the
 * registered files and the trace lines. Folder skins are found relative to the current directory,
 * so their fixture switches to a folder of its own first.
 */
#include "foundation/skin_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "data_model_support.h"
#include "foundation/resource_hooks.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ScopedCurrentDirectory;
using Testing::RenderToString;
using Testing::TestFolder;
using Testing::TraceLine;
using Testing::TraceRecorder;
using Testing::WriteFileAt;

// An empty name selects the default skin. The result of GetSkinTemplate is dereferenced without a
// check because an unknown name also yields a template, one that renders "Unable to find the
// skin."
std::string Render(const SkinManager& skins, const std::string& name) {
  TextContent content;
  content.SetVariable("$title", "T");
  return RenderToString(*skins.GetSkinTemplate(name), content);
}

// Installs hooks that keep the registered system files.
class SystemFiles {
 public:
  // The hooks write into this object, so it has to exist before a skin is loaded and stay until
  // loading is done.
  SystemFiles() {
    ResourceHooks hooks;
    hooks.clearSystemFiles = [this] { files.clear(); };
    hooks.registerSystemFile = [this](const std::string& name, const char* bytes, size_t length) {
      files[name] = std::string(bytes, length);
    };
    SetResourceHooks(std::move(hooks));
  }
  ~SystemFiles() { SetResourceHooks({}); }
  std::map<std::string, std::string> files;
};

// A broken template makes the parser print to standard output, which is swallowed here. Google
// Test allows one such capture at a time, so this must not be called while another is running.
bool Add(SkinManager& skins, const std::string& name, const std::string& mimeType, const std::string& text) {
  testing::internal::CaptureStdout();
  bool added = skins.AddSkin(name, mimeType, text.data(), text.size());
  testing::internal::GetCapturedStdout();
  return added;
}

TEST(SkinManager, AddsAndReplacesSkinsWithTheirTypes) {
  SkinManager skins;
  EXPECT_EQ(Render(skins, "nosuch"), "Unable to find the skin.");
  EXPECT_EQ(Render(skins, ""), "Unable to find the skin.");
  EXPECT_EQ(skins.GetSkinMimeType("nosuch"), "text/html");

  ASSERT_TRUE(Add(skins, "b", "text/plain", "b:$title"));
  // An empty type stands for text/html.
  ASSERT_TRUE(Add(skins, "a", "", "a:$title"));
  // This reference keeps the first template of "b" alive when the skin is replaced below.
  std::shared_ptr<const TextTemplate> held = skins.GetSkinTemplate("b");
  EXPECT_EQ(skins.GetSkinMimeType("b"), "text/plain");
  EXPECT_EQ(skins.GetSkinMimeType("a"), "text/html");
  skins.SetDefaultSkin("a");
  EXPECT_EQ(skins.GetDefaultSkinName(), "a");
  EXPECT_EQ(Render(skins, ""), "a:T");

  // A reload replaces template and type; a page still rendering keeps its own.
  ASSERT_TRUE(Add(skins, "b", "text/x-new", "new b:$title"));
  EXPECT_EQ(Render(skins, "b"), "new b:T");
  EXPECT_EQ(skins.GetSkinMimeType("b"), "text/x-new");
  TextContent content;
  // The content is empty here, and a variable without a value renders as its own name. The result
  // "b:$title" therefore also shows that the old template is used, not "new b:".
  EXPECT_EQ(RenderToString(*held, content), "b:$title");
  // Replacing with an empty type goes back to text/html; the text/x-new of the earlier skin is not
  // carried over.
  ASSERT_TRUE(Add(skins, "b", "", "b again"));
  EXPECT_EQ(skins.GetSkinMimeType("b"), "text/html");

  TraceRecorder traces;
  // The #if has no #end, so parsing fails. AddSkin must then leave both the old template and the
  // old type in place.
  EXPECT_FALSE(Add(skins, "b", "text/x-broken", "#if( $x )"));
  EXPECT_EQ(Render(skins, "b"), "b again");
  EXPECT_EQ(skins.GetSkinMimeType("b"), "text/html");
  EXPECT_EQ(traces.Lines(), (std::vector<TraceLine>{{TraceFatal, "b 스킨을 읽는 데 실패했습니다."}}));

  std::vector<std::string> names;
  skins.GetSkinNames(names);
  // The names come out sorted, although "b" was added first.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(skins.HasSkin("a"));
  EXPECT_FALSE(skins.HasSkin("c"));
}

// One thread renders while another replaces the skin. Each template has the same word at both
// ends, so a page mixed from two of them, such as "old T new", would be noticed.
TEST(SkinManager, PagesRenderWhileTheSkinIsReplaced) {
  SkinManager skins;
  ASSERT_TRUE(Add(skins, "s", "", "old $title old"));
  // Only the reader writes this flag, and it is read after join, so it needs no lock.
  bool everyPageWhole = true;
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i) {
      std::string page = Render(skins, "s");
      everyPageWhole = everyPageWhole && (page == "old T old" || page == "new T new");
    }
  });
  for (int i = 0; i < 300; ++i) {
    std::string text = i % 2 ? "old $title old" : "new $title new";
    // The calls go straight to AddSkin, since Add would redirect the output of the whole process
    // in every round.
    skins.AddSkin("s", "", text.data(), text.size());
  }
  reader.join();
  EXPECT_TRUE(everyPageWhole);
}

// Gives each test an empty folder as current directory, a fresh SkinManager and recording hooks.
// The order of the members matters: cwd_ needs the path of folder_, and as destruction runs
// backwards, cwd_ ends before folder_ does. Windows does not remove a folder that is still a
// current directory.
class FolderSkins : public testing::Test {
 protected:
  FolderSkins() : folder_(L"folder_skins"), cwd_(folder_.Path()) {}
  void Write(const std::wstring& path, const std::string& bytes) { WriteFileAt(folder_.File(path), bytes); }
  void Load(const std::string& defaultSkin = "") {
    testing::internal::CaptureStdout();
    LoadFolderSkins(skins_, defaultSkin);
    testing::internal::GetCapturedStdout();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    skins_.GetSkinNames(names);
    return names;
  }

  TestFolder folder_;
  ScopedCurrentDirectory cwd_;
  SkinManager skins_;
  SystemFiles system_;
};

TEST_F(FolderSkins, LoadsEachSkinFolderAndRegistersItsFiles) {
  // The byte order mark must not become part of the first key, nor the '\r' part of a value.
  // Otherwise neither page.html nor the type would be found.
  Write(L"skin\\blue\\setting.ini", "\xEF\xBB\xBFskin=page.html\r\nmimeType=text/x-blue\r\nfiles+=a.css\r\nfiles+=img\\b.png\r\n");
  Write(L"skin\\blue\\page.html", "blue $title");
  Write(L"skin\\blue\\a.css", "css");
  Write(L"skin\\blue\\img\\b.png", "png");
  // A folder without setting.ini and a file beside the folders are passed over without a trace
  // line, as the single expected line shows.
  Write(L"skin\\plain\\page.html", "no setting.ini");
  Write(L"skin\\stray.txt", "not a folder");
  TraceRecorder traces;
  Load();
  EXPECT_EQ(Names(), (std::vector<std::string>{"blue"}));
  EXPECT_EQ(Render(skins_, "blue"), "blue T");
  EXPECT_EQ(skins_.GetSkinMimeType("blue"), "text/x-blue");
  // The registered name is the folder, a slash and the name just as setting.ini spells it, so the
  // backslash in "img\b.png" stays.
  EXPECT_EQ(system_.files, (std::map<std::string, std::string>{{"blue/a.css", "css"}, {"blue/img\\b.png", "png"}}));
  EXPECT_EQ(traces.Lines(), (std::vector<TraceLine>{{TraceInfo, "스킨 로드.. : skin\\blue\\page.html"}}));
}

TEST_F(FolderSkins, BrokenSkinsAreLoggedAndKeepWhatTheyHad) {
  Write(L"skin\\bad\\setting.ini", "skin=page.html\n");
  Write(L"skin\\bad\\page.html", "good $title");
  Load();
  ASSERT_EQ(Render(skins_, "bad"), "good T");

  // The #foreach is never closed, so the second load of bad fails and the template of the first
  // one has to survive.
  Write(L"skin\\bad\\page.html", "#foreach( $files )");
  // Files are registered in their listed order up to the first that cannot be read. So one.css is
  // there and three.css is not, while the skin itself stays usable.
  Write(L"skin\\short\\setting.ini", "skin=page.html\nfiles+=one.css\nfiles+=missing.css\nfiles+=three.css\n");
  Write(L"skin\\short\\page.html", "short");
  Write(L"skin\\short\\one.css", "1");
  Write(L"skin\\short\\three.css", "3");
  // Without a skin entry the file name is empty, which is why the logged path ends at the folder.
  Write(L"skin\\noskin\\setting.ini", "mimeType=text/plain\n");
  TraceRecorder traces;
  Load();
  EXPECT_EQ(Render(skins_, "bad"), "good T");
  EXPECT_EQ(Render(skins_, "short"), "short");
  EXPECT_EQ(system_.files, (std::map<std::string, std::string>{{"short/one.css", "1"}}));
  EXPECT_FALSE(skins_.HasSkin("noskin"));
  std::vector<std::string> fatal = traces.Texts(TraceFatal);
  // The order in which the folders are found is not fixed, so the messages are sorted before they
  // are compared.
  std::sort(fatal.begin(), fatal.end());
  EXPECT_EQ(fatal, (std::vector<std::string>{"bad 스킨을 읽는 데 실패했습니다.",
                                             "스킨 HTML 로드 실패: skin\\noskin\\",
                                             "스킨 sysrp-file 로드 실패: skin\\short\\missing.css"}));
}

TEST_F(FolderSkins, NamesThatLeaveTheSkinFolderAreRefused) {
  // The file really exists where both names lead, so the failures below come from the refused
  // names and not from a missing file.
  Write(L"secret.txt", "secret");
  Write(L"skin\\evil\\setting.ini", "skin=..\\..\\secret.txt\n");
  // The list again stops at its first failure: ok.css is registered, the path with ".." is logged,
  // and con.txt is not reached, so it leaves no message.
  Write(L"skin\\sneaky\\setting.ini", "skin=page.html\nfiles+=ok.css\nfiles+=../../secret.txt\nfiles+=con.txt\n");
  Write(L"skin\\sneaky\\page.html", "sneaky");
  Write(L"skin\\sneaky\\ok.css", "ok");
  TraceRecorder traces;
  Load();
  EXPECT_FALSE(skins_.HasSkin("evil"));
  EXPECT_TRUE(skins_.HasSkin("sneaky"));
  EXPECT_EQ(system_.files, (std::map<std::string, std::string>{{"sneaky/ok.css", "ok"}}));
  std::vector<std::string> fatal = traces.Texts(TraceFatal);
  std::sort(fatal.begin(), fatal.end());
  EXPECT_EQ(fatal, (std::vector<std::string>{"스킨 HTML 로드 실패: skin\\evil\\..\\..\\secret.txt",
                                             "스킨 sysrp-file 로드 실패: skin\\sneaky\\../../secret.txt"}));
}

TEST_F(FolderSkins, TheDeveloperSkinAndTheConfiguredDefault) {
  Write(L"skin\\develop\\setting.ini", "skin=page.html\n");
  Write(L"skin\\develop\\page.html", "folder develop");
  // The skin in "res\skin" is also named develop and wins over the folder of that name under
  // "skin".
  Write(L"res\\skin\\setting.ini", "skin=dev.html\n");
  Write(L"res\\skin\\dev.html", "res develop");
  Write(L"skin\\green\\setting.ini", "skin=page.html\n");
  Write(L"skin\\green\\page.html", "green");
  skins_.SetDefaultSkin(".default");
  {
    TraceRecorder traces;
    Load("missing");
    // A configured default that does not exist is logged, and the earlier default stays.
    EXPECT_EQ(skins_.GetDefaultSkinName(), ".default");
    EXPECT_EQ(traces.Texts(TraceError), (std::vector<std::string>{"기본스킨으로 지정된 missing 스킨이 없음!"}));
  }
  EXPECT_EQ(Render(skins_, "develop"), "res develop");
  TraceRecorder traces;
  Load("green");
  EXPECT_EQ(skins_.GetDefaultSkinName(), "green");
  // The default is chosen after all skins are loaded, so its line is the last one.
  EXPECT_EQ(traces.Lines().back(), (TraceLine{TraceInfo, "green 스킨을 기본스킨으로 설정"}));
  EXPECT_EQ(Render(skins_, ""), "green");
}

TEST(BuiltInSkin, IsTheDefaultAndRegistersItsSixteenFiles) {
  SystemFiles system;
  SkinManager skins;
  TraceRecorder traces;
  LoadBuiltInSkin(skins);
  EXPECT_EQ(traces.Lines(), (std::vector<TraceLine>{{TraceInfo, "스킨 로드.. : .default"}}));
  EXPECT_EQ(skins.GetDefaultSkinName(), ".default");
  EXPECT_EQ(skins.GetSkinMimeType(".default"), "text/html");
  std::set<std::string> names;
  // The names go into a set, so the order of registration does not matter, but a file too many or
  // too few does.
  for (const auto& entry : system.files) names.insert(entry.first);
  EXPECT_EQ(names, (std::set<std::string>{
                       ".default/blank.png", ".default/common.js", ".default/dev-style.css",
                       ".default/downsimple.png", ".default/file.gif", ".default/folder.gif",
                       ".default/folder_mkdir.gif", ".default/folder_upper.gif", ".default/login.png",
                       ".default/logo.png", ".default/plugin.gif", ".default/sortabletable.js",
                       ".default/upload.gif", ".default/upload_form.html", ".default/upload_frame.html",
                       ".default/upsimple.png"}));
  // The first bytes show that the names carry the right kind of content: the PNG signature and the
  // GIF header.
  EXPECT_EQ(system.files[".default/logo.png"].substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(system.files[".default/folder.gif"].substr(0, 6), "GIF89a");
}

TEST(BuiltInSkin, RendersAListingThatRefersOnlyToItsOwnFiles) {
  SystemFiles system;
  SkinManager skins;
  LoadBuiltInSkin(skins);
  TextContent page;
  page.SetVariable("$skin", ".default");
  page.SetVariable("$version", "0.952");
  page.SetVariable("$revision", "1157");
  page.SetVariable("$address", "/docs/");
  page.SetVariable("$show_files", "1");
  page.SetVariable("$display_upper", "1");
  page.SetVariable("$upload_path", "/docs/");
  page.SetVariable("$current_login_id", "alice");
  page.SetVariable("$total_size", "1,234");
  page.SetVariable("$free_space", "9,999");
  // The folder row has no $size and the file row no $is_folder. The skin must ask before it uses
  // them, or the search for '$' below would find the name left in the page.
  page.AddRow("$files", {{"$name", "sub"}, {"$link", "sub/"}, {"$date", "2009-04-18 AM 12:05"}, {"$is_folder", "1"}});
  page.AddRow("$files", {{"$name", "<script>.txt"}, {"$link", "%3cscript%3e.txt"}, {"$date", "2009-04-18 PM 01:07"},
                         {"$size", "1,234"}});
  page.AddRow("$action_plugins", {{"$id", "zipper"}, {"$name", "Zip"}});
  page.AddRow("$view_plugins", {{"$id", "gallery"}, {"$name", "Gallery"}});
  page.AddRow("$skins", {{"$name", ".default"}});
  std::string html = RenderToString(*skins.GetSkinTemplate(""), page);

  // Row values are escaped when rendered, so a file name cannot bring its own tags into the page.
  EXPECT_EQ(html.find("<script>.txt"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;.txt"), std::string::npos);
  EXPECT_NE(html.find("href=\"sub/\""), std::string::npos);
  EXPECT_NE(html.find("?action=Plugin&amp;type=gallery"), std::string::npos);
  EXPECT_NE(html.find("data-plugin=\"zipper\""), std::string::npos);
  EXPECT_NE(html.find("alice"), std::string::npos);
  EXPECT_NE(html.find("9,999 bytes free"), std::string::npos);
  // Unset variables stay in the page as "$name". A variable newly used by the skin must therefore
  // also be set above.
  EXPECT_EQ(html.find('$'), std::string::npos) << "a variable was left unset";
  // Every skin file the page names is one the skin registers.
  std::regex reference("/\\.default/([^\"?]*)(\\?action=SkinFile)?");
  size_t references = 0;
  // The first group is the file name up to a quote or question mark, the second the query. From
  // "/.default/logo.png?action=SkinFile" comes "logo.png", which must be registered as
  // ".default/logo.png" and must carry the query.
  for (auto it = std::sregex_iterator(html.begin(), html.end(), reference); it != std::sregex_iterator(); ++it) {
    ++references;
    EXPECT_EQ(system.files.count(".default/" + (*it)[1].str()), 1u) << (*it)[0];
    EXPECT_TRUE((*it)[2].matched) << (*it)[0];
  }
  // Without this the loop would also pass on a page that names no files at all.
  EXPECT_GT(references, 10u);

  TextContent message;
  message.SetVariable("$skin", ".default");
  message.SetVariable("$title", "404 Not Found");
  // A raw variable is inserted unescaped, so the tags survive. The same template now shows a
  // message and no listing, because $show_files is not set.
  message.SetRawVariable("$content", "<em>gone</em>");
  message.SetVariable("$content_hide_back_button", "1");
  std::string messageHtml = RenderToString(*skins.GetSkinTemplate(".default"), message);
  EXPECT_NE(messageHtml.find("<h1>404 Not Found</h1>"), std::string::npos);
  EXPECT_NE(messageHtml.find("<em>gone</em>"), std::string::npos);
  EXPECT_EQ(messageHtml.find("back-button"), std::string::npos);
  EXPECT_EQ(messageHtml.find("id=\"listing\""), std::string::npos);
}

}  // namespace
}  // namespace Oxlet
