/*
 * Sizes and paints the rows of a drop-down combo box. Window messages drive it: a measure request
 * is answered in WndProc through MeasureItemHeight, a draw request ends in DrawItem, and opening
 * the list sets its width first. drawStyle_ is the shared switch that decides the window style,
 * the measuring rule and the drawing path. Changes to the image list or the font come back through
 * imageLink_ and the font's OnChange, which repaint or remeasure.
 */
#include "orbisk/library/combo_boxes.h"

#include <algorithm>
#include <cstdlib>

// A font height of -11 gives 33 / 2 - 1 = 15, a positive 12 gives 16. A 16-pixel image lifts the
// first to 17 in the list and to 16 in the edit field; the extra pixel is the row's top line, used
// for the separator.
int StyledItemHeight(int fontHeight, int imageHeight, bool editField) {
  int height = fontHeight < 0 ? (-fontHeight * 3) / 2 - 1 : fontHeight + 4;
  if (imageHeight > 0) height = std::max(height, editField ? imageHeight : imageHeight + 1);
  return height;
}

// The scroll bar covers part of the rows, so it is taken off before the comparison and put back
// after it. Control 100, DropDownWidth -1, widest item 150, scroll bar 17: 99 - 17 = 82, grown to
// 150, plus 17 is 167, and 167 + 1 + 8 = 176.
int AutomaticDropDownWidth(int controlWidth, int dropDownWidth, int widestItem, bool scrollBar, int scrollBarWidth) {
  int width = controlWidth + dropDownWidth;
  if (scrollBar) width -= scrollBarWidth;
  width = std::max(width, widestItem);
  if (scrollBar) width += scrollBarWidth;
  return width - dropDownWidth + 8;
}

TVelmarCustomComboBox::TVelmarCustomComboBox(TComponent* owner)
    : TCustomComboBox(owner), imageLink_(TChangeLink::Create()) {
  imageLink_->OnChange = MakeMethod<&TVelmarCustomComboBox::ImagesChanged>(this);
  // The handler already on the font is kept and called first by FontChanged; simply replacing it
  // would cut off whatever listened before.
  previousFontChange_ = Font()->OnChange;
  Font()->OnChange = MakeMethod<&TVelmarCustomComboBox::FontChanged>(this);
}

TVelmarCustomComboBox::~TVelmarCustomComboBox() {
  // The link must leave the list before it is freed, or the list would go on notifying a dead
  // link.
  if (images_) images_->UnRegisterChanges(imageLink_);
  imageLink_->Free();
}

void TVelmarCustomComboBox::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  if (images_) images_->UnRegisterChanges(imageLink_);
  images_ = images;
  if (images_) {
    // The link reports changes in the list, the free notification its destruction. Passing null
    // skips both and leaves the draw style as it was.
    images_->RegisterChanges(imageLink_);
    images_->FreeNotification(this);
    drawStyle_ = vcdStyled;
  }
  SetItemHeight(MeasureItemHeight(0));
  Invalidate();
}

void TVelmarCustomComboBox::SetDrawStyle(TVelmarComboBoxDrawStyle style) {
  if (style == drawStyle_) return;
  drawStyle_ = style;
  // CreateParams turns the draw style into window styles, so a new one needs a new window.
  RecreateWnd();
}

void TVelmarCustomComboBox::SetOnGetItemStyle(TVelmarComboBoxItemStyleEvent handler) {
  onGetItemStyle_ = handler;
  if (handler) drawStyle_ = vcdStyled;
  Invalidate();
}

void TVelmarCustomComboBox::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  // The removal of a list that was replaced earlier changes nothing. The pointer is cleared before
  // measuring because MeasureItemHeight reads the image height through it.
  if (operation == opRemove && component == images_) {
    images_ = nullptr;
    SetItemHeight(MeasureItemHeight(0));
    Invalidate();
  }
}

void TVelmarCustomComboBox::ImagesChanged(TObject*) { Invalidate(); }

void TVelmarCustomComboBox::FontChanged(TObject* sender) {
  if (previousFontChange_) previousFontChange_(sender);
  SetItemHeight(MeasureItemHeight(0));
}

// A negative index means the edit field. The styled height is only a starting value that
// MeasureItem may still change; the variable modes start from ItemHeight, and the other modes
// return it untouched.
int TVelmarCustomComboBox::MeasureItemHeight(int index) {
  int height = ItemHeight();
  if (drawStyle_ == vcdStyled) {
    height = StyledItemHeight(Font()->Height(), images_ ? images_->Height() : 0, index < 0);
    MeasureItem(index, height);
  } else if (drawStyle_ == vcdOwnerDrawVariable || Style() == csOwnerDrawVariable) {
    MeasureItem(index, height);
  }
  return height;
}

void TVelmarCustomComboBox::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  if (drawStyle_ == vcdStyled || drawStyle_ == vcdOwnerDrawVariable) params.Style |= CBS_OWNERDRAWVARIABLE;
  if (drawStyle_ == vcdOwnerDrawFixed) params.Style |= CBS_OWNERDRAWFIXED;
}

void TVelmarCustomComboBox::Loaded() {
  inherited::Loaded();
  SetItemIndex(0);
}

void TVelmarCustomComboBox::DoSelEndOk() {
  if (OnSelEndOk) OnSelEndOk(this);
}

void TVelmarCustomComboBox::DoSelEndCancel() {
  if (OnSelEndCancel) OnSelEndCancel(this);
}

void TVelmarCustomComboBox::ComboNotification(TMessage& message) {
  // The two selection-end codes stop here, while the drop-down code still reaches the base class
  // once the width is set.
  switch (HIWORD(message.WParam)) {
    case CBN_SELENDOK:
      DoSelEndOk();
      return;
    case CBN_SELENDCANCEL:
      DoSelEndCancel();
      return;
    case CBN_DROPDOWN:
      AdjustDropDownWidth();
      break;
  }
  inherited::ComboNotification(message);
}

void TVelmarCustomComboBox::AdjustDropDownWidth() {
  if (!HandleAllocated() || DropDownWidth == 0) return;
  if (DropDownWidth > 0) {
    SendMessageW(handle_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(DropDownWidth), 0);
    return;
  }
  int widest = 0;
  HDC dc = GetDC(nullptr);
  // Text widths depend on the selected font, so the box's font goes into the screen context, and
  // the old one goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  for (int i = 0; i < Items()->Count(); ++i) {
    std::wstring text = Items()->Get(i);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int width = AutomaticDropDownWidth(Width(), DropDownWidth, widest, Items()->Count() > DropDownCount(),
                                     GetSystemMetrics(SM_CXVSCROLL));
  SendMessageW(handle_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void TVelmarCustomComboBox::DrawStyledItem(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* canvas = Canvas();
  TVelmarComboBoxItemStyle style;
  // The edit field with nothing selected has index -1: the caption stays empty, but the handler is
  // still asked and can supply one.
  if (index >= 0 && index < Items()->Count()) style.Caption = Items()->Get(index);
  if (onGetItemStyle_) onGetItemStyle_(this, index, state, style);

  bool editField = state.Contains(odComboBoxEdit);
  int x0 = (editField ? 1 : 2) + style.Indent;
  // Images reserve their width even when ImageIndex is negative, so captions stay aligned. For a
  // list row without indent but with icon and swatch, x0 is 2 and textStart is 2 + 18 + 18 = 38,
  // which puts the swatch between 21 and 35.
  int textStart = x0;
  if (style.Icon) {
    textStart += 18;
  } else if (images_) {
    textStart += images_->Width() + 2;
  }
  if (style.SwatchColor != clNone) textStart += 18;
  int rowHeight = rect.Height() - (editField ? 0 : 1);
  int iconOffset = (rowHeight - 16) / 2;
  int imageOffset = images_ ? (rowHeight - images_->Height()) / 2 : 0;
  int textOffset = (rowHeight - std::abs(Font()->Height()) - 3) / 2;

  if (style.Color != clNone) canvas->Brush()->SetColor(style.Color);
  if (style.FontColor != clNone) canvas->Font()->SetColor(style.FontColor);
  canvas->Font()->SetStyle(style.FontStyle);
  // The caption is drawn first because TextRect also fills the row's background and would cover an
  // image or swatch already there.
  canvas->TextRect(rect, rect.Left + textStart, rect.Top + textOffset + 1, style.Caption);

  if (style.Icon) {
    DrawIconEx(canvas->Handle(), rect.Left + x0, rect.Top + iconOffset, style.Icon, 16, 16, 0, nullptr, DI_NORMAL);
  } else if (images_ && style.ImageIndex >= 0) {
    images_->Draw(canvas, rect.Left + x0, rect.Top + imageOffset + (editField ? 0 : 1), style.ImageIndex, Enabled());
  }

  if (style.SwatchColor != clNone) {
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(style.SwatchColor);
    canvas->Rectangle(rect.Left + textStart - 17, rect.Top + 2, rect.Left + textStart - 3, rect.Bottom - 2);
  }

  if (!style.Comment.empty()) {
    // With a clear brush the comment does not paint a background over the caption.
    canvas->Brush()->SetStyle(bsClear);
    if (style.CommentColor != clNone) canvas->Font()->SetColor(style.CommentColor);
    canvas->Font()->SetStyle(style.FontStyle);
    TRect comment{rect.Left, rect.Top + textOffset + 1, rect.Right - 3, rect.Bottom};
    canvas->DrawText(style.Comment, comment, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  }

  // Every list row after the first gets this line, in the window colour when it is no separator.
  if (!editField && index > 0) {
    canvas->Pen()->SetColor(style.Separator ? clWindowText : clWindow);
    canvas->MoveTo(rect.Left, rect.Top);
    canvas->LineTo(rect.Right, rect.Top);
  }

  if (state.Contains(odFocused)) {
    canvas->DrawFocusRect(rect);
    canvas->DrawFocusRect({rect.Left, rect.Top + 1, rect.Right, rect.Bottom + 1});
  }
}

void TVelmarCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (drawStyle_ == vcdStyled) {
    DrawStyledItem(index, rect, state);
  } else {
    inherited::DrawItem(index, rect, state);
  }
}

void TVelmarCustomComboBox::DrawItemFocus(TRect rect, TOwnerDrawState state) {
  // A styled item draws its own, thicker focus outline.
  if (drawStyle_ != vcdStyled) inherited::DrawItemFocus(rect, state);
}

void TVelmarCustomComboBox::WndProc(TMessage& message) {
  if ((drawStyle_ == vcdStyled || drawStyle_ == vcdOwnerDrawVariable) && message.Msg == CN_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    // The edit field arrives with itemID 0xFFFFFFFF, which the cast turns into -1.
    item->itemHeight = static_cast<UINT>(MeasureItemHeight(static_cast<int>(item->itemID)));
    message.Result = TRUE;
    return;
  }
  inherited::WndProc(message);
}
