/*
 * Keeps columns and rows as objects and mirrors them into a Windows list-view control while one
 * exists. Setters store the value, then call a method of the list view that sends the matching
 * message, or returns at once without a window. CreateWnd replays the stored objects into a new
 * window and DestroyWnd saves selection and focus first, so a list can be filled early and outlive
 * its window. Rows are matched by index alone, so objects and window must change in step. Notices
 * from the control come back through HandleNotify and become events.
 */
#include "vcl/list_views.h"

#include <commctrl.h>

#include <algorithm>

#include "vcl/exceptions.h"
#include "vcl/text_utils.h"

// TListColumn

void TListColumn::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  listView_->ColumnChanged(this);
}

void TListColumn::SetWidth(int width) {
  width_ = width;
  listView_->ColumnChanged(this);
}

int TListColumn::Index() const { return listView_->Columns()->IndexOf(this); }

// TListColumns

TListColumns::~TListColumns() {
  for (TListColumn* column : columns_) column->Free();
}

TListColumn* TListColumns::Add() {
  auto* column = TListColumn::Create(listView_);
  // The column must be in the vector before ColumnAdded runs, because that asks for its Index(),
  // which searches here and would give -1.
  columns_.push_back(column);
  listView_->ColumnAdded(column);
  return column;
}

int TListColumns::IndexOf(const TListColumn* column) const {
  auto it = std::find(columns_.begin(), columns_.end(), column);
  return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

// TListItem

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(TWideStringList::Create()) {
  // A change in the sub-items sends the whole row again, not just the text that changed.
  subItems_->OnChange = MakeMethod<&TListItem::SubItemsChanged>(this);
}

TListItem::~TListItem() { subItems_->Free(); }

TCustomListView* TListItem::ListView() const { return owner_->Owner(); }

void TListItem::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  ListView()->ItemChanged(this);
}

void TListItem::SubItemsChanged(TObject*) { ListView()->ItemChanged(this); }

int TListItem::Index() const { return owner_->IndexOf(this); }

namespace {

bool WindowItemState(TCustomListView* listView, int index, UINT mask) {
  return (SendMessageW(listView->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask) & mask) != 0;
}

void SetWindowItemState(TCustomListView* listView, int index, UINT mask, bool on) {
  // stateMask limits the message to the named bits, so setting the selection leaves the focus bit
  // alone, and the other way round.
  LVITEMW item{};
  item.stateMask = mask;
  item.state = on ? mask : 0;
  SendMessageW(listView->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

bool TListItem::Selected() const {
  TCustomListView* listView = ListView();
  // While a window exists it holds the true state, since the user can change it there; selected_
  // counts only without one.
  if (listView->HandleAllocated()) return WindowItemState(listView, Index(), LVIS_SELECTED);
  return selected_;
}

void TListItem::SetSelected(bool selected) {
  TCustomListView* listView = ListView();
  if (listView->HandleAllocated()) {
    SetWindowItemState(listView, Index(), LVIS_SELECTED, selected);
    return;
  }
  // One selected row, as in the window.
  if (selected) {
    for (TListItem* other : owner_->items_) other->selected_ = false;
  }
  selected_ = selected;
}

bool TListItem::Focused() const {
  TCustomListView* listView = ListView();
  if (listView->HandleAllocated()) return WindowItemState(listView, Index(), LVIS_FOCUSED);
  return focused_;
}

void TListItem::SetFocused(bool focused) {
  TCustomListView* listView = ListView();
  if (listView->HandleAllocated()) {
    SetWindowItemState(listView, Index(), LVIS_FOCUSED, focused);
    return;
  }
  if (focused) {
    // At most one row has the focus, so the others give it up before this one takes it.
    for (TListItem* other : owner_->items_) other->focused_ = false;
  }
  focused_ = focused;
}

void TListItem::MakeVisible() {
  TCustomListView* listView = ListView();
  if (listView->HandleAllocated()) SendMessageW(listView->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), FALSE);
}

bool TListItem::EditCaption() {
  TCustomListView* listView = ListView();
  if (listView->ReadOnly() || !listView->CanFocus()) return false;
  // The control edits a label only while it has the focus. The start notice arrives during the
  // message below, so CanEdit can still refuse, and the answer is then false.
  listView->SetFocus();
  return SendMessageW(listView->Handle(), LVM_EDITLABELW, static_cast<WPARAM>(Index()), 0) != 0;
}

void TListItem::CancelEdit() {
  TCustomListView* listView = ListView();
  // Another row's edit is left alone.
  if (listView->editing_ != this || !listView->HandleAllocated()) return;
  // The edit box's Escape key ends the edit without its text (the cancel
  // message of newer lists takes the text under Wine).
  if (HWND edit = listView->EditHandle()) SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Frees this item, so the caller must not use it afterwards.
void TListItem::Delete() { owner_->Delete(Index()); }

// TListItems

TListItems::~TListItems() {
  // Sends nothing to the window; the list view has destroyed it before it frees its items.
  for (TListItem* item : items_) item->Free();
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index) {
  // The count itself is a valid place and appends: with 3 rows, 0 to 3 are taken, while -1 and 4
  // throw before anything changes.
  if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  auto* item = TListItem::Create(this);
  // Inserted before the window is told, because sending the sub-items looks up the row's index in
  // this vector.
  items_.insert(items_.begin() + index, item);
  listView_->ItemInserted(item, index);
  return item;
}

void TListItems::Delete(int index) {
  // A bad index throws std::out_of_range here; -1 does too, as it turns into a huge unsigned
  // number.
  TListItem* item = items_.at(index);
  Remove(item);
  item->Free();
}

void TListItems::Remove(TListItem* item) {
  int index = IndexOf(item);
  if (index < 0) return;
  // The window is told while the item still has its index, which ending an open edit relies on.
  // The item itself is not freed: after Remove it belongs to the caller.
  listView_->ItemRemoving(item, index);
  items_.erase(items_.begin() + index);
}

void TListItems::Clear() {
  if (items_.empty()) return;
  listView_->ItemsCleared();
  std::vector<TListItem*> items;
  // The list is already empty while the items are freed, so a lookup in the meantime cannot find a
  // half-freed one.
  items.swap(items_);
  for (TListItem* item : items) item->Free();
}

int TListItems::IndexOf(const TListItem* item) const {
  // The index is searched for, not stored, so it stays right after inserts and removals, at a cost
  // that grows with the number of rows.
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// TCustomListView

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner), columns_(TListColumns::Create(this)), items_(TListItems::Create(this)) {
  StoreBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

TCustomListView::~TCustomListView() {
  // The window goes first, so no notice meets a half-freed list.
  DestroyHandle();
  items_->Free();
  columns_->Free();
}

void TCustomListView::SetViewStyle(TViewStyle style) {
  if (style == viewStyle_) return;
  viewStyle_ = style;
  // The view style is read in CreateParams, so a change needs a new window. The same holds for
  // hiding the selection and for read-only.
  RecreateWnd();
}

void TCustomListView::SetRowSelect(bool rowSelect) {
  rowSelect_ = rowSelect;
  // Row selection is an extended style, which a message can change in the living window.
  SendExtendedStyle();
}

void TCustomListView::SetHideSelection(bool hide) {
  if (hide == hideSelection_) return;
  hideSelection_ = hide;
  RecreateWnd();
}

void TCustomListView::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  RecreateWnd();
}

TListItem* TCustomListView::Selected() const {
  for (TListItem* item : items_->items_) {
    if (item->Selected()) return item;
  }
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* item) {
  for (TListItem* other : items_->items_) {
    // The other rows are deselected first; with nullptr this is all that happens, and the
    // selection ends up empty.
    if (other != item && other->Selected()) other->SetSelected(false);
  }
  if (item) item->SetSelected(true);
}

int TCustomListView::ItemIndex() const {
  TListItem* item = Selected();
  return item ? item->Index() : -1;
}

void TCustomListView::SetItemIndex(int index) {
  // An index out of range clears the selection: with 3 rows, both -1 and 3 select nothing.
  SetSelected(index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr);
}

TListItem* TCustomListView::ItemFocused() const {
  for (TListItem* item : items_->items_) {
    if (item->Focused()) return item;
  }
  return nullptr;
}

bool TCustomListView::IsEditing() const { return editing_ != nullptr; }

HWND TCustomListView::EditHandle() const {
  if (!handle_) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(handle_, LVM_GETEDITCONTROL, 0, 0));
}

void TCustomListView::CreateParams(TCreateParams& params) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  inherited::CreateParams(params);
  CreateSubClass(params, WC_LISTVIEWW);
  // Indexed by viewStyle_, so the order here must follow the order of TViewStyle's values.
  static const DWORD kViewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists together with the
  // window.
  params.Style |= kViewStyles[viewStyle_] | LVS_SINGLESEL | LVS_SHAREIMAGELISTS;
  if (!hideSelection_) params.Style |= LVS_SHOWSELALWAYS;
  if (!readOnly_) params.Style |= LVS_EDITLABELS;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::CreateWnd() {
  inherited::CreateWnd();
  // Restoring the selection makes the window send change notices; while filling_ is set they do
  // not reach OnSelectItem. The flag must fall on an exception too, or later selections would stay
  // silent.
  filling_ = true;
  try {
    SendExtendedStyle();
    for (TListColumn* column : columns_->columns_) ColumnAdded(column);
    for (int i = 0; i < items_->Count(); ++i) {
      TListItem* item = items_->Item(i);
      // Rows go in by rising index, so window row i stands for item i, which the state messages
      // below depend on.
      ItemInserted(item, i);
      if (item->selected_) SetWindowItemState(this, i, LVIS_SELECTED, true);
      if (item->focused_) SetWindowItemState(this, i, LVIS_FOCUSED, true);
    }
  } catch (...) {
    filling_ = false;
    throw;
  }
  filling_ = false;
}

void TCustomListView::DestroyWnd() {
  if (handle_) {
    for (int i = 0; i < items_->Count(); ++i) {
      TListItem* item = items_->Item(i);
      // Read while the window still lives: from here on these fields are the only record of
      // selection and focus, and CreateWnd restores them.
      item->selected_ = WindowItemState(this, i, LVIS_SELECTED);
      item->focused_ = WindowItemState(this, i, LVIS_FOCUSED);
    }
  }
  // The edit box goes with its window, so no row may count as being edited afterwards.
  editing_ = nullptr;
  inherited::DestroyWnd();
}

void TCustomListView::SendExtendedStyle() {
  if (!HandleAllocated()) return;
  // The first argument is a mask, so other extended styles stay as they are.
  SendMessageW(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, rowSelect_ ? LVS_EX_FULLROWSELECT : 0);
}

void TCustomListView::ColumnAdded(TListColumn* column) {
  if (!HandleAllocated()) return;
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  info.pszText = const_cast<wchar_t*>(column->Caption().c_str());
  info.cx = column->Width();
  // Column i shows sub-item i of the window: column 0 the caption, column 2 the entry
  // SubItems()->Get(1).
  info.iSubItem = column->Index();
  SendMessageW(handle_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column->Index()), reinterpret_cast<LPARAM>(&info));
}

void TCustomListView::ColumnChanged(TListColumn* column) {
  if (!HandleAllocated()) return;
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT | LVCF_WIDTH;
  info.pszText = const_cast<wchar_t*>(column->Caption().c_str());
  info.cx = column->Width();
  SendMessageW(handle_, LVM_SETCOLUMNW, static_cast<WPARAM>(column->Index()), reinterpret_cast<LPARAM>(&info));
}

void TCustomListView::ItemInserted(TListItem* item, int index) {
  if (!HandleAllocated()) return;
  LVITEMW info{};
  info.mask = LVIF_TEXT;
  info.iItem = index;
  info.pszText = const_cast<wchar_t*>(item->Caption().c_str());
  SendMessageW(handle_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&info));
  // The insert message carries the caption alone, so the other columns are filled by separate
  // messages.
  if (item->SubItems()->Count() > 0) ItemChanged(item);
}

void TCustomListView::ItemChanged(TListItem* item) {
  if (!HandleAllocated()) return;
  int index = item->Index();
  // An item that is not in the list, such as one taken out by Remove, has no row to write to.
  if (index < 0) return;
  auto setText = [&](int subItem, const std::wstring& text) {
    LVITEMW info{};
    info.iSubItem = subItem;
    info.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(handle_, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
  };
  setText(0, item->Caption());
  TWideStrings* subItems = item->SubItems();
  // The caption takes column 0, so entries move up by one. With 4 columns and 1 sub-item this loop
  // writes column 1 and the next one empties columns 2 and 3.
  for (int i = 0; i < subItems->Count(); ++i) setText(i + 1, subItems->Get(i));
  // Columns whose sub-item went show nothing.
  for (int i = subItems->Count() + 1; i < columns_->Count(); ++i) setText(i, L"");
}

void TCustomListView::ItemRemoving(TListItem* item, int index) {
  if (editing_ == item) {
    // The end notice arrives during this call and finds the item by its index, so the edit has to
    // end before the row is deleted. editing_ is then cleared even if no edit box was there to
    // answer.
    item->CancelEdit();
    editing_ = nullptr;
  }
  if (HandleAllocated()) SendMessageW(handle_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void TCustomListView::ItemsCleared() {
  if (editing_) editing_->CancelEdit();
  editing_ = nullptr;
  if (HandleAllocated()) SendMessageW(handle_, LVM_DELETEALLITEMS, 0, 0);
}

bool TCustomListView::CanEdit(TListItem* item) {
  bool allow = !readOnly_;
  // A read-only list refuses without asking the handler; otherwise the edit is allowed unless the
  // handler changes allow.
  if (allow && OnEditing) OnEditing(this, item, allow);
  return allow;
}

void TCustomListView::Edit(TListItem* item, std::wstring& text) {
  if (OnEdited) OnEdited(this, item, text);
}

void TCustomListView::CancelledEdit(TListItem* item) {
  if (OnCancelEdit) OnCancelEdit(this, item);
}

void TCustomListView::SelectItem(TListItem* item, bool selected) {
  if (OnSelectItem) OnSelectItem(this, item, selected);
}

void TCustomListView::HandleNotify(TMessage& message) {
  auto* header = reinterpret_cast<NMHDR*>(message.LParam);
  message.Result = 0;
  auto itemAt = [&](int index) -> TListItem* {
    // A notice may carry -1, meaning no single row; it gives nullptr here instead of an access
    // outside the list.
    return index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
  };
  switch (header->code) {
    case LVN_BEGINLABELEDITW:
    case LVN_BEGINLABELEDITA: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(message.LParam);
      TListItem* item = itemAt(info->item.iItem);
      if (!item || !CanEdit(item)) {
        message.Result = TRUE;  // no edit
        return;
      }
      editing_ = item;
      return;
    }
    case LVN_ENDLABELEDITW:
    case LVN_ENDLABELEDITA: {
      // The narrow and wide structures have the same layout, so the index and the test for a null
      // text work for both; only reading the characters depends on the notice code.
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(message.LParam);
      TListItem* item = itemAt(info->item.iItem);
      // Cleared before the events, so IsEditing() is already false inside OnEdited and
      // OnCancelEdit.
      editing_ = nullptr;
      if (!item) return;
      // A null text means the edit was cancelled, whereas an emptied box brings an empty text and
      // counts as an edit.
      if (!info->item.pszText) {
        CancelledEdit(item);
        return;
      }
      std::wstring text = header->code == LVN_ENDLABELEDITW
                              ? std::wstring(info->item.pszText)
                              : AnsiToWide(reinterpret_cast<NMLVDISPINFOA*>(message.LParam)->item.pszText);
      // Result is still 0, which tells the control to drop the typed text; the caption set below
      // is what the row shows.
      Edit(item, text);
      // Written by us (the handler may have changed it), not by the window.
      item->SetCaption(text);
      return;
    }
    case LVN_ITEMCHANGED: {
      auto* info = reinterpret_cast<NMLISTVIEW*>(message.LParam);
      if (filling_ || !(info->uChanged & LVIF_STATE)) return;
      // The exclusive or leaves the bits that differ. A row that gains selection and focus
      // together passes; one that gains or loses only the focus stops here.
      if (((info->uOldState ^ info->uNewState) & LVIS_SELECTED) == 0) return;
      if (TListItem* item = itemAt(info->iItem)) SelectItem(item, (info->uNewState & LVIS_SELECTED) != 0);
      return;
    }
  }
}

void TCustomListView::WndProc(TMessage& message) {
  if (message.Msg == CN_NOTIFY) {
    // Notices end here and do not reach the base class; a code that HandleNotify does not know is
    // answered with 0.
    HandleNotify(message);
    return;
  }
  inherited::WndProc(message);
}

// TXPListView

void TXPListView::WndProc(TMessage& message) {
  // The in-place edit box asks its parent, the list, for its colours.
  if (message.Msg == WM_CTLCOLOREDIT) {
    // Goes straight to the default handling, past the base class's WndProc, so that code has no
    // say in the edit box's colours.
    DefaultHandler(message);
    return;
  }
  inherited::WndProc(message);
}
