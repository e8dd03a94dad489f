/*
 * The label draws its own text, while the edit, memo, combo box and check box wrap the system's
 * EDIT, COMBOBOX and BUTTON windows. Their settings are kept in fields, so they can be set before
 * a window exists; CreateParams and CreateWnd carry them into each new window. Setters either send
 * a message to a live window or, for styles chosen at creation, call RecreateWnd. User actions
 * come back as CN_COMMAND in WndProc and end in methods such as Change, Select or Toggle, which
 * run the event handlers.
 */
#include "vcl/std_controls.h"

#include <algorithm>

// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle.Include(csOpaque);
  StoreBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

// Wrapping alters the measured size, so the bounds are adjusted before the repaint; alignment and
// layout only need the repaint.
void TCustomLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  AdjustBounds();
  Invalidate();
}

// Transparency is kept as the absence of csOpaque in ControlStyle, so it has to be changed there.
void TCustomLabel::SetTransparent(bool transparent) {
  if (transparent == Transparent()) return;
  if (transparent) {
    ControlStyle.Exclude(csOpaque);
  } else {
    ControlStyle.Include(csOpaque);
  }
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool show) {
  if (show == showAccelChar_) return;
  showAccelChar_ = show;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
  focusControl_ = control;
  // Asks for a notice when the control is destroyed; Notification then clears the pointer, which
  // would otherwise dangle.
  if (control) control->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) {
    AdjustBounds();
    Invalidate();
    return;
  }
  inherited::WndProc(message);
}

// Serves both measuring (DT_CALCRECT, which changes the rectangle) and drawing, so that the two
// agree on text, font and prefix handling.
void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
  std::wstring text = GetLabelText();
  // Empty text, or a lone prefix character that draws nothing, would measure without a line's
  // height; the added space gives an auto-sized label one line.
  if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == L"&"))) text += L" ";
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  TCanvas* canvas = Canvas();
  // Assigned afresh on each call, which also undoes the colours a disabled label leaves on the
  // canvas font.
  canvas->Font()->Assign(Font());
  if (!Enabled()) {
    // Disabled text is drawn twice: a highlight copy one pixel right and down, then the shadow
    // colour over it. The copy has its own rectangle, so a measurement comes from the second call
    // alone.
    TRect shifted{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(text, shifted, flags);
    canvas->Font()->SetColor(clBtnShadow);
  }
  canvas->DrawText(text, rect, flags);
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(ClientRect());
  }
  // The clear brush keeps the text from filling its own background, which a transparent label
  // depends on.
  canvas->Brush()->SetStyle(bsClear);
  TRect rect = ClientRect();
  static const UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // The alignment value indexes the table, so the table must follow the order of TAlignment.
  UINT flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | kAlignments[alignment_];
  // DrawText places only single lines vertically, so the text is measured and the rectangle moved.
  // In a label 100 high, text 20 high leaves 80 free: the offset is 80 at the bottom and 40 in the
  // centre. Text taller than the label gives a negative offset and moves up.
  if (layout_ != tlTop) {
    TRect measured = rect;
    DoDrawText(measured, flags | DT_CALCRECT);
    int free = Height() - measured.Bottom;
    int offset = layout_ == tlBottom ? free : free / 2;
    rect.Top += offset;
    rect.Bottom += offset;
  }
  DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds() {
  // While loading, properties arrive one by one, so the size is left as it is until Loaded
  // measures once.
  if (Loading() || !autoSize_) return;
  // Measures on the screen's device context, so no window is needed. The canvas must let go of the
  // handle before it is released, or it would keep a dead one.
  HDC dc = GetDC(nullptr);
  Canvas()->FreeHandle();
  Canvas()->SetHandle(dc);
  // The current width is the limit for word wrap; the measurement then sets the height.
  TRect rect = ClientRect();
  DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0));
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  int left = Left();
  // Keeps the right edge in place: when a width of 65 shrinks to 40, the label moves 25 to the
  // right.
  if (alignment_ == taRightJustify) left += Width() - rect.Right;
  SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::Loaded() {
  inherited::Loaded();
  AdjustBounds();
}

// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

void TCustomEdit::SetMaxLength(int length) {
  maxLength_ = length;
  if (HandleAllocated()) SendMessageW(handle_, EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
}

void TCustomEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (HandleAllocated()) SendMessageW(handle_, EM_SETREADONLY, readOnly, 0);
}

void TCustomEdit::SelectAll() {
  // The range 0 to -1 stands for the whole text.
  if (HandleAllocated()) SendMessageW(handle_, EM_SETSEL, 0, -1);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  CreateSubClass(params, L"EDIT");
  params.Style |= ES_AUTOHSCROLL | ES_LEFT;
  if (readOnly_) params.Style |= ES_READONLY;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  inherited::CreateWnd();
  // A limit of zero sends nothing, which leaves the new window with the system's default limit.
  if (maxLength_) SendMessageW(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::WndProc(TMessage& message) {
  // Command notifications end here; those other than EN_CHANGE have no effect.
  if (message.Msg == CN_COMMAND) {
    if (HIWORD(message.WParam) == EN_CHANGE) Change();
    return;
  }
  inherited::WndProc(message);
}

// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(TWideStringList::Create()) {
  StoreBounds(0, 0, 185, 89);
  // Editing the list directly reaches the window through LinesChanged. The list and the window
  // each update the other, and syncing_ marks the updates that must not be sent back.
  lines_->OnChange = MakeMethod<&TCustomMemo::LinesChanged>(this);
}

TCustomMemo::~TCustomMemo() { FreeAndNil(lines_); }

void TCustomMemo::SetScrollBars(TScrollStyle scrollBars) {
  if (scrollBars == scrollBars_) return;
  scrollBars_ = scrollBars;
  // The edit window takes its scroll bars and wrapping only at creation, so a change needs a new
  // window.
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  RecreateWnd();
}

void TCustomMemo::SetWantReturns(bool wantReturns) {
  if (wantReturns == wantReturns_) return;
  wantReturns_ = wantReturns;
  RecreateWnd();
}

void TCustomMemo::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // The edit base class asks for horizontal scrolling, which would turn word wrap off in a
  // multi-line window. It is removed here and returned below only when wrapping is off.
  params.Style = (params.Style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL;
  if (wantReturns_) params.Style |= ES_WANTRETURN;
  if (!wordWrap_) params.Style |= ES_AUTOHSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
  params.Caption = text_;
}

void TCustomMemo::CreateWnd() {
  inherited::CreateWnd();
  SetWindowTextW(handle_, text_.c_str());
}

void TCustomMemo::SetText(const std::wstring& text) {
  inherited::SetText(text);
  // The list reports its change at once; the flag keeps LinesChanged from writing the same text to
  // the window again.
  syncing_ = true;
  lines_->SetText(text);
  syncing_ = false;
}

// After typing, the list is refilled from the window before OnChange runs, so a handler reads
// current lines.
void TCustomMemo::Change() {
  if (HandleAllocated()) {
    syncing_ = true;
    lines_->SetText(GetText());
    syncing_ = false;
  }
  inherited::Change();
}

void TCustomMemo::LinesChanged(TObject*) {
  if (syncing_) return;
  text_ = lines_->Text();
  if (HandleAllocated()) SetWindowTextW(handle_, text_.c_str());
}

void TCustomMemo::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    // The edit window answers first and its answer is then corrected. Clearing the Tab bit lets
    // Tab move the focus on, and clearing the all-keys bit leaves Enter to the form.
    inherited::WndProc(message);
    if (wantTabs_) {
      message.Result |= DLGC_WANTTAB;
    } else {
      message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    }
    if (!wantReturns_) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    return;
  }
  inherited::WndProc(message);
}

// TComboBoxStrings

int TComboBoxStrings::AddObject(const std::wstring& text, TObject* object) {
  // The list is changed first and decides the index; inserting at that index keeps the window's
  // rows in the same order. Without a window nothing more is needed, as CreateWnd copies the whole
  // list.
  int index = TWideStringList::AddObject(text, object);
  if (comboBox_->HandleAllocated()) {
    SendMessageW(comboBox_->Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  }
  return index;
}

void TComboBoxStrings::InsertObject(int index, const std::wstring& text, TObject* object) {
  TWideStringList::InsertObject(index, text, object);
  if (comboBox_->HandleAllocated()) {
    SendMessageW(comboBox_->Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void TComboBoxStrings::Put(int index, const std::wstring& text) {
  TWideStringList::Put(index, text);
  if (comboBox_->HandleAllocated()) {
    // A combo box has no message to replace a row, so it is deleted and inserted again. Deleting
    // the selected row drops the selection, hence it is read before and set again after.
    int selected = comboBox_->ItemIndex();
    SendMessageW(comboBox_->Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageW(comboBox_->Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    if (selected == index) comboBox_->SetItemIndex(index);
  }
}

void TComboBoxStrings::Delete(int index) {
  TWideStringList::Delete(index);
  if (comboBox_->HandleAllocated()) SendMessageW(comboBox_->Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TComboBoxStrings::Clear() {
  TWideStringList::Clear();
  // Otherwise a window made later would try to select a row of the old list.
  comboBox_->itemIndex_ = -1;
  if (comboBox_->HandleAllocated()) SendMessageW(comboBox_->Handle(), CB_RESETCONTENT, 0, 0);
}

void TComboBoxStrings::Exchange(int a, int b) {
  TWideStringList::Exchange(a, b);
  if (comboBox_->HandleAllocated()) {
    // Each row is replaced in turn from the already exchanged list, and the count is whole again
    // before the next. For rows X, Y, Z and indexes 0 and 2 the window goes to Z, Y, Z and then Z,
    // Y, X.
    for (int index : {a, b}) {
      std::wstring text = Get(index);
      SendMessageW(comboBox_->Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
      SendMessageW(comboBox_->Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
}

// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(NewObject<TComboBoxStrings>(this)), canvas_(NewObject<TControlCanvas>(this)) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

TCustomComboBox::~TCustomComboBox() {
  canvas_->Free();
  // The window goes with the base; its list must not reach the window.
  items_->Free();
  items_ = nullptr;
}

// A live window owns the selection, since the user's choice does not update itemIndex_; the field
// counts only without a window.
int TCustomComboBox::ItemIndex() const {
  if (HandleAllocated()) return static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
  return itemIndex_;
}

void TCustomComboBox::SetItemIndex(int index) {
  itemIndex_ = index;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so setting the index in code does not run Select. An
  // index of -1 clears the selection.
  if (HandleAllocated()) SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  RecreateWnd();
}

int TCustomComboBox::ItemHeight() const {
  // In the other styles the system picks the height from the font, so the window is asked;
  // owner-drawn ones use the stored height.
  if (HandleAllocated() && style_ != csOwnerDrawFixed && style_ != csOwnerDrawVariable) {
    return static_cast<int>(SendMessageW(handle_, CB_GETITEMHEIGHT, 0, 0));
  }
  return itemHeight_;
}

void TCustomComboBox::SetItemHeight(int height) {
  if (height <= 0) return;
  itemHeight_ = height;
  if (HandleAllocated()) {
    // Index -1 addresses the selection field and index 0 the rows of the list, so both have to be
    // set.
    SendMessageW(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageW(handle_, CB_SETITEMHEIGHT, 0, height);
    Invalidate();
  }
}

bool TCustomComboBox::DroppedDown() const {
  return HandleAllocated() && SendMessageW(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool dropped) {
  if (HandleAllocated()) SendMessageW(handle_, CB_SHOWDROPDOWN, dropped, 0);
}

TControlCanvas* TCustomComboBox::Canvas() const { return canvas_; }

// The height passed on includes the dropped list, with at least 16 pixels a row: a control 21 high
// with 8 rows of item height 13 asks for 21 + 8 * 16 + 2 = 151.
void TCustomComboBox::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  CreateSubClass(params, L"COMBOBOX");
  // Indexed by style_, so the entries must stay in the order of TComboBoxStyle.
  static const DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                  CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | kStyles[style_];
  // The window's height includes the dropped list.
  if (style_ != csSimple) params.Height = Height() + dropDownCount_ * std::max(itemHeight_, 16) + 2;
}

// The selection is set last because its row must already exist in the window.
void TCustomComboBox::CreateWnd() {
  inherited::CreateWnd();
  if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
    SendMessageW(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight_);
    SendMessageW(handle_, CB_SETITEMHEIGHT, 0, itemHeight_);
  }
  for (int i = 0; i < items_->Count(); ++i) {
    std::wstring text = items_->Get(i);
    SendMessageW(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (itemIndex_ >= 0) SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void TCustomComboBox::DestroyWnd() {
  // Saves the user's choice while the window can still be asked; CreateWnd selects it again in the
  // next window.
  if (HandleAllocated()) itemIndex_ = static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
  inherited::DestroyWnd();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// OnSelect takes the place of OnChange: picking a row reports a change only when no OnSelect
// handler is set.
void TCustomComboBox::Select() {
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  // The system asks for item -1 when there is nothing to show; that case skips the handler and
  // just fills the background. A handler has to draw the whole row itself.
  if (OnDrawItem && index >= 0) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_->FillRect(rect);
  if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_->Get(index));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomComboBox::ComboNotification(TMessage& message) {
  switch (HIWORD(message.WParam)) {
    case CBN_SELCHANGE: {
      int index = ItemIndex();
      // At this notification the edit part may still show the old text, so text_ is taken from the
      // list before the click and select handlers run.
      if (index >= 0 && index < items_->Count()) text_ = items_->Get(index);
      Click();
      Select();
      break;
    }
    case CBN_EDITCHANGE:
      Change();
      break;
    case CBN_DROPDOWN:
      DropDown();
      break;
    case CBN_CLOSEUP:
      CloseUp();
      break;
  }
}

void TCustomComboBox::DrawItemFocus(TRect rect, TOwnerDrawState state) {
  if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) canvas_->DrawFocusRect(rect);
}

void TCustomComboBox::DrawItemMessage(TMessage& message) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
  // The system's state bits are taken over as set members unchanged, so TOwnerDrawState must keep
  // the bit order of the ODS_ flags.
  TOwnerDrawState state = TOwnerDrawState::FromBits(item->itemState & 0xFFFF);
  TRect rect{static_cast<int>(item->rcItem.left), static_cast<int>(item->rcItem.top),
             static_cast<int>(item->rcItem.right), static_cast<int>(item->rcItem.bottom)};
  canvas_->PaintOn(item->hDC, [&] {
    canvas_->Brush()->SetColor(Color());
    // Colours are chosen before DrawItem, so a handler starts with the same ones as the default
    // drawing. The focus frame comes last, or the row's fill would cover it.
    if (state.Contains(odSelected)) {
      canvas_->Brush()->SetColor(clHighlight);
      canvas_->Font()->SetColor(clHighlightText);
    }
    DrawItem(static_cast<int>(item->itemID), rect, state);
    DrawItemFocus(rect, state);
  });
  message.Result = TRUE;
}

void TCustomComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      ComboNotification(message);
      return;
    case CN_DRAWITEM:
      DrawItemMessage(message);
      return;
    case CN_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
      // The stored height is the starting value; a handler is asked only in the variable style and
      // may leave it unchanged.
      int height = itemHeight_;
      if (style_ == csOwnerDrawVariable) MeasureItem(static_cast<int>(item->itemID), height);
      item->itemHeight = static_cast<UINT>(height);
      message.Result = TRUE;
      return;
    }
  }
  inherited::WndProc(message);
}

// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 97, 17);
  SetTabStop(true);
}

// Click runs for a change made in code as well as by the user, but not when the state is already
// set. The field is stored first, so a handler sees the new state.
void TCustomCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  // The cast needs the enumeration to match the system's order: unchecked, checked, indeterminate.
  if (HandleAllocated()) SendMessageW(handle_, BM_SETCHECK, static_cast<WPARAM>(state), 0);
  Click();
}

void TCustomCheckBox::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  RecreateWnd();
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  // With this style the window does not change its own mark on a click; Toggle decides the next
  // state and SetState shows it.
  params.Style |= BS_3STATE;
  if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd() {
  inherited::CreateWnd();
  SendMessageW(handle_, BM_SETCHECK, static_cast<WPARAM>(state_), 0);
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it grayed is passed
// over, though a grayed state set in code still goes on to checked.
void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked:
      SetState(AllowGrayed ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCustomCheckBox::WndProc(TMessage& message) {
  if (message.Msg == CN_COMMAND) {
    // Click is reached through Toggle and SetState, so one press of the button runs it once.
    if (HIWORD(message.WParam) == BN_CLICKED) Toggle();
    return;
  }
  inherited::WndProc(message);
}
