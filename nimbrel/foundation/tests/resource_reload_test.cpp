/*
 * Runs ReloadResources and checks the order of its steps, what it loads and what it logs. The
 * steps become visible through hooks that write each call into a journal, and the loading and its
 * failures through recorded trace lines. ReloadResources takes no arguments, so a test must first
 * set the current directory, the hooks and, where needed, the configured default skin. The results
 * are then read from the hooks' containers and from the process-wide MimeTypeTable and
 * SkinManager.
 */
#include "foundation/resource_reload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_model_support.h"
#include "foundation/mime_type_table.h"
#include "foundation/quindle_config.h"
#include "foundation/resource_hooks.h"
#include "foundation/skin_manager.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::FixturePath;
using Testing::ScopedCurrentDirectory;
using Testing::TestFolder;
using Testing::TraceLine;
using Testing::TraceRecorder;
using Testing::WriteFileAt;

// Hooks that write every call into one journal, as the server's would act.
class RecordingHooks {
 public:
  // The lambdas capture this, so the object must stay where it was built for as long as the hooks
  // are installed. The destructor replaces them with an empty set.
  RecordingHooks() {
    ResourceHooks hooks;
    hooks.clearSystemFiles = [this] {
      journal.push_back("clear");
      files.clear();
    };
    hooks.registerSystemFile = [this](const std::string& name, const char* bytes, size_t length) {
      journal.push_back("register " + name);
      files[name] = std::string(bytes, length);
    };
    hooks.loadSubdirTemplate = [this] { journal.push_back("subdir template"); };
    hooks.unloadAllPlugins = [this] {
      journal.push_back("unload plugins");
      plugins.clear();
    };
    hooks.loadPlugin = [this](const std::wstring& path) {
      journal.push_back("load " + std::string(path.begin(), path.end()));
      // A single path loads; every other path answers false, which ReloadResources has to log as a
      // failed plugin.
      bool loaded = path == L"plugin\\good\\good.dll";
      if (loaded) plugins.push_back(path);
      return loaded;
    };
    hooks.reloadIPFilterRules = [this] { journal.push_back("ip filter"); };
    SetResourceHooks(std::move(hooks));
  }
  ~RecordingHooks() { SetResourceHooks({}); }

  // The journal without the registrations of skin files.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const std::string& entry : journal) {
      // rfind with position 0 matches only at the start: "register .default/logo.png" is dropped,
      // "register robots.txt" stays.
      if (entry.rfind("register .default/", 0) != 0) steps.push_back(entry);
    }
    return steps;
  }

  std::vector<std::string> journal;
  std::map<std::string, std::string> files;
  std::vector<std::wstring> plugins;
};

size_t IndexOf(const std::vector<TraceLine>& lines, const TraceLine& line) {
  // An absent line gives lines.size(), which is above every real index, so EXPECT_LT fails when
  // its left line was never logged.
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(ReloadResources, RunsItsStepsInTheFixedOrderEveryTime) {
  TestFolder folder(L"reload_order");
  // Three layouts: a folder with a module of its own name, a folder without one, and a module
  // lying directly in "plugin". The path to load is built from the folder name, so nodll is still
  // tried, while loose.dll is never tried.
  WriteFileAt(folder.File(L"plugin\\good\\good.dll"), "MZ");
  WriteFileAt(folder.File(L"plugin\\nodll\\readme.txt"), "no module here");
  WriteFileAt(folder.File(L"plugin\\loose.dll"), "MZ");
  ScopedCurrentDirectory cwd(folder.Path());
  RecordingHooks hooks;
  for (int round = 0; round < 2; ++round) {
    // Only the journal is emptied between rounds. The plugins of round one are still listed when
    // round two starts, so finding exactly one afterwards shows that the unload hook ran before
    // the loads.
    hooks.journal.clear();
    TraceRecorder traces;
    ReloadResources();
    std::vector<std::string> steps = hooks.Steps();
    // The folder search decides the order of the plugins.
    std::sort(steps.begin() + 6, steps.end() - 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"clear", "register robots.txt", "register favicon.ico",
                                               "subdir template", "unload plugins", "load plugin\\good\\good.dll",
                                               "load plugin\\nodll\\nodll.dll", "ip filter"}));
    // Steps() left out the 16 files of the built-in skin. Together with robots.txt and favicon.ico
    // they make the 18 entries checked next.
    EXPECT_EQ(hooks.journal.size(), steps.size() + 16);
    EXPECT_EQ(hooks.files.size(), 18u);
    EXPECT_EQ(hooks.plugins, (std::vector<std::wstring>{L"plugin\\good\\good.dll"}));
    std::vector<TraceLine> lines = traces.Lines();
    EXPECT_LT(IndexOf(lines, {TraceInfo, "내장 mime-type.txt를 로드함.."}),
              IndexOf(lines, {TraceInfo, "스킨 로드.. : .default"}));
    EXPECT_LT(IndexOf(lines, {TraceInfo, "플러그인 로드.. : plugin\\nodll\\nodll.dll"}),
              IndexOf(lines, {TraceError, "플러그인 로드 실패 : plugin\\nodll\\nodll.dll"}));
    EXPECT_EQ(traces.Texts(TraceError), (std::vector<std::string>{"플러그인 로드 실패 : plugin\\nodll\\nodll.dll"}));
  }
  EXPECT_EQ(hooks.files["robots.txt"], "User-Agent: *\r\nDisallow: /");
  const std::string& icon = hooks.files["favicon.ico"];
  ASSERT_EQ(icon.size(), 318u);
  // The length is given because the expected bytes contain zeros; without it the string would end
  // before the first of them.
  EXPECT_EQ(icon.substr(0, 8), std::string("\0\0\1\0\1\0\x10\x10", 8));
  EXPECT_EQ(MimeTypeTable::Instance().GetMimeType("ico"), "image/x-icon");
}

TEST(ReloadResources, LoadsFolderSkinsTheMimeFileAndTheConfiguredDefault) {
  ScopedCurrentDirectory cwd(FixturePath(L"reload"));
  RecordingHooks hooks;
  // The configuration is shared by the whole process, so the old default is kept and put back
  // before the checks start.
  std::string previousDefault = GetConfig().defaultSkin;
  GetConfig().defaultSkin = "blue";
  TraceRecorder traces;
  // The template parser prints its error to standard output; it is captured here to be compared
  // below.
  testing::internal::CaptureStdout();
  ReloadResources();
  std::string parseOutput = testing::internal::GetCapturedStdout();
  GetConfig().defaultSkin = previousDefault;

  std::vector<TraceLine> lines = traces.Lines();
  size_t mime = IndexOf(lines, {TraceInfo, "외부 mime-type.txt를 로드함.."});
  size_t builtIn = IndexOf(lines, {TraceInfo, "스킨 로드.. : .default"});
  size_t blue = IndexOf(lines, {TraceInfo, "스킨 로드.. : skin\\blue\\page.html"});
  size_t badLoad = IndexOf(lines, {TraceInfo, "스킨 로드.. : skin\\bad\\page.html"});
  size_t badFailure = IndexOf(lines, {TraceFatal, "bad 스킨을 읽는 데 실패했습니다."});
  size_t chosen = IndexOf(lines, {TraceInfo, "blue 스킨을 기본스킨으로 설정"});
  EXPECT_LT(mime, builtIn);
  // The order between blue and bad is left open. Both must come after the built-in skin and before
  // the choice of the default.
  EXPECT_LT(builtIn, blue);
  EXPECT_LT(builtIn, badLoad);
  EXPECT_LT(badLoad, badFailure);
  EXPECT_LT(blue, chosen);
  EXPECT_LT(badFailure, chosen);
  EXPECT_EQ(lines.size(), 6u);
  EXPECT_EQ(parseOutput, "error: '#end' expected\n");

  EXPECT_EQ(hooks.files["blue/style.css"], "h1 { color: blue; }\n");
  // The template of bad does not parse, and its stylesheet must then not be registered either.
  EXPECT_EQ(hooks.files.count("bad/bad.css"), 0u);
  EXPECT_EQ(MimeTypeTable::Instance().GetMimeType("FOO"), "text/x-test");
  std::vector<std::string> names;
  SkinManager::Instance().GetSkinNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{".default", "blue"}));
  EXPECT_EQ(SkinManager::Instance().GetDefaultSkinName(), "blue");
  EXPECT_EQ(SkinManager::Instance().GetSkinMimeType("blue"), "text/x-blue");
}

}  // namespace
}  // namespace Oxlet
