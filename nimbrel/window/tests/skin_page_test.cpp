// The Skin page (the default skin of the web pages) and the Plugin page.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/text_conversion.h"
#include "host_program.h"
#include "options_fixture.h"
#include "server/plugin_manager.h"
#include "test_support.h"
#include "window/resource.h"

namespace Oxlet::WindowTesting {
namespace {

using Rows = std::vector<std::vector<std::wstring>>;

// The tests judge a skin choice by the rows in the window's own log view. Those rows begin with
// their time, so the helpers compare the end of a row and never the whole of it.
class SkinTest : public OptionsTest {
 protected:
  // The log rows that end with the text (after their time).
  int LogCount(const std::wstring& text) {
    int count = 0;
    for (const std::wstring& row : LogRows()) {
      // The size check has to come first: the subtraction is unsigned and would wrap for a row
      // shorter than the text. The bool adds 0 or 1.
      count += row.size() >= text.size() && row.compare(row.size() - text.size(), text.size(), text) == 0;
    }
    return count;
  }
  // The image of the last such row (the image of its level); -1 for none.
  int LogImageOf(const std::wstring& text) {
    CLogView& log = Frame().GetTabView().GetLogView();
    // Going up from the bottom finds the newest match first when the same text was logged before;
    // an empty log skips the loop.
    for (int row = log.GetItemCount() - 1; row >= 0; --row) {
      const std::wstring line = log.GetItemText(row, 0);
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) {
        return log.GetItemImage(row);
      }
    }
    return -1;
  }
  // Messages are pumped while waiting, for up to 5000 ms. More rows than asked for also pass.
  bool WaitForLog(const std::wstring& text, int count) {
    return PumpUntil([&] { return LogCount(text) >= count; }, 5000);
  }
  // Vectors are equal only with equal length, so the row must have this one column and no other.
  static bool HasRow(const Rows& rows, const std::wstring& name) {
    return std::find(rows.begin(), rows.end(), std::vector<std::wstring>{name}) != rows.end();
  }
};

TEST_F(SkinTest, TheListChoosesTheDefaultSkinElseTheFirst) {
  const std::wstring line = L"blue 스킨을 기본스킨으로 설정";
  Frame();
  Pump();
  // The line may already be in the log from the start, so the wait at the end asks for one more
  // than this.
  const int atStart = LogCount(line);
  // "blue" is in the list and must be selected; "gone" is not, so the first row must be.
  for (const char* configured : {"blue", "gone"}) {
    SCOPED_TRACE(configured);
    GetConfig().defaultSkin = configured;
    Rows rows;
    // If the callback never ran, -2 would fail the ASSERT_GE below, where a 0 would pass as the
    // first row.
    int selected = -2;
    RunOptions([&](OptionsWindow& options) {
      OptionsWindow skins = options.Page(kSkinEntry);
      EXPECT_EQ(skins.Columns(IDC_SKIN_LIST), (std::vector<std::pair<std::wstring, int>>{{L"스킨", 275}}));
      EXPECT_NE(::GetWindowLongW(skins.Item(IDC_SKIN_LIST), GWL_STYLE) & LVS_SHOWSELALWAYS, 0);
      rows = skins.Rows(IDC_SKIN_LIST);
      selected = skins.SelectedRow(IDC_SKIN_LIST);
      options.Ok();
    });
    EXPECT_TRUE(HasRow(rows, L".default"));
    EXPECT_TRUE(HasRow(rows, L"blue"));
    // Rows compare by their character codes, so ".default" comes before "blue".
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // This must stop the test, as a negative row cast to size_t would index far outside the rows.
    ASSERT_GE(selected, 0);
    const std::wstring chosen = rows[static_cast<size_t>(selected)][0];
    EXPECT_EQ(chosen, std::string(configured) == "blue" ? L"blue" : rows[0][0]);
    // OK made the chosen skin the default.
    EXPECT_EQ(SkinManager::Instance().GetDefaultSkinName(), WideToUtf8(chosen));
  }
  // One more row is enough for two passes, since the line names blue and the "gone" pass logs the
  // first row's name.
  EXPECT_TRUE(WaitForLog(line, atStart + 1));
  EXPECT_EQ(LogImageOf(line), 3);  // level 16
}

TEST_F(SkinTest, WithoutAChosenRowTheDefaultIsEmptyAndLogged) {
  RunOptions([&](OptionsWindow& options) {
    // Row -1 clears the selection, so OK runs with no skin chosen.
    options.Page(kSkinEntry).SelectRow(IDC_SKIN_LIST, -1);
    options.Ok();
  });
  EXPECT_TRUE(MountIniHas("defaultSkin="));
  // The two part here: the ini gets the empty name while the manager still answers with the
  // earlier default.
  EXPECT_EQ(SkinManager::Instance().GetDefaultSkinName(), "blue");
  // The empty name sits between the two spaces of the text.
  EXPECT_TRUE(WaitForLog(L"기본스킨으로 지정된  스킨이 없음!", 1));
  EXPECT_EQ(LogImageOf(L"기본스킨으로 지정된  스킨이 없음!"), 2);  // level 8
}

TEST_F(SkinTest, AKoreanSkinNameRoundTrips) {
  ::CreateDirectoryW(folder_.File(L"skin\\파랑").c_str(), nullptr);
  // The folder needs its files before the options open, so that the page can list it.
  Testing::WriteWholeFile(folder_.File(L"skin\\파랑\\setting.ini"), "skin=skin.html\r\n");
  Testing::WriteWholeFile(folder_.File(L"skin\\파랑\\skin.html"), "파랑 page");
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow skins = options.Page(kSkinEntry);
    const Rows rows = skins.Rows(IDC_SKIN_LIST);
    const auto found = std::find(rows.begin(), rows.end(), std::vector<std::wstring>{L"파랑"});
    ASSERT_NE(found, rows.end());
    skins.SelectRow(IDC_SKIN_LIST, static_cast<int>(found - rows.begin()));
    options.Ok();
  });
  EXPECT_TRUE(MountIniHas("defaultSkin=파랑"));
  EXPECT_EQ(SkinManager::Instance().GetDefaultSkinName(), "파랑");
  std::wstring selected;
  // Opening the page again tests the way back, from the stored name to its row; Cancel leaves the
  // setting alone.
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow skins = options.Page(kSkinEntry);
    const int row = skins.SelectedRow(IDC_SKIN_LIST);
    if (row >= 0) selected = skins.Rows(IDC_SKIN_LIST)[static_cast<size_t>(row)][0];
    options.Cancel();
  });
  EXPECT_EQ(selected, L"파랑");
}

TEST_F(OptionsTest, ThePluginPageListsNoPluginEvenWithOneLoaded) {
  // The plugin has to be in the folder before the server starts. The check that the manager lists
  // it gives the empty page its meaning.
  ASSERT_TRUE(ServerTesting::InstallTestPlugin(folder_.Path(), L"demo"));
  Started();
  std::vector<PluginInfo> plugins;
  PluginManager::GetInstance().GetPluginList(plugins, Authority{});
  EXPECT_FALSE(plugins.empty());
  // The dummy row makes the final empty check prove that the page was really read.
  Rows rows = {{L"unread"}};
  std::vector<std::pair<std::wstring, int>> columns;
  const std::string before = MountIni();
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow page = options.Page(kPluginEntry);
    columns = page.Columns(IDC_PLUGIN_LIST);
    rows = page.Rows(IDC_PLUGIN_LIST);
    options.Cancel();
  });
  EXPECT_EQ(columns, (std::vector<std::pair<std::wstring, int>>{{L"플러그인", 150}, {L"버전", 50}, {L"제작자", 100}}));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(MountIni(), before);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
