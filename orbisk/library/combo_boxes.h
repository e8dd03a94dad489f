// The styled combo box: owner-drawn items styled one by one by an event
// (icon or image, colours, font style, a right-aligned comment, a colour
// swatch, indentation, separators) and a drop-down list that can widen
// itself to its items.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/image_lists.h"
#include "vcl/std_controls.h"

VCL_ENUM(TVelmarComboBoxDrawStyle, vcdDefault, vcdStyled, vcdOwnerDrawFixed, vcdOwnerDrawVariable);

struct TVelmarComboBoxItemStyle {
  std::wstring Caption;     // the item's text
  std::wstring Comment;     // right-aligned second text
  int ImageIndex = -1;      // image of Images
  HICON Icon = nullptr;     // 16 x 16, drawn instead of the image
  TColor Color = clNone;    // background
  TColor FontColor = clNone;
  TFontStyles FontStyle;
  TColor CommentColor = clNone;
  bool Flag = false;        // kept for the handler, not drawn
  bool Separator = false;   // a line above the item
  int Indent = 0;           // extra left indentation in pixels
  TColor SwatchColor = clNone;  // a colour square before the text
};

using TVelmarComboBoxItemStyleEvent =
    TMethodPointer<void(TObject* sender, int index, TOwnerDrawState state, TVelmarComboBoxItemStyle& style)>;

// The height of a styled item from the font height (negative: character
// height): -h * 3 / 2 - 1 or h + 4; with images at least their height (one
// more for list items than for the edit field, index -1).
int StyledItemHeight(int fontHeight, int imageHeight, bool editField);
// The list width of a drop-down with DropDownWidth < 0: the control's
// width plus DropDownWidth, grown to the widest item (with the scroll
// bar's room when there are more items than shown), then less
// DropDownWidth and plus 8.
int AutomaticDropDownWidth(int controlWidth, int dropDownWidth, int widestItem, bool scrollBar, int scrollBarWidth);

class TVelmarCustomComboBox : public TCustomComboBox {
  VCL_CLASS(TVelmarCustomComboBox, TCustomComboBox)
 public:
  explicit TVelmarCustomComboBox(TComponent* owner);
  ~TVelmarCustomComboBox() override;

  TCustomImageList* Images() const { return images_; }
  // A list with images makes the box styled.
  void SetImages(TCustomImageList* images);
  TVelmarComboBoxDrawStyle DrawStyle() const { return drawStyle_; }
  // Makes the window again.
  void SetDrawStyle(TVelmarComboBoxDrawStyle style);
  // 0: the system's width; above: that width; below: automatic.
  int DropDownWidth = 0;
  TNotifyEvent OnSelEndOk;
  TNotifyEvent OnSelEndCancel;
  TVelmarComboBoxItemStyleEvent OnGetItemStyle() const { return onGetItemStyle_; }
  // A handler makes the box styled.
  void SetOnGetItemStyle(TVelmarComboBoxItemStyleEvent handler);

  // The height of an item as the box measures it.
  int MeasureItemHeight(int index);

  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarCustomComboBox>& p) {
    p.Property("DrawStyle", &TVelmarCustomComboBox::DrawStyle, &TVelmarCustomComboBox::SetDrawStyle)
        .Default(vcdDefault);
    p.Property("DropDownWidth", &TVelmarCustomComboBox::DropDownWidth).Default(0);
  }

 protected:
  virtual void DoSelEndOk();
  virtual void DoSelEndCancel();
  void CreateParams(TCreateParams& params) override;
  // The box selects its first item.
  void Loaded() override;
  void ComboNotification(TMessage& message) override;
  // A styled item: the style from OnGetItemStyle, then image or icon,
  // swatch, caption, comment, separator line and focus.
  virtual void DrawStyledItem(int index, TRect rect, TOwnerDrawState state);
  void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
  void DrawItemFocus(TRect rect, TOwnerDrawState state) override;

 private:
  void ImagesChanged(TObject* sender);
  void FontChanged(TObject* sender);
  void AdjustDropDownWidth();

  TCustomImageList* images_ = nullptr;
  TChangeLink* imageLink_;
  TVelmarComboBoxDrawStyle drawStyle_ = vcdDefault;
  TVelmarComboBoxItemStyleEvent onGetItemStyle_;
  TNotifyEvent previousFontChange_;
};

class TVelmarComboBox : public TVelmarCustomComboBox {
  VCL_CLASS(TVelmarComboBox, TVelmarCustomComboBox)
 public:
  using inherited::inherited;
};
