/*
 * Checks the about box from outside: the text helpers get plain numbers, while the dialog is run
 * for real and read while it is open. Execute does not return until the box closes, so a modal
 * script is set up first; it reads the form's controls and then clicks OK, which lets Execute come
 * back. What it reads is kept in variables outside the script, since the dialog has no form any
 * more when the checks run.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/about_dialogs.h"
#include "orbisk/library/tests/modal_script.h"
#include "vcl/extra_controls.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

TEST(AboutTexts, UsageAndStarts) {
  // Whole days and the rest are written apart: 1.25 gives one day and 0.25 * 24 = 6 hours.
  // Rounding to seconds has to carry into the days: 1.999999999 is less than a tenth of a
  // millisecond short of two days, and without the carry it would read as one day and 24 hours.
  struct Case {
    double Days;
    const wchar_t* Expected;
  } cases[] = {
      {0.5, L"12:00:00 used"},
      {0.0, L"00:00:00 used"},
      {1.25, L"one day and 06:00:00 used"},
      {1.999999999, L"2 days and 00:00:00 used"},  // rounds to the next day
      {3.5, L"3 days and 12:00:00 used"},
      {2.0 + 1.0 / 86400, L"2 days and 00:00:01 used"},
  };
  for (const Case& c : cases) EXPECT_EQ(AboutUsageText(c.Days), c.Expected) << c.Days;
  // The argument counts the earlier starts, so the text shows one more (41 gives 42), and a first
  // start gives no text.
  EXPECT_EQ(AboutStartCountText(0), L"");
  EXPECT_EQ(AboutStartCountText(1), L"2 times started");
  EXPECT_EQ(AboutStartCountText(41), L"42 times started");
}

struct TShownBox {
  std::vector<std::wstring> Lines;  // the labels' and links' captions, top down
  int ClientWidth = 0;
  int ClientHeight = 0;
  TRect Button;
  std::wstring Caption;
  TRect Logo;
  bool ProductBold = false;
};

// Runs the dialog, reads what the box shows and closes it with OK.
TShownBox ShowAbout(TVelmarAboutDialog* dialog, const std::wstring& screenshot = L"") {
  TShownBox shown;
  // Must exist before Execute, which blocks; the script runs while the box is open and fills shown
  // by reference.
  TModalScript script([&] {
    TVelmarAboutForm* form = dialog->Form();
    ASSERT_NE(form, nullptr);
    shown.Caption = form->Caption();
    shown.ClientWidth = form->ClientWidth();
    shown.ClientHeight = form->ClientHeight();
    shown.Button = form->OkButton()->BoundsRect();
    // Lines follows the order of the form's control list, so the expected lists fix that order
    // too. The button and other kinds of control are passed over.
    for (int i = 0; i < form->ControlCount(); ++i) {
      TControl* control = form->Controls(i);
      if (dynamic_cast<TCustomLabel*>(control) || dynamic_cast<TVelmarWebLink*>(control)) {
        shown.Lines.push_back(control->Caption());
        if (shown.Lines.size() == 1) shown.ProductBold = control->Font()->Style().Contains(fsBold);
      } else if (dynamic_cast<TPaintBox*>(control)) {
        shown.Logo = control->BoundsRect();
      }
    }
    if (!screenshot.empty()) SaveWindowScreenshot(form->Handle(), kShots, screenshot);
    form->OkButton()->Click();
  });
  dialog->Execute();
  return shown;
}

TEST(AboutDialog, ShowsTheProgramsVersionLinkInfoAndUsage) {
  // Product and Version stay unset, so the name and the version numbers have to come from the
  // running program.
  TObjectPtr<TVelmarAboutDialog> dialog(TVelmarAboutDialog::Create(nullptr));
  dialog->Options = {vaoFileVersion};
  dialog->Copyright = L"(c) Velmar";
  dialog->LinkURL = L"https://www.velmar.example/orbisk/";
  dialog->InfoText = L"your portable start menu";
  TObjectPtr<TVelmarTypicalApplicationSettings> settings(TVelmarTypicalApplicationSettings::Create(nullptr));
  settings->Execution->SetCount(0);  // one earlier start
  settings->Execution->SetOverallTime(1.25);
  dialog->ExecutionSettings = settings->Execution;
  TObjectPtr<TBitmap> logo(TBitmap::Create());
  logo->SetSize(300, 60);
  logo->Canvas()->Brush()->SetColor(TColor(0x804000));
  logo->Canvas()->FillRect({0, 0, 300, 60});
  dialog->SetLogo(logo.get());

  TShownBox shown = ShowAbout(dialog.get(), L"about");
  EXPECT_EQ(shown.Caption, L"About Orbisk");
  EXPECT_EQ(shown.Lines, (std::vector<std::wstring>{L"Orbisk", L"Version 2.11", L"(2.11.0.5)", L"(c) Velmar",
                                                   L"https://www.velmar.example/orbisk/", L"your portable start menu",
                                                   L"2 times started", L"one day and 06:00:00 used"}));
  EXPECT_TRUE(shown.ProductBold);
  EXPECT_EQ(shown.ClientWidth, 400);
  // A logo of 300 pixels fits the 400 of the box and is centred: (400 - 300) / 2 = 50. It starts 8
  // pixels down and ends at 8 + 60 = 68.
  EXPECT_EQ(shown.Logo, (TRect{50, 8, 350, 68}));
  EXPECT_EQ(shown.Button.Left, (400 - shown.Button.Width()) / 2);
  EXPECT_EQ(shown.ClientHeight, shown.Button.Bottom + 8);
  EXPECT_EQ(dialog->Form(), nullptr);
}

TEST(AboutDialog, AWideLogoWidensTheBoxAndAFirstStartHasNoCountLine) {
  TObjectPtr<TVelmarAboutDialog> dialog(TVelmarAboutDialog::Create(nullptr));
  dialog->Product = L"Tool";
  dialog->Version = L"1.0";
  dialog->LinkText = L"www.velmar.example";
  TObjectPtr<TVelmarTypicalApplicationSettings> settings(TVelmarTypicalApplicationSettings::Create(nullptr));
  settings->Execution->SetOverallTime(0.5);
  dialog->ExecutionSettings = settings->Execution;
  TObjectPtr<TBitmap> logo(TBitmap::Create());
  logo->SetSize(500, 20);
  dialog->SetLogo(logo.get());

  TShownBox shown = ShowAbout(dialog.get());
  // The logo's 500 pixels and a margin of 8 on both sides make 516, more than the 400 that a
  // smaller logo leaves.
  EXPECT_EQ(shown.ClientWidth, 516);
  EXPECT_EQ(shown.Logo.Left, 8);
  // Without a copyright an empty line stays; the link shows its text.
  EXPECT_EQ(shown.Lines, (std::vector<std::wstring>{L"Tool", L"Version 1.0", L"", L"www.velmar.example",
                                                   L"12:00:00 used"}));
}

TEST(AboutDialog, RefreshesTheUsageEverySecond) {
  TObjectPtr<TVelmarAboutDialog> dialog(TVelmarAboutDialog::Create(nullptr));
  TObjectPtr<TVelmarTypicalApplicationSettings> settings(TVelmarTypicalApplicationSettings::Create(nullptr));
  dialog->ExecutionSettings = settings->Execution;
  std::wstring before, after;
  TModalScript script([&] {
    TVelmarAboutForm* form = dialog->Form();
    TControl* usage = form->Controls(form->ControlCount() - 2);  // the last line before the button
    before = usage->Caption();
    // The time changes while the box is open. SendMessageW returns after the form has handled the
    // timer message, so the new caption can be read right away.
    settings->Execution->SetOverallTime(3.5);
    // The form's timer message, as the system sends it every second.
    SendMessageW(form->Handle(), WM_TIMER, 0, 0);
    after = usage->Caption();
    form->OkButton()->Click();
  });
  dialog->Execute();
  EXPECT_EQ(before, L"00:00:00 used");
  EXPECT_EQ(after, L"3 days and 12:00:00 used");
}

}  // namespace
