/*
 * Runs the colour dialog modally and operates its form the way a user would, by typing, clicking
 * and moving the focus. Execute does not return until the form closes, so each test first sets up
 * a TModalScript whose steps run while the form is open, and each script ends by closing it. What
 * the dialog hands back is checked after Execute. The user colours come from the global service,
 * which is replaced for every test.
 */
#include "orbisk/library/color_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modal_script.h"
#include "orbisk/library/color_utils.h"
#include "named_color_service.h"
#include "window_capture.h"

namespace {

// Every test gets a colour service of its own (no registry store).
class ColorDialogTest : public ::testing::Test {
 public:
  // Public because the tests are derived classes, and C++ does not let them form a pointer to a
  // protected member by way of the base class name.
  void Previewed(TObject* sender, TColor color) {
    EXPECT_EQ(sender, dialog.get());
    previews.push_back(color.Value);
  }

 protected:
  void SetUp() override {
    // A new service name per test gives it a new block, so colours stored by one test do not turn
    // up in the next.
    static int serial = 0;
    SetColorDefinitionService(TNamedColorService::Create(L"OrbiskColorDialogTest." +
                                                         std::to_wstring(GetCurrentProcessId()) + L"." +
                                                         std::to_wstring(++serial)));
  }
  void TearDown() override { SetColorDefinitionService(nullptr); }

  // Replaces the text of an edit of the dialog by typing into it.
  static void Type(TVelmarNumEdit* edit, const std::wstring& keys) {
    edit->SetFocus();
    RunPendingMessages();
    edit->SelectAll();
    for (wchar_t key : keys) PostMessageW(edit->Handle(), WM_CHAR, key, 1);
    RunPendingMessages();
  }
  // Only moves the focus to the OK button and does not press it, so the field is finished while
  // the form stays open.
  static void Leave(TVelmarColorForm* form) {
    form->OkButton()->SetFocus();
    RunPendingMessages();
  }
  // The message is sent, not posted, so the click has been handled before the remaining messages
  // run.
  static void Click(TWinControl* control) {
    SendMessageW(control->Handle(), BM_CLICK, 0, 0);
    RunPendingMessages();
  }
  static std::wstring Text(TWinControl* control) {
    wchar_t text[64] = {};
    GetWindowTextW(control->Handle(), text, 64);
    return text;
  }

  TObjectPtr<TVelmarColorDialog> dialog{TVelmarColorDialog::Create(nullptr)};
  std::vector<int32_t> previews;
};

TEST_F(ColorDialogTest, ShowsItsFormAndReturnsTheResolvedColourAfterOk) {
  dialog->Color = clBtnFace;
  dialog->Options = {vcoOpacity, vcoUserDefinedColors};
  dialog->SetOpacity(60);
  dialog->OnPreview = MakeMethod<&ColorDialogTest::Previewed>(this);
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClientWidth(), 463);
    EXPECT_EQ(form->ClientHeight(), 303);
    EXPECT_EQ(Text(form), L"Select color");
    EXPECT_EQ(Text(form->ValuesGroup()), L"Values (hue)");
    EXPECT_EQ(form->Preview()->Height(), 60);
    EXPECT_TRUE(form->OpacityBar()->Visible());
    ASSERT_NE(form->Slot(4), nullptr);
    EXPECT_EQ(form->Slot(1)->SlotColor(), TColor(0x404040));
    SaveWindowScreenshot(form->Handle(), L"screenshots", L"color_dialog_hue");
    Click(form->OkButton());
  });
  EXPECT_TRUE(dialog->Execute());
  // A system colour such as clBtnFace is an index, not a colour value. After OK the dialog holds
  // the RGB value it stood for.
  EXPECT_EQ(dialog->Color, TColor(ColorToRGB(clBtnFace)));
  ASSERT_FALSE(previews.empty());
  EXPECT_EQ(previews.back(), ColorToRGB(clBtnFace));
  EXPECT_EQ(dialog->Form(), nullptr);
}

TEST_F(ColorDialogTest, WebSafeRoundsTheFieldsOnLeavingAndTheHexCodeAtOnce) {
  dialog->Color = 0x000000;
  dialog->Options = {vcoWebSafe};
  dialog->ColorComponent = vccRed;
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    EXPECT_EQ(Text(form->ValuesGroup()), L"Values (red)");
    EXPECT_TRUE(form->WebSafeBox()->Checked());
    // The nearest multiple of 51 to 100 is 102, or 66 in hex. While the field has the focus it
    // keeps the typed text, and only the hex code shows the rounded value.
    Type(form->ValueEdit(3), L"100");
    EXPECT_EQ(form->ValueEdit(3)->Text(), L"100");
    EXPECT_EQ(form->HexEdit()->Text(), L"660000") << "the hex code follows at once";
    Leave(form);
    EXPECT_EQ(form->ValueEdit(3)->Text(), L"102");
    // Each channel is rounded by itself: 0x12 is 18 and goes to 0, 0x34 is 52 and goes to 51, 0x56
    // is 86 and goes to 102.
    Type(form->HexEdit(), L"123456");
    Leave(form);
    EXPECT_EQ(form->ValueEdit(3)->Text(), L"0");
    EXPECT_EQ(form->ValueEdit(4)->Text(), L"51");
    EXPECT_EQ(form->ValueEdit(5)->Text(), L"102");
    // TColor has blue in front, so the hex code 003366 appears here as 0x663300.
    EXPECT_EQ(form->Color, TColor(0x663300));
    SaveWindowScreenshot(form->Handle(), L"screenshots", L"color_dialog_red_websafe");
    // Switching web-safe off keeps the colour; on again snaps it.
    Click(form->WebSafeBox());
    EXPECT_FALSE(form->WebSafe);
    Type(form->ValueEdit(4), L"50");
    Leave(form);
    EXPECT_EQ(form->ValueEdit(4)->Text(), L"50");
    Click(form->WebSafeBox());
    EXPECT_EQ(form->ValueEdit(4)->Text(), L"51");
    // Leaves the option off, the opposite of how the dialog started, so that the check after
    // Cancel can see it was carried over.
    Click(form->WebSafeBox());
    Click(form->CancelButton());
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_FALSE(dialog->Options.Contains(vcoWebSafe)) << "the one choice kept after Cancel";
}

TEST_F(ColorDialogTest, HueDegreesBecomeTheSixteenBitHue) {
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    // Saturation and brightness go in first, because black or grey has no hue to show.
    Type(form->ValueEdit(1), L"100");
    Type(form->ValueEdit(2), L"100");
    Type(form->ValueEdit(0), L"359");
    // 359 degrees of 360 on a scale of 65536 is 359 * 65536 / 360 = 65353.96, rounded to 65354.
    EXPECT_EQ(form->Chart()->Hue(), 65354u);
    EXPECT_EQ(form->Bar()->Hue(), 65354u);
    Leave(form);
    EXPECT_EQ(form->ValueEdit(0)->Text(), L"359");
    // A hue that rounds to 360 degrees shows the field's maximum.
    Type(form->ValueEdit(3), L"255");
    Type(form->ValueEdit(4), L"0");
    Type(form->ValueEdit(5), L"1");
    // 65494 * 360 / 65536 is about 359.77, which rounds to 360. The field ends at 359 and shows
    // that, while the chart keeps the exact hue.
    EXPECT_EQ(form->Chart()->Hue(), 65494u);
    EXPECT_EQ(form->ValueEdit(0)->Text(), L"359");
    Type(form->ValueEdit(0), L"359");
    Leave(form);
    Click(form->OkButton());
  });
  EXPECT_TRUE(dialog->Execute());
  // Typing 359 again has replaced the exact hue by 65354, so the result is computed from that
  // value at full saturation and brightness.
  EXPECT_EQ(dialog->Color, TColor(static_cast<int32_t>(SwapRedBlue(HSBToPixel(65354, 65536, 65536)))));
}

TEST_F(ColorDialogTest, CancelReportsTheStartingColourOnceMoreAndKeepsIt) {
  dialog->Color = 0x123456;
  dialog->OnPreview = MakeMethod<&ColorDialogTest::Previewed>(this);
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    // Drops whatever was reported while the form opened.
    previews.clear();
    Type(form->ValueEdit(3), L"200");
    Type(form->ValueEdit(4), L"10");
    Leave(form);
    EXPECT_FALSE(previews.empty());
    // Blue 0x12 is left from the starting colour; green is 10, or 0x0A, and red is 200, or 0xC8,
    // in the lowest byte.
    EXPECT_EQ(previews.back(), 0x120AC8);
    previews.clear();
    Click(form->CancelButton());
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->Color, TColor(0x123456));
  // Cleared just before the click, so the list shows that Cancel reports exactly once.
  EXPECT_EQ(previews, (std::vector<int32_t>{0x123456}));
}

TEST_F(ColorDialogTest, OkReturnsTheLastColourModelAndOpacity) {
  dialog->Color = 0x00FF00;
  dialog->Options = {vcoOpacity};
  // Opacity is a percentage and is held within 0 to 100, so 150 becomes 100 and -5 becomes 0.
  dialog->SetOpacity(150);
  EXPECT_EQ(dialog->Opacity(), 100);
  dialog->SetOpacity(-5);
  EXPECT_EQ(dialog->Opacity(), 0);
  dialog->SetOpacity(40);
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    EXPECT_EQ(form->OpacityBar()->Position(), 40);
    // The preview counts opacity from 0 to 255: 40 percent of 255 is 102.
    EXPECT_EQ(form->Preview()->NewOpacity(), 102);
    Click(form->Radio(5));
    EXPECT_EQ(Text(form->ValuesGroup()), L"Values (blue)");
    EXPECT_EQ(form->Chart()->Model(), vccBlue);
    form->OpacityBar()->SetFocus();
    PostMessageW(form->OpacityBar()->Handle(), WM_KEYDOWN, VK_RIGHT, 1);
    RunPendingMessages();
    EXPECT_EQ(form->Opacity, 41);
    // The preview's old colour reverts colour and opacity.
    Type(form->ValueEdit(3), L"9");
    // Calls the handler directly, as the preview would after a click on its old colour. Red was
    // changed to 9 and opacity to 41, so both have something to go back to.
    form->Preview()->OnRevert(form->Preview());
    EXPECT_EQ(form->Color, TColor(0x00FF00));
    EXPECT_EQ(form->Opacity, 40);
    PostMessageW(form->OpacityBar()->Handle(), WM_KEYDOWN, VK_LEFT, 1);
    RunPendingMessages();
    // Enter in a field clicks the default button.
    form->ValueEdit(3)->SetFocus();
    // This closes the form with OK, which is why the script has no click on the button.
    PostMessageW(form->ValueEdit(3)->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    RunPendingMessages();
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->Color, TColor(0x00FF00)) << "the last colour, even the starting one";
  EXPECT_EQ(dialog->ColorComponent, vccBlue);
  // Reverting gave 40, and the Left key took one step off.
  EXPECT_EQ(dialog->Opacity(), 39);
}

TEST_F(ColorDialogTest, SlotsStoreAndPickUserColoursThroughTheService) {
  dialog->Color = 0x336699;
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    // Set: the dialog's colour into slot 2 and the service.
    form->Slot(2)->OnSet(form->Slot(2));
    EXPECT_EQ(form->Slot(2)->SlotColor(), TColor(0x336699));
    EXPECT_EQ(GetColorDefinitionService()->GetColor(2), TColor(0x336699));
    // A change of the service reaches the shown slot.
    GetColorDefinitionService()->SetColor(4, 0x010203);
    // No messages have to run first: the change is made on the very instance the form listens to,
    // which calls its listeners inside SetColor.
    EXPECT_EQ(form->Slot(4)->SlotColor(), TColor(0x010203));
    GetColorDefinitionService()->SetColor(7, 0x010203);  // not shown: ignored
    // Pick: the slot's colour becomes the dialog's.
    form->Slot(1)->OnPick(form->Slot(1));
    EXPECT_EQ(form->Color, TColor(0x404040));
    // 0x40 is 64, the same in all three channels.
    EXPECT_EQ(form->ValueEdit(3)->Text(), L"64");
    EXPECT_EQ(form->HexEdit()->Text(), L"404040");
    Click(form->OkButton());
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->Color, TColor(0x404040));
  // The listener went with the form: a change now reaches nobody.
  GetColorDefinitionService()->SetColor(2, 0x445566);
  // Reached only if the form took its listener away when it closed; otherwise SetColor would have
  // called into a form that no longer exists.
  EXPECT_EQ(GetColorDefinitionService()->GetColor(2), TColor(0x445566));
}

}  // namespace
