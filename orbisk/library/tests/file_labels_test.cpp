/*
 * Covers three controls: a label that shortens a file path to its width, a combo box with styled
 * items, and a check box that can change quietly. Sizing rules are first checked as plain
 * functions with fixed numbers, then through controls on a form. Expected widths for the label are
 * measured with its own font, so they don't depend on the fonts installed. Small watcher objects
 * stand in for event handlers and record what they were given.
 */
#include "orbisk/library/file_labels.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/check_boxes.h"
#include "orbisk/library/combo_boxes.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

// 30 characters long; the widths in the table below count from this.
const wchar_t kPath[] = L"C:\\Program Files\\Tools\\app.exe";

TEST(ShortenFilePath, CutsFoldersFromTheFrontThenTheDriveThenTheRest) {
  // Measures one unit per character, so the widths in the table are character counts and need no
  // font.
  auto characters = [](const std::wstring& text) { return static_cast<int>(text.size()); };
  struct Case {
    std::wstring path;
    int width;
    std::wstring shown;
  };
  // The first five widths sit on the edges. The full path needs 30, and one less drops to the form
  // with 20 characters; 19 then gives 14, 13 gives 11 and 10 gives the bare name of 7. The file
  // name itself is never cut, even at width 2.
  const Case cases[] = {
      {kPath, 30, kPath},
      {kPath, 29, L"C:\\...\\Tools\\app.exe"},
      {kPath, 19, L"C:\\...\\app.exe"},
      {kPath, 13, L"...\\app.exe"},
      {kPath, 10, L"app.exe"},
      {kPath, 2, L"app.exe"},
      {L"app.exe", 2, L"app.exe"},
      {L"\\\\server\\share\\f.txt", 12, L"\\...\\f.txt"},
      {L"C:\\f.txt", 7, L"C:f.txt"},
      {L"C:\\f.txt", 5, L"f.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenFilePath(c.path, c.width, characters), c.shown) << c.width;
}

struct TLabelForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVelmarFileLabel* label;
  // The form owns the label, so the plain pointer stays good as long as the form lives and must
  // not be freed separately.
  TLabelForm() {
    form->SetBounds(100, 100, 400, 80);
    label = TVelmarFileLabel::Create(form.get());
    label->SetParent(form.get());
    label->SetBounds(8, 8, 360, 24);
    form->Show();
  }
  // The canvas may still hold another font, so the label's is assigned before measuring.
  int Width(const std::wstring& text) {
    TCanvas* canvas = label->Canvas();
    canvas->Font()->Assign(label->Font());
    return canvas->TextWidth(text);
  }
};

TEST(FileLabel, ShortensItsPathAsItNarrows) {
  TLabelForm f;
  TVelmarFileLabel* label = f.label;
  EXPECT_FALSE(label->AutoSize());
  EXPECT_EQ(label->Caption(), L"C:\\");
  EXPECT_EQ(label->Layout(), tlCenter);
  EXPECT_EQ(label->Options(), (TVelmarFileLabelOptions{vflShowIcon, vflMinimizePath}));
  label->SetCaption(kPath);
  EXPECT_EQ(label->ShortenedCaption(), kPath);
  // Each width is exactly that of the expected text plus the icon, so the text just fits while the
  // longer form before it does not.
  for (const wchar_t* shown : {L"C:\\...\\Tools\\app.exe", L"C:\\...\\app.exe", L"...\\app.exe", L"app.exe"}) {
    label->SetWidth(f.Width(shown) + kVelmarFileIconWidth);
    EXPECT_EQ(label->ShortenedCaption(), shown);
  }
  label->SetOptions({});
  // Without the icon option no room is kept for the icon, and the text's own width is enough.
  label->SetWidth(f.Width(L"C:\\...\\app.exe"));
  EXPECT_EQ(label->ShortenedCaption(), L"C:\\...\\app.exe");  // shortened without vflMinimizePath too
  // The buttons' margins leave less room.
  label->SetStyle(vflButton);
  EXPECT_EQ(label->ShortenedCaption(), L"...\\app.exe");
  // One margin on both sides restores the room the button style took, and the longer form returns.
  label->SetWidth(f.Width(L"C:\\...\\app.exe") + 2 * label->Margin());
  EXPECT_EQ(label->ShortenedCaption(), L"C:\\...\\app.exe");
}

class TIconWatch {
 public:
  // -2 means never asked; -1 is already the index for no icon.
  int asked = -2;
  // The handler gets the index the label found and may replace it, which the label then uses.
  void GetIcon(TObject*, TVelmarSystemImages*, int& index) {
    asked = index;
    index = 3;
  }
};

TEST(FileLabel, ShowsTheIconOfAFileTypeWhoseFileIsMissing) {
  TLabelForm f;
  f.label->SetCaption(L"C:\\nowhere\\missing.txt");
  EXPECT_EQ(f.label->IconIndex(), -1);
  // The file doesn't exist, so only its extension can lead to an icon.
  f.label->SetOptions({vflShowIcon, vflUseExtensionForIcon});
  int extension = f.label->IconIndex();
  EXPECT_GE(extension, 0);
  TIconWatch watch;
  f.label->SetOnGetIcon(MakeMethod<&TIconWatch::GetIcon>(&watch));
  EXPECT_EQ(f.label->IconIndex(), 3);
  EXPECT_EQ(watch.asked, extension);
  // With the icon option off the answer is -1, although the handler is still attached and would
  // have given 3.
  f.label->SetOptions({});
  EXPECT_EQ(f.label->IconIndex(), -1);
}

TEST(FileLabel, TurnsHotAndPressedUnderTheMouse) {
  TLabelForm f;
  f.label->SetStyle(vflButton);
  HWND window = f.form->Handle();
  // The messages go to the form's window in its client coordinates; 20,20 lies inside the label at
  // 8,8. They are posted, so nothing happens until the queue is run.
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  RunPendingMessages();
  EXPECT_TRUE(f.label->Hot());
  EXPECT_TRUE(f.label->Pressed());
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  RunPendingMessages();
  EXPECT_FALSE(f.label->Pressed());
  // The leave notice is sent straight to the label, so the result doesn't depend on where the real
  // cursor is.
  f.label->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(f.label->Hot());
}

TEST(StyledComboBox, MeasuresItsItemsFromTheFontAndTheImages) {
  struct Case {
    int fontHeight, imageHeight;
    bool editField;
    int height;
  };
  // The larger of font and image decides. Font height -11 alone needs 15, so an image of 16 wins
  // and makes 17 in the list and 16 in the edit field. Font height -20 needs 29 and outweighs the
  // same image.
  const Case cases[] = {{-11, 0, false, 15}, {-11, 16, false, 17}, {-11, 16, true, 16},
                        {13, 0, false, 17},  {-20, 16, false, 29}};
  for (const Case& c : cases) {
    EXPECT_EQ(StyledItemHeight(c.fontHeight, c.imageHeight, c.editField), c.height) << c.fontHeight;
  }
  struct Width {
    int control, dropDown, widest;
    bool scrollBar;
    int expected;
  };
  // The result is the larger of the control plus 8 and the widest item plus 9, with the scroll
  // bar's 17 added on the item's side only: 145 + 8 = 153, 200 + 9 = 209, 209 + 17 = 226. A narrow
  // item with a scroll bar needs just 76, so 153 stands. A setting of -20 works like -1.
  const Width widths[] = {{145, -1, 50, false, 153}, {145, -1, 200, false, 209}, {145, -1, 50, true, 153},
                          {145, -1, 200, true, 226}, {145, -20, 50, false, 153}};
  for (const Width& w : widths) {
    EXPECT_EQ(AutomaticDropDownWidth(w.control, w.dropDown, w.widest, w.scrollBar, 17), w.expected) << w.widest;
  }
}

class TStyleWatch {
 public:
  std::vector<int> indexes;
  // Records which items were asked about and gives items 1 and 2 a look of their own, a red swatch
  // and a separator.
  void GetStyle(TObject*, int index, TOwnerDrawState, TVelmarComboBoxItemStyle& style) {
    indexes.push_back(index);
    style.Comment = L"#" + std::to_wstring(index);
    style.SwatchColor = index == 1 ? clRed : clNone;
    style.Separator = index == 2;
  }
};

class TStyledForm : public TForm {
  VCL_CLASS(TStyledForm, TForm)
 public:
  explicit TStyledForm(TComponent* owner) : TForm(owner) {
    SetBounds(100, 100, 300, 200);
    combo = TVelmarComboBox::Create(this);
    combo->SetName(L"Colors");
    combo->SetParent(this);
    combo->SetBounds(8, 8, 150, 21);
    combo->SetStyle(csDropDownList);
    for (const wchar_t* item : {L"Black", L"Red", L"Green"}) combo->Items()->Add(item);
    // Attaching the handler is what turns the combo box to styled drawing; the draw style itself
    // is not set here.
    combo->SetOnGetItemStyle(MakeMethod<&TStyleWatch::GetStyle>(&watch));
  }
  TVelmarComboBox* combo;
  TStyleWatch watch;
};

TEST(StyledComboBox, DesignedDefaultWithAStyleHandlerIsDrawnVariableAndStartsAtItsFirstItem) {
  TObjectPtr<TStyledForm> form(TStyledForm::Create(nullptr));
  EXPECT_EQ(form->combo->DrawStyle(), vcdStyled);
  // Checked before the form is shown and again by CB_GETCURSEL afterwards, so the selection has to
  // carry over into the window.
  EXPECT_EQ(form->combo->ItemIndex(), 0);
  form->Show();
  HWND window = form->combo->Handle();
  EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & CBS_OWNERDRAWVARIABLE, 0);
  EXPECT_EQ(SendMessageW(window, CB_GETCURSEL, 0, 0), 0);
  // Paints at once, without waiting for the message loop, so the handler must have been called by
  // the next line.
  UpdateWindow(window);
  EXPECT_FALSE(form->watch.indexes.empty());  // the edit field drew item 0

  // A new font has to measure the items again; 29 matches the table for this font height.
  form->combo->Font()->SetHeight(-20);
  EXPECT_EQ(form->combo->ItemHeight(), 29);
  SaveWindowScreenshot(form->Handle(), TEST_BINARY_DIR L"/screenshots", L"styled_combo_box");
}

TEST(StyledComboBox, WidensItsDropDownListToTheControlsWidthPlusEight) {
  TObjectPtr<TStyledForm> form(TStyledForm::Create(nullptr));
  TVelmarComboBox* combo = form->combo;
  // A negative width asks for the automatic one. The three items are short, so the control's width
  // plus 8 decides.
  combo->DropDownWidth = -1;
  form->Show();
  HWND window = combo->Handle();
  SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(SendMessageW(window, CB_GETDROPPEDWIDTH, 0, 0), combo->Width() + 8);
  SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
  // A positive width is taken as it is. The list is closed in between, so the new value is read
  // from a freshly opened one.
  combo->DropDownWidth = 260;
  SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(SendMessageW(window, CB_GETDROPPEDWIDTH, 0, 0), 260);
  SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
  RunPendingMessages();
}

TEST(StyledComboBox, BecomesStyledWithImagesAndForgetsThemWhenTheyGo) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarComboBox* combo = TVelmarComboBox::Create(form.get());
  combo->SetParent(form.get());
  EXPECT_EQ(combo->DrawStyle(), vcdDefault);
  TCustomImageList* images = TCustomImageList::Create(form.get());
  images->SetHandle(ImageList_Create(16, 20, ILC_COLOR32, 1, 1));
  combo->SetImages(images);
  EXPECT_EQ(combo->DrawStyle(), vcdStyled);
  // The image height of 20 plus 1, as in the table above.
  EXPECT_EQ(combo->ItemHeight(), 21);
  // The combo box still refers to the list when it is freed. It has to drop the pointer and go
  // back to measuring by font alone, or it would draw from a dead object.
  images->Free();
  EXPECT_EQ(combo->Images(), nullptr);
  // Computed from the actual font, since this test sets none.
  EXPECT_EQ(combo->ItemHeight(), StyledItemHeight(combo->Font()->Height(), 0, false));
  combo->SetDrawStyle(vcdOwnerDrawFixed);
  EXPECT_NE(GetWindowLongW(combo->Handle(), GWL_STYLE) & CBS_OWNERDRAWFIXED, 0);
}

class TClickCount {
 public:
  int clicks = 0;
  void Clicked(TObject*) { ++clicks; }
};

TEST(VelmarCheckBox, ChangesItsStateWithoutAClickWhenAsked) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarCheckBox* check = TVelmarCheckBox::Create(form.get());
  check->SetParent(form.get());
  TClickCount count;
  check->OnClick = MakeMethod<&TClickCount::Clicked>(&count);
  // The second argument decides whether OnClick is told. The state is also asked of the window
  // itself, as the control and its window must agree.
  check->SetCheckedNotify(true, false);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(SendMessageW(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(count.clicks, 0);
  // A quiet change must leave the handler attached, or later clicks would be lost.
  EXPECT_TRUE(check->OnClick == MakeMethod<&TClickCount::Clicked>(&count));
  check->SetCheckedNotify(false, true);
  EXPECT_EQ(count.clicks, 1);
}

}  // namespace
