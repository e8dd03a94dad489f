// Screenshots of the library's small controls for a person to look at:
// one form with every control, the open drop-down list of the styled combo
// box and the popup menu.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/library/check_boxes.h"
#include "orbisk/library/combo_boxes.h"
#include "orbisk/library/file_labels.h"
#include "orbisk/library/line_labels.h"
#include "orbisk/library/links.h"
#include "orbisk/library/password_edits.h"
#include "orbisk/library/popup_menus.h"
#include "orbisk/library/themes.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// Push and tool buttons of the theme service in every state, the themed
// ones on top, the classic ones below.
class TButtonStrip : public TCustomControl {
  VCL_CLASS(TButtonStrip, TCustomControl)
 public:
  using inherited::inherited;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(ClientRect());
    // Made with no theme entries, this second object draws the classic look, so both looks land in
    // one picture.
    TObjectPtr<TVelmarTheme> classic(TVelmarTheme::Create(TVelmarThemeEntries{}, false));
    HDC dc = Canvas()->Handle();
    // A state's number is also its column: cells are 52 wide with a gap of 4, so state 2 starts at
    // x = 112. The four rows start at 0, 28, 56 and 84 and are 24 high, which makes the strip 108
    // high.
    for (int state = vbsNormal; state <= vbsFocused; ++state) {
      TRect push = Bounds(state * 56, 0, 52, 24);
      TRect tool = Bounds(state * 56, 28, 52, 24);
      VelmarTheme()->DrawPushButton(dc, push, state == vbsFocused, state);
      VelmarTheme()->DrawToolButton(dc, tool, false, state);
      classic->DrawPushButton(dc, Bounds(push.Left, 56, 52, 24), state == vbsFocused, state);
      classic->DrawToolButton(dc, Bounds(tool.Left, 84, 52, 24), false, state);
    }
  }
};

// The constructor stacks the controls in one column and puts the button strip to its right.
// Controls are created with the form as owner, so they go when the form goes.
class TGalleryForm : public TForm {
  VCL_CLASS(TGalleryForm, TForm)
 public:
  explicit TGalleryForm(TComponent* owner) : TForm(owner) {
    SetCaption(L"Orbisk controls");
    SetBounds(60, 60, 690, 420);
    int y = 10;
    // Appends a control to the column and moves y past it with a gap of 8. The first link, 16 high
    // at y = 10, moves y to 34. The lambda changes y by reference, so the order of the calls is
    // the order on the form.
    auto place = [&](TControl* control, int height, int width = 360) {
      control->SetParent(this);
      control->SetBounds(12, y, width, height);
      y += height + 8;
    };
    TVelmarLink* link = TVelmarLink::Create(this);
    link->SetCaptionPrefix(L"Visit ");
    link->SetCaption(L"our web site");
    link->SetCaptionSuffix(L" for more information.");
    place(link, 16);
    visited = TVelmarWebLink::Create(this);
    visited->SetCaption(L"A visited link");
    visited->SetVisited(true);
    visited->LinkFont()->SetColor(clMaroon);
    place(visited, 16);
    for (TVelmarLabelLineStyle style : {vllDot, vllDash, vllSolid}) {
      TVelmarLineLabel* line = TVelmarLineLabel::Create(this);
      line->SetCaption(style == vllDot ? L"Free space" : style == vllDash ? L"Used space" : L"Total");
      line->SetAnnex(style == vllDot ? L"12.5 GB" : style == vllDash ? L"27.5 GB" : L"40.0 GB");
      line->SetLineStyle(style);
      place(line, 16, 300);
    }
    for (TVelmarFileLabelStyle style : {vflLabel, vflButton, vflToolButton}) {
      TVelmarFileLabel* file = TVelmarFileLabel::Create(this);
      file->SetCaption(L"C:\\windows\\system32\\notepad.exe");
      file->SetStyle(style);
      // The plain label gets the full column width. The two button styles get half of it for the
      // same long path.
      place(file, 24, style == vflLabel ? 360 : 180);
    }
    combo = TVelmarComboBox::Create(this);
    combo->SetStyle(csDropDownList);
    for (const wchar_t* item : {L"Black", L"Red", L"Green", L"Blue", L"Custom"}) combo->Items()->Add(item);
    // Binds the handler to this form, so the form has to outlive the combo's drawing. That holds
    // because the form owns the combo.
    combo->SetOnGetItemStyle(MakeMethod<&TGalleryForm::ItemStyle>(this));
    combo->DropDownWidth = -1;
    place(combo, 21, 200);
    TVelmarPasswordEdit* password = TVelmarPasswordEdit::Create(this);
    password->SetText(L"secret");
    place(password, 21, 200);
    TVelmarCheckBox* check = TVelmarCheckBox::Create(this);
    check->SetCaption(L"Remember the password");
    check->SetCheckedNotify(true, false);
    place(check, 17, 200);
    TButtonStrip* strip = TButtonStrip::Create(this);
    strip->SetParent(this);
    // Starts at x = 384, right of the widest control in the column, which ends at 372. The height
    // of 108 is the bottom of the strip's last row, 84 + 24.
    strip->SetBounds(12 + 360 + 12, 10, 280, 108);
    // Replaces the height given to SetBounds above. After the last control y is 309, so the client
    // area becomes 313 high, and a control added through place makes the form grow by itself.
    SetClientHeight(y + 4);
  }
  // Public so that the test can reach the combo's window and open its list.
  TVelmarComboBox* combo;
  TVelmarWebLink* visited;

 private:
  // Fills in the look of one list item. Black is bold, and the last item, Custom, gets the
  // separator, the indent and the comment "user".
  void ItemStyle(TObject*, int index, TOwnerDrawState, TVelmarComboBoxItemStyle& style) {
    static const TColor kSwatches[] = {clBlack, clRed, clGreen, clBlue, clYellow};
    // An index outside 0 to 4 leaves the style as it came in and keeps the table lookup below
    // within its five colours. A sixth item needs a sixth swatch and a new limit here.
    if (index < 0 || index > 4) return;
    style.SwatchColor = kSwatches[index];
    style.Comment = index == 4 ? L"user" : L"system";
    style.CommentColor = clGray;
    style.FontStyle = index == 0 ? TFontStyles{fsBold} : TFontStyles{};
    style.Separator = index == 4;
    style.Indent = index == 4 ? 8 : 0;
  }
};

TEST(Gallery, ShowsEveryControlOfTheLibrary) {
  TObjectPtr<TGalleryForm> form(TGalleryForm::Create(nullptr));
  form->Show();
  // Handles the waiting paint messages first, so the screenshot shows drawn controls.
  RunPendingMessages();
  std::wstring path = SaveWindowScreenshot(form->Handle(), kShots, L"gallery_controls");
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

  HWND combo = form->combo->Handle();
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RunPendingMessages();
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the structure's size is filled in beforehand.
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  // The open list is a window of its own and not part of the form's window, so its handle has to
  // come from the combo's info.
  SaveWindowScreenshot(info.hwndList, kShots, L"gallery_styled_combo_list");
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  RunPendingMessages();
}

TEST(Gallery, ShowsThePopupMenuWithItsDefaultItemAndImages) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarTntPopupMenu* menu = TVelmarTntPopupMenu::Create(form.get());
  menu->SetImages(GetSystemImages());
  // An empty extension with the directory attribute asks for the folder icon.
  int folder = GetSystemImages()->GetExtensionIconIndex(L"", FILE_ATTRIBUTE_DIRECTORY);
  int text = GetSystemImages()->GetExtensionIconIndex(L".txt", FILE_ATTRIBUTE_NORMAL);
  struct TEntry {
    const wchar_t* caption;
    int image;
    bool isDefault;
  };
  // The caption "-" makes a separator line, and the image index -1 stands for no image.
  for (const TEntry& entry : {TEntry{L"Show panel", -1, true}, TEntry{L"-", -1, false},
                               TEntry{L"Documents", folder, false}, TEntry{L"Notes.txt", text, false},
                               TEntry{L"-", -1, false}, TEntry{L"Exit", -1, false}}) {
    TMenuItem* item = TMenuItem::Create(menu);
    item->SetCaption(entry.caption);
    item->ImageIndex = entry.image;
    menu->Items()->Add(item);
    item->SetDefault(entry.isDefault);
  }
  TMenuItem* disabled = TMenuItem::Create(menu);
  disabled->SetCaption(L"Disabled entry");
  disabled->Enabled = false;
  // Index 4 puts the entry after Notes.txt and before the second separator.
  menu->Items()->Insert(4, disabled);
  std::wstring shot;
  // The helper has to be set up before Popup, which does not return while the menu is open. Its
  // callback takes the picture and then posts Escape, which closes the menu and lets the test go
  // on.
  HANDLE helper = WhenPopupMenuShows([&](HWND window) {
    // Gives the menu time to finish drawing before it is captured.
    Sleep(300);
    shot = SaveWindowScreenshot(window, kShots, L"gallery_popup_menu", false);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  menu->Popup(300, 200);
  // The callback writes shot through a reference, so the test waits for the helper before it reads
  // the string.
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  EXPECT_FALSE(shot.empty());
}

}  // namespace
