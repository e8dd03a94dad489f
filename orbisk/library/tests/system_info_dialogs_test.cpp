/*
 * Checks the system information box, first through the functions that format its texts and then by
 * opening it. ShowInfo runs a script inside the modal dialog, which copies what the box shows into
 * a TShownInfo and presses OK; the tests compare that copy after the dialog has closed. Several
 * expected values describe the machine under test, such as one monitor and 32 bit colour.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "orbisk/library/cpu_utils.h"
#include "orbisk/library/system_info_dialogs.h"
#include "orbisk/library/tests/modal_script.h"
#include "window_capture.h"

namespace {

// TEST_BINARY_DIR has to be a string literal set by the build, because it is joined to the suffix
// at compile time.
const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

TEST(SystemInfoTexts, ExtensionsColourModesAndDrives) {
  EXPECT_EQ(CpuExtensionsText(0), L"no known extensions found");
  // The kCpuModern flag has no name in the list, so alone it reads like no flags at all.
  EXPECT_EQ(CpuExtensionsText(kCpuModern), L"no known extensions found");
  EXPECT_EQ(CpuExtensionsText(kCpuModern | kCpuMmx | kCpuSse), L"MMX, SSE");
  // Low depths are told by their number of colours, 16 and 32 bits by the depth itself.
  EXPECT_EQ(ColorModeText(8, 256), L"256 colors");
  EXPECT_EQ(ColorModeText(4, 16), L"16 colors");
  EXPECT_EQ(ColorModeText(16, 65536), L"16 bit");
  EXPECT_EQ(ColorModeText(32, 16777216), L"32 bit");
  EXPECT_EQ(DriveLineName(L'C', true, L"System"), L"C: (System)");
  EXPECT_EQ(DriveLineName(L'D', true, L""), L"D: ()");
  // A drive that is not ready shows neither its label nor its sizes, even when they are passed in.
  EXPECT_EQ(DriveLineName(L'E', false, L"ignored"), L"E:");
  EXPECT_EQ(DriveLineValue(false, 1, 2), L"not ready");
  // 3 * 1024 * 1024 bytes are exactly 3.00 MB, while 512 stays below one kilobyte and is written
  // in bytes.
  EXPECT_EQ(DriveLineValue(true, 512, 3 * 1024 * 1024), L"512 Byte of 3.00 MB free");
}

// What the box shows: every section title in order and each line's value
// by its name.
struct TShownInfo {
  std::vector<std::wstring> Sections;
  std::vector<std::wstring> Names;
  std::map<std::wstring, std::wstring> Values;
  int ScrollBoxHeight = 0;
  TRect Button;
  std::wstring ClockAfterTick;
  // The first title's top and the last line's bottom, scrolled to the end
  // and back to the top.
  int TopAtEnd = 0, BottomAtEnd = 0, TopAtStart = 0;
};

TShownInfo ShowInfo(TVelmarSystemInfoDialog* dialog, const std::wstring& screenshot = L"") {
  TShownInfo shown;
  // The script must exist before Execute, which blocks until the dialog closes. It fills the
  // result by reference and ends with the click on OK, without which Execute would not return.
  TModalScript script([&] {
    TVelmarSystemInfoForm* form = dialog->Form();
    ASSERT_NE(form, nullptr);
    TScrollBox* box = form->ScrollBox();
    shown.ScrollBoxHeight = box->Height();
    shown.Button = form->OkButton()->BoundsRect();
    for (int i = 0; i < box->ControlCount(); ++i) {
      TControl* control = box->Controls(i);
      // Lines and section titles are children of the same scroll box and differ only in type: a
      // line label carries its name in Caption and its value in Annex, and whatever else is found
      // counts as a title.
      if (auto* line = dynamic_cast<TVelmarLineLabel*>(control)) {
        shown.Names.push_back(line->Caption());
        shown.Values[line->Caption()] = line->Annex();
      } else {
        shown.Sections.push_back(control->Caption());
      }
    }
    if (!screenshot.empty()) SaveWindowScreenshot(form->Handle(), kShots, screenshot);
    TControl* first = box->Controls(0);
    TControl* last = box->Controls(box->ControlCount() - 1);
    // Scrolling moves the child controls, so their Top values are read after each message and can
    // be negative at the end.
    SendMessageW(box->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    shown.TopAtEnd = first->Top();
    shown.BottomAtEnd = last->Top() + last->Height();
    SendMessageW(box->Handle(), WM_VSCROLL, SB_TOP, 0);
    shown.TopAtStart = first->Top();
    Sleep(20);
    // The clock line says "unknown" until the timer has fired. The message is sent by hand after a
    // short pause, so the test does not wait for the real timer.
    SendMessageW(form->Handle(), WM_TIMER, 0, 0);
    shown.ClockAfterTick = form->ClockLine()->Annex();
    form->OkButton()->Click();
  });
  dialog->Execute();
  return shown;
}

TEST(SystemInfoDialog, ShowsTheSectionsOfThisSystem) {
  TObjectPtr<TVelmarSystemInfoDialog> dialog(TVelmarSystemInfoDialog::Create(nullptr));
  TShownInfo shown = ShowInfo(dialog.get(), L"system_information");
  EXPECT_EQ(shown.Sections, (std::vector<std::wstring>{L"system", L"CPU", L"memory", L"display", L"local drives",
                                                      L"application resources"}));
  EXPECT_EQ(shown.Values[L"operating system"], L"Microsoft Windows Vista (or higher)");
  EXPECT_FALSE(shown.Values[L"computer name"].empty());
  EXPECT_EQ(shown.Values[L"CPU model"], CpuModelName());
  // Only the first eight characters, the length of "MMX, SSE", are compared, because the
  // extensions that follow depend on the processor.
  EXPECT_EQ(shown.Values[L"CPU extensions"].substr(0, 8), L"MMX, SSE");
  EXPECT_EQ(shown.Values[L"screen resolution"], std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L" x " +
                                                    std::to_wstring(GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(shown.Values[L"color mode"], L"32 bit");
  EXPECT_EQ(shown.Values[L"number of monitors"], L"1");
  // Wine's C: is a fixed drive with its space readable.
  bool driveC = false;
  // Only the start of the name is compared, since the volume label follows in brackets and differs
  // between machines.
  for (const std::wstring& name : shown.Names) driveC = driveC || name.rfind(L"C:", 0) == 0;
  EXPECT_TRUE(driveC);
  EXPECT_NE(shown.Values[L"dynamic memory allocated"], L"");
  // Asks with count, because the index operator would add an empty entry for a missing line and so
  // hide that it is missing.
  EXPECT_EQ(shown.Values.count(L"GDI objects"), 1u);
  EXPECT_EQ(shown.Values[L"CPU clock frequency"], L"unknown");
  EXPECT_NE(shown.ClockAfterTick, L"unknown");
  EXPECT_EQ(shown.ScrollBoxHeight, 268);
  // The box ends at 268 and the button starts at 268, so the two meet without overlapping.
  EXPECT_EQ(shown.Button.Top, 268);
  // The column is longer than the box: at its end the last line (and the
  // gap after it) ends at the box's bottom.
  EXPECT_LT(shown.TopAtEnd, 0);
  EXPECT_EQ(shown.BottomAtEnd, 268);
  EXPECT_EQ(shown.TopAtStart, 8);
  // The button is centred in a width of 300.
  EXPECT_EQ(shown.Button.Left, (300 - shown.Button.Width()) / 2);
}

TEST(SystemInfoDialog, TakesTheHeapStatusFromItsRoutine) {
  TObjectPtr<TVelmarSystemInfoDialog> dialog(TVelmarSystemInfoDialog::Create(nullptr));
  // Fixed numbers replace the real heap figures, so the texts can be compared exactly: 3 * 1024 *
  // 1024 gives "3.00 MB" and 512 gives "512 Byte".
  dialog->HeapStatus = [] {
    THeapStatus status;
    status.TotalAddrSpace = 3 * 1024 * 1024;
    status.TotalAllocated = 512;
    return status;
  };
  TShownInfo shown = ShowInfo(dialog.get());
  EXPECT_EQ(shown.Values[L"dynamic memory reserved"], L"3.00 MB");
  EXPECT_EQ(shown.Values[L"dynamic memory allocated"], L"512 Byte");

  // Without a routine both lines are left out altogether instead of showing zero. The same dialog
  // object is executed a second time, so the box must be filled anew on each run.
  dialog->HeapStatus = nullptr;
  shown = ShowInfo(dialog.get());
  EXPECT_EQ(shown.Values.count(L"dynamic memory reserved"), 0u);
  EXPECT_EQ(shown.Values.count(L"dynamic memory allocated"), 0u);
}

}  // namespace
