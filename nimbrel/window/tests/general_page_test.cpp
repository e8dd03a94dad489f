// The General page: start-up options, the start with Windows, and the
// setup wizard behind its hidden button.
#include <gtest/gtest.h>

#include <cwctype>

#include "foundation/quindle_config.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "test_windows.h"
#include "window/resource.h"

namespace Oxlet::WindowTesting {
namespace {

constexpr int kBack = 0x3023;
constexpr int kNext = 0x3024;
// Marks a missing run value in the table and in what Autorun() returns. No path can equal it, as
// Windows allows no angle brackets in file names.
constexpr wchar_t kAbsent[] = L"<absent>";

TEST_F(OptionsTest, TheStartOptionsShowAndStoreTheSettings) {
  // Each setting starts as the opposite of what the page later stores, so both check boxes are
  // seen on and off, and the stored lines can only come from the OK.
  GetConfig().bootOnTray = true;
  GetConfig().useVersionCheck = false;
  RunOptions([](OptionsWindow& options) {
    OptionsWindow general = options.Page(kGeneralEntry);
    EXPECT_TRUE(general.IsChecked(IDC_BOOT_ON_TRAY));
    EXPECT_FALSE(general.IsChecked(IDC_VERSION_CHECK));
    EXPECT_FALSE(::IsWindowVisible(general.Item(IDC_WIZARD_BUTTON)));
    EXPECT_EQ(general.Text(IDC_WIZARD_BUTTON), L"설정 마법사 시작...");
    general.SetCheck(IDC_BOOT_ON_TRAY, false);
    general.SetCheck(IDC_VERSION_CHECK, true);
    options.Ok();
  });
  EXPECT_TRUE(MountIniHas("bootOnTray=0"));
  EXPECT_TRUE(MountIniHas("useVersionCheck=1"));
}

TEST_F(OptionsTest, TheStartWithWindowsIsTheRunValueOfThisProgramOnly) {
  const std::wstring program = GetProgramPath();
  const std::wstring quoted = L"\"" + program + L"\"";
  std::wstring otherCase = program;
  // Swaps the case of each letter. Windows would open the same file by this path, yet the page
  // must not take it for its own: the comparison is exact.
  for (wchar_t& c : otherCase) c = static_cast<wchar_t>(std::iswupper(c) ? std::towlower(c) : std::towupper(c));
  // Ticking the box writes the quoted path whatever stood there. Clearing it removes the value
  // only if it is this program's, quoted or not: with C:\Other\Nimbrel.exe before, off leaves that
  // text and on replaces it.
  const struct Case {
    std::wstring before;
    bool shown;
    std::wstring afterOn;
    std::wstring afterOff;
  } cases[] = {
      {kAbsent, false, quoted, kAbsent},
      {program, true, quoted, kAbsent},
      {quoted, true, quoted, kAbsent},
      {L"C:\\Other\\Nimbrel.exe", false, quoted, L"C:\\Other\\Nimbrel.exe"},
      {otherCase, false, quoted, otherCase},
  };
  for (const Case& c : cases) {
    // The run value is set afresh for each of the ten runs, since the OK of the run before may
    // have changed it.
    for (bool on : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::string(c.before.begin(), c.before.end()) << (on ? " on" : " off"));
      if (c.before == kAbsent) {
        registry_.ClearAutorun();
      } else {
        registry_.SetAutorun(c.before);
      }
      // Starts wrong on purpose, so the check after the run fails if the page was never read.
      bool shown = !c.shown;
      RunOptions([&](OptionsWindow& options) {
        OptionsWindow general = options.Page(kGeneralEntry);
        shown = general.IsChecked(IDC_AUTORUN);
        general.SetCheck(IDC_AUTORUN, on);
        options.Ok();
      });
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(registry_.Autorun(), on ? c.afterOn : c.afterOff);
    }
  }
}

using wtl::testing::CurrentPageCaption;
using wtl::testing::WaitForButtonState;
using wtl::testing::WaitForWizard;

// InternalGetWindowText reads the caption the system holds and sends no message, so it does not
// wait for the thread that owns the window.
std::wstring Title(HWND window) {
  wchar_t text[128] = {};
  ::InternalGetWindowText(window, text, 128);
  return text;
}

// Goes through the wizard once for each network type. The second page keeps Next disabled until a
// type is clicked, and the choice must outlast a step back and forth.
TEST_F(OptionsTest, TheWizardsSecondPageWaitsForANetworkType) {
  Started();
  const std::string before = MountIni();
  for (int network : {IDC_WIZARD_INTERNET, IDC_WIZARD_INTRANET}) {
    SCOPED_TRACE(network);
    RunOptions([&](OptionsWindow& options) {
      options.Page(kGeneralEntry).Click(IDC_WIZARD_BUTTON);
      HWND sheet = WaitForWizard();
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(CurrentPageCaption(sheet), L"Quindle Nimbrel 설정 마법사 (1/5)");
      EXPECT_EQ(Title(sheet), L"Quindle Nimbrel 설정 마법사 (1/5)");
      EXPECT_TRUE(WaitForButtonState(sheet, kNext, true));
      // The last argument is the state waited for and the result is the state seen, so a disabled
      // button is an expected false.
      EXPECT_FALSE(WaitForButtonState(sheet, kBack, false));
      SaveScreenshot(sheet, L"wizard_243");
      ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
      EXPECT_EQ(CurrentPageCaption(sheet), L"Quindle Nimbrel 설정 마법사 (2/5)");
      EXPECT_FALSE(WaitForButtonState(sheet, kNext, false));
      EXPECT_TRUE(WaitForButtonState(sheet, kBack, true));
      SaveScreenshot(sheet, L"wizard_249");
      HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      ::SendMessageW(::GetDlgItem(page, network), BM_CLICK, 0, 0);
      // Next must now be enabled. The Back and Next that follow leave the page and return to it,
      // and the button must still be enabled without a second click.
      EXPECT_TRUE(WaitForButtonState(sheet, kNext, true));
      ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0);
      ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
      EXPECT_EQ(CurrentPageCaption(sheet), L"Quindle Nimbrel 설정 마법사 (2/5)");
      EXPECT_TRUE(WaitForButtonState(sheet, kNext, true));
      ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
      EXPECT_EQ(CurrentPageCaption(sheet), L"마법사");
      SaveScreenshot(sheet, L"wizard_244");
      ::PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
      EXPECT_TRUE(OptionsWindow::WaitUntilClosed(sheet));
      options.Cancel();
    });
  }
  // The wizard was finished twice, but the options were cancelled each time, so the stored
  // settings must equal those read at the start.
  EXPECT_EQ(MountIni(), before);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace Oxlet::WindowTesting
