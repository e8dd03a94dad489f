// The list view of the class library: the system's SysListView32 control
// under the C++ class name, with columns, rows of a caption and sub-item
// texts, selection and in-place editing of a row's caption (the first
// column). The columns and rows are kept by the control object and
// mirrored into the window while there is one; a row's position in the
// object is its position in the window.
//
// TXPListView is the component pack's wide-text list view: it leaves the
// colour request of the in-place edit box to the system, so the edit box
// keeps the system's colours.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/controls.h"
#include "vcl/strings.h"

class TCustomListView;
class TListItems;

class TListColumn : public TObject {
  VCL_CLASS(TListColumn, TObject)
 public:
  explicit TListColumn(TCustomListView* listView) : listView_(listView) {}
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  int Width() const { return width_; }
  void SetWidth(int width);
  int Index() const;

 private:
  TCustomListView* listView_;
  std::wstring caption_;
  int width_ = 50;
};

class TListColumns : public TObject {
  VCL_CLASS(TListColumns, TObject)
 public:
  explicit TListColumns(TCustomListView* listView) : listView_(listView) {}
  ~TListColumns() override;
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn* Items(int index) const { return columns_.at(index); }
  // A new column at the end (caption empty, width 50).
  TListColumn* Add();
  int IndexOf(const TListColumn* column) const;

 private:
  friend class TCustomListView;
  TCustomListView* listView_;
  std::vector<TListColumn*> columns_;
};

class TListItem : public TObject {
  VCL_CLASS(TListItem, TObject)
 public:
  explicit TListItem(TListItems* owner);
  ~TListItem() override;

  TListItems* Owner() const { return owner_; }
  TCustomListView* ListView() const;
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  // The texts of the columns after the first.
  TWideStrings* SubItems() const { return subItems_; }
  int Index() const;
  bool Selected() const;
  void SetSelected(bool selected);
  bool Focused() const;
  void SetFocused(bool focused);
  // Scrolls the row into view.
  void MakeVisible();
  // Starts editing the caption in place; false when that is not possible
  // (read-only list, no window, an OnEditing handler refused).
  bool EditCaption();
  // Ends an edit of this row's caption without taking the typed text.
  void CancelEdit();
  // Takes the row out of the list and frees it.
  void Delete();
  void* Data = nullptr;

 private:
  friend class TCustomListView;
  void SubItemsChanged(TObject* sender);

  TListItems* owner_;
  std::wstring caption_;
  TWideStringList* subItems_;
  // The row's state while the list has no window.
  bool selected_ = false;
  bool focused_ = false;
};

class TListItems : public TObject {
  VCL_CLASS(TListItems, TObject)
 public:
  explicit TListItems(TCustomListView* listView) : listView_(listView) {}
  ~TListItems() override;
  TCustomListView* Owner() const { return listView_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const { return items_.at(index); }
  // A new row at the end, or at Index (0 to Count).
  TListItem* Add();
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;

 private:
  friend class TListItem;
  friend class TCustomListView;
  void Remove(TListItem* item);

  TCustomListView* listView_;
  std::vector<TListItem*> items_;
};

VCL_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);

using TLVEditingEvent = TMethodPointer<void(TObject* sender, TListItem* item, bool& allowEdit)>;
using TLVEditedEvent = TMethodPointer<void(TObject* sender, TListItem* item, std::wstring& text)>;
using TLVNotifyEvent = TMethodPointer<void(TObject* sender, TListItem* item)>;
using TLVSelectItemEvent = TMethodPointer<void(TObject* sender, TListItem* item, bool selected)>;

class TCustomListView : public TWinControl {
  VCL_CLASS(TCustomListView, TWinControl)
 public:
  // 250 x 150, a tab stop, window colour, icon view, one selected row.
  explicit TCustomListView(TComponent* owner);
  ~TCustomListView() override;

  TListColumns* Columns() const { return columns_; }
  TListItems* Items() const { return items_; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);
  // Clicks select the whole row in the report view.
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool rowSelect);
  // Whether the selection disappears while the list has no focus.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool hide);
  // Read-only lists do not edit captions in place.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  // The first selected row; nullptr for none. Setting one selects only it
  // (nullptr clears the selection).
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int ItemIndex() const;
  void SetItemIndex(int index);
  TListItem* ItemFocused() const;
  // Whether a caption is being edited in place, the row and its edit box.
  bool IsEditing() const;
  TListItem* ItemEditing() const { return editing_; }
  HWND EditHandle() const;

  // Before an edit starts (AllowEdit true at first).
  TLVEditingEvent OnEditing;
  // When an edit ends with a text (the user confirmed); Text may be
  // changed and becomes the caption.
  TLVEditedEvent OnEdited;
  // When an edit ends without a text (cancelled).
  TLVNotifyEvent OnCancelEdit;
  // When a row's selection changed.
  TLVSelectItemEvent OnSelectItem;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomListView>& p) {
    p.Property("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection).Default(true);
    p.Property("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly).Default(false);
    p.Property("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect).Default(false);
    p.Property("ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsIcon);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual bool CanEdit(TListItem* item);
  virtual void Edit(TListItem* item, std::wstring& text);
  virtual void CancelledEdit(TListItem* item);
  virtual void SelectItem(TListItem* item, bool selected);

 private:
  friend class TListColumn;
  friend class TListColumns;
  friend class TListItem;
  friend class TListItems;
  void ColumnChanged(TListColumn* column);
  void ColumnAdded(TListColumn* column);
  void ItemInserted(TListItem* item, int index);
  void ItemChanged(TListItem* item);
  void ItemRemoving(TListItem* item, int index);
  void ItemsCleared();
  void SendExtendedStyle();
  void HandleNotify(TMessage& message);

  TListColumns* columns_;
  TListItems* items_;
  TViewStyle viewStyle_ = vsIcon;
  bool rowSelect_ = false;
  bool hideSelection_ = true;
  bool readOnly_ = false;
  // Rows are being written into a new window: its notices are ours.
  bool filling_ = false;
  TListItem* editing_ = nullptr;
};

class TListView : public TCustomListView {
  VCL_CLASS(TListView, TCustomListView)
 public:
  using inherited::inherited;
};

class TXPListView : public TListView {
  VCL_CLASS(TXPListView, TListView)
 public:
  using inherited::inherited;
  void WndProc(TMessage& message) override;
};
