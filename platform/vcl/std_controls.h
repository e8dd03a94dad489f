// The standard controls of the class library as far as the program uses
// them: the label (a graphic control drawing its caption), the single-line
// edit, the memo, the combo box and the check box (windows of the system's
// EDIT, COMBOBOX and BUTTON classes under the C++ class name).
#pragma once

#include <windows.h>

#include <string>

#include "vcl/controls.h"
#include "vcl/strings.h"

class TCustomLabel : public TGraphicControl {
  VCL_CLASS(TCustomLabel, TGraphicControl)
 public:
  // 65 x 17, sized to its caption, "&" marks the access key.
  explicit TCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool Transparent() const { return !ControlStyle.Contains(csOpaque); }
  void SetTransparent(bool transparent);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool show);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control);

  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomLabel>& p) {
    p.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
    p.Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    p.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
    p.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
    p.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    p.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  }

 protected:
  virtual std::wstring GetLabelText() const { return Caption(); }
  // Draws (or with DT_CALCRECT measures) the label text into Rect.
  virtual void DoDrawText(TRect& rect, UINT flags);
  void Paint() override;
  // Fits the bounds to the text when AutoSize is on.
  virtual void AdjustBounds();
  void Loaded() override;

 private:
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  bool autoSize_ = true;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
  VCL_CLASS(TLabel, TCustomLabel)
 public:
  using inherited::inherited;
};

class TCustomEdit : public TWinControl {
  VCL_CLASS(TCustomEdit, TWinControl)
 public:
  // 121 x 21, a tab stop, window colour.
  explicit TCustomEdit(TComponent* owner);

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  void SelectAll();

  TNotifyEvent OnChange;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Change();

 private:
  int maxLength_ = 0;
  bool readOnly_ = false;
};

class TEdit : public TCustomEdit {
  VCL_CLASS(TEdit, TCustomEdit)
 public:
  using inherited::inherited;
  static void DeclareProperties(TPropertyBuilder<TEdit>& p) {
    p.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
    p.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
    p.Property("Text", &TEdit::Text, &TEdit::SetText);
  }
};

VCL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

// A multi-line edit whose lines are kept in Lines and shown in the window;
// typing and SetText bring Lines in line with the window.
class TCustomMemo : public TCustomEdit {
  VCL_CLASS(TCustomMemo, TCustomEdit)
 public:
  // 185 x 89, word wrap, no scroll bars; Enter makes a new line, Tab moves
  // the focus on.
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  TWideStrings* Lines() const { return lines_; }
  void SetLines(TWideStrings* lines) { lines_->Assign(lines); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  // Whether the Tab key types a tab instead of moving the focus on.
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool wantTabs) { wantTabs_ = wantTabs; }
  // Whether the Enter key makes a new line instead of reaching the form.
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool wantReturns);

  void SetText(const std::wstring& text) override;
  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomMemo>& p) {
    p.Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    p.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    p.Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    p.Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Change() override;

 private:
  void LinesChanged(TObject* sender);

  TWideStringList* lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool wantTabs_ = false;
  bool wantReturns_ = true;
  // Lines is being brought in line with the window: no echo.
  bool syncing_ = false;
};

class TMemo : public TCustomMemo {
  VCL_CLASS(TMemo, TCustomMemo)
 public:
  using inherited::inherited;
  static void DeclareProperties(TPropertyBuilder<TMemo>& p) {
    p.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
    p.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  }
};

VCL_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);

using TDrawItemEvent = TMethodPointer<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = TMethodPointer<void(TWinControl* control, int index, int& height)>;

class TCustomComboBox;

// The item list of a combo box: kept by the list and mirrored into the
// window while there is one.
class TComboBoxStrings : public TWideStringList {
  VCL_CLASS(TComboBoxStrings, TWideStringList)
 public:
  explicit TComboBoxStrings(TCustomComboBox* comboBox) : comboBox_(comboBox) {}
  int AddObject(const std::wstring& text, TObject* object) override;
  void InsertObject(int index, const std::wstring& text, TObject* object) override;
  void Put(int index, const std::wstring& text) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int a, int b) override;

 private:
  TCustomComboBox* comboBox_;
};

class TCustomComboBox : public TWinControl {
  VCL_CLASS(TCustomComboBox, TWinControl)
 public:
  // 145 x 21, a tab stop, window colour, 8 items in the drop-down list.
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TWideStrings* Items() const { return items_; }
  void SetItems(TWideStrings* items) { items_->Assign(items); }
  int ItemIndex() const;
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) { dropDownCount_ = count; }
  // The height of the list items (and of the edit field when drawn by the
  // program).
  int ItemHeight() const;
  void SetItemHeight(int height);
  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);
  TControlCanvas* Canvas() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomComboBox>& p) {
    p.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
    p.Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    p.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
    p.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
    p.Property("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  // Index -1: the edit field without a selection (only filled; OnDrawItem
  // is asked about items only).
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  // The focus rectangle of a drawn item (a dotted frame when focused).
  virtual void DrawItemFocus(TRect rect, TOwnerDrawState state);
  // CN_COMMAND of the window: the notification code is HIWORD(WParam).
  virtual void ComboNotification(TMessage& message);

 private:
  friend class TComboBoxStrings;
  void DrawItemMessage(TMessage& message);

  TComboBoxStrings* items_;
  TControlCanvas* canvas_;
  TComboBoxStyle style_ = csDropDown;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
  int itemHeight_ = 16;
};

class TComboBox : public TCustomComboBox {
  VCL_CLASS(TComboBox, TCustomComboBox)
 public:
  using inherited::inherited;
};

VCL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);

class TCustomCheckBox : public TWinControl {
  VCL_CLASS(TCustomCheckBox, TWinControl)
 public:
  // 97 x 17, a tab stop, text right of the box.
  explicit TCustomCheckBox(TComponent* owner);

  TCheckBoxState State() const { return state_; }
  // A change of the state (also through Checked) calls Click.
  void SetState(TCheckBoxState state);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
  bool AllowGrayed = false;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomCheckBox>& p) {
    p.Property("AllowGrayed", &TCustomCheckBox::AllowGrayed).Default(false);
    p.Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false);
    p.Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  // A click on the box: unchecked -> checked (grayed first when allowed),
  // checked -> unchecked, grayed -> checked.
  virtual void Toggle();

 private:
  TCheckBoxState state_ = cbUnchecked;
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  VCL_CLASS(TCheckBox, TCustomCheckBox)
 public:
  using inherited::inherited;
};
