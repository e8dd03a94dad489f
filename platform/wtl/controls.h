// Thin wrappers of the common controls: each is a handle wrapper with the
// control's messages as calls, over any base (CWindow, or a window
// implementation that extends the control). The T-templates serve as bases
// of CWindowImpl:
//
//   class CStatusView : public wtl::CWindowImpl<CStatusView, wtl::CListViewCtrl> {
//     DECLARE_WND_SUPERCLASS(nullptr, wtl::CListViewCtrl::GetWndClassName())
//     ...
//   };
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "wtl/window.h"

namespace wtl {

// TBase supplies the handle, SendMessage and the general Create; its constructors are inherited,
// so a wrapper is built just as the base is. The this-> before SendMessage is needed because names
// in a base that depends on a template parameter are not looked up otherwise.
template <class TBase>
class CStaticT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return L"STATIC"; }
  // Hides the base's Create and fills in the class name. The TBase:: qualifier selects the base
  // version; an unqualified call would look in this class first.
  HWND Create(HWND parent, const RECT& rect, LPCWSTR text, DWORD style, DWORD exStyle = 0, MenuOrId id = MenuOrId()) {
    return TBase::Create(GetWndClassName(), parent, rect, text, style, exStyle, id);
  }
  // Answers the icon that was set before, null if there was none. The control does not take over
  // the icon, so whoever loaded it still has to release it.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(this->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
  }
};
using CStatic = CStaticT<CWindow>;

// The check state is the control's own: nothing is cached here, so GetCheck asks the window at
// each call.
template <class TBase>
class CButtonT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return L"BUTTON"; }
  HWND Create(HWND parent, const RECT& rect, LPCWSTR text, DWORD style, DWORD exStyle = 0, MenuOrId id = MenuOrId()) {
    return TBase::Create(GetWndClassName(), parent, rect, text, style, exStyle, id);
  }
  int GetCheck() const { return static_cast<int>(this->SendMessage(BM_GETCHECK)); }
  // Takes the BST_ values: 0 clear, 1 checked, 2 indeterminate, the last for three-state buttons.
  void SetCheck(int check) { this->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // Acts like a click of the user, so the parent gets BN_CLICKED and its handler runs before this
  // returns. SetCheck is the call for changing the mark without running the click's action.
  void Click() { this->SendMessage(BM_CLICK); }
};
using CButton = CButtonT<CWindow>;

// Positions are character offsets counted from 0, with the end of a selection lying just past its
// last character.
template <class TBase>
class CEditT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return L"EDIT"; }
  HWND Create(HWND parent, const RECT& rect, LPCWSTR text, DWORD style, DWORD exStyle = 0, MenuOrId id = MenuOrId()) {
    return TBase::Create(GetWndClassName(), parent, rect, text, style, exStyle, id);
  }
  // SetSel(0, -1) selects the whole text, and a start of -1 removes the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    this->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // EM_SETSEL leaves the scroll position as it is, so a selection outside the view needs this
    // second message to be seen. It must come after the selection, since it scrolls to the caret's
    // new place.
    if (!noScroll) this->SendMessage(EM_SCROLLCARET);
  }
  void GetSel(int& start, int& end) const {
    // The positions are fetched through pointers because the message's return value packs both
    // into 16 bits each, too small for long texts. With the third to fifth characters selected,
    // start is 2 and end is 5.
    DWORD first = 0, last = 0;
    this->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
  }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(this->SendMessage(EM_SETREADONLY, readOnly)); }
  // Limits what the user can type or paste; text already present, or set by the program, is not
  // cut. A count of 0 selects the control's largest limit.
  void LimitText(int count) { this->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(count)); }
  void Copy() { this->SendMessage(WM_COPY); }
};
using CEdit = CEditT<CWindow>;

// There is no Create here, so the base's is used and the caller passes GetWndClassName. Indexes
// count from 0, and CB_ERR (-1) means failure or no selection.
template <class TBase>
class CComboBoxT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return L"COMBOBOX"; }
  // The answer is the new entry's index. In a sorted combo box that need not be the last one, so
  // use the answer rather than GetCount() - 1. It is negative on failure.
  int AddString(LPCWSTR text) { return static_cast<int>(this->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int GetCount() const { return static_cast<int>(this->SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(this->SendMessage(CB_GETCURSEL)); }
  // An index of -1 clears the selection, and the answer is then CB_ERR although the call worked.
  // The parent gets no CBN_SELCHANGE, so a caller that relies on that handler must run its work
  // itself.
  int SetCurSel(int index) { return static_cast<int>(this->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  void ResetContent() { this->SendMessage(CB_RESETCONTENT); }
  std::wstring GetLBText(int index) const {
    int length = static_cast<int>(this->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    // Both an index that is not valid (CB_ERR) and an empty entry end here, so the caller cannot
    // tell them apart by the result.
    if (length <= 0) return {};
    // The control also writes a terminating null, hence the extra character. An entry of 4
    // characters gets a buffer of 5, and the resize below brings it back to 4.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    length = static_cast<int>(this->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
  }
};
using CComboBox = CComboBoxT<CWindow>;

// Serves single- and multiple-selection list boxes, but some messages belong to one kind:
// GetSelCount, GetSelItems, SetSel and SelItemRange need multiple selection. LB_ERR is -1, so a
// signed comparison detects failure.
template <class TBase>
class CListBoxT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return L"LISTBOX"; }
  int GetCount() const { return static_cast<int>(this->SendMessage(LB_GETCOUNT)); }
  int AddString(LPCWSTR text) { return static_cast<int>(this->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // An index of -1 appends. Unlike AddString, this does not sort, even in a list box with the sort
  // style.
  int InsertString(int index, LPCWSTR text) {
    return static_cast<int>(this->SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  // Answers how many items remain, or LB_ERR. The items behind the deleted one move down by one,
  // so a loop that deletes several should run from the highest index to the lowest.
  int DeleteString(int index) { return static_cast<int>(this->SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index))); }
  void ResetContent() { this->SendMessage(LB_RESETCONTENT); }
  // LB_ERR when the index is not valid.
  int GetTextLen(int index) const { return static_cast<int>(this->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  // Answers the length, so an empty item (0) differs from a bad index (LB_ERR), in which case the
  // first check leaves text as it was.
  int GetText(int index, std::wstring& text) const {
    int length = GetTextLen(index);
    if (length == LB_ERR) return LB_ERR;
    // One more than the length makes room for the terminating null, which the resize below removes
    // again.
    text.assign(static_cast<size_t>(length) + 1, L'\0');
    length = static_cast<int>(this->SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return length;
  }
  // LB_ERR signals failure in the same value that carries the data, so a stored -1 cannot be told
  // from a bad index.
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(this->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(this->SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  // For an index that is not valid the result is LB_ERR cast to a pointer, which is not null; a
  // null test alone does not detect it.
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  int GetSel(int index) const { return static_cast<int>(this->SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
  // The message takes the flag in WPARAM and the index in LPARAM, the reverse of most calls here.
  // An index of -1 applies the flag to all items.
  int SetSel(int index, BOOL select = TRUE) {
    return static_cast<int>(this->SendMessage(LB_SETSEL, select, static_cast<LPARAM>(index)));
  }
  int SelItemRange(BOOL select, int first, int last) {
    // The message has no flag for selecting or clearing: ascending ends select, descending ends
    // clear. SelItemRange(TRUE, 2, 5) sends 2 and 5, and SelItemRange(FALSE, 2, 5) sends 5 and 2.
    // Pass first below last in both cases.
    return static_cast<int>(this->SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(select ? first : last),
                                              static_cast<LPARAM>(select ? last : first)));
  }
  int GetSelCount() const { return static_cast<int>(this->SendMessage(LB_GETSELCOUNT)); }
  std::vector<int> GetSelItems() const {
    int count = GetSelCount();
    // Covers an empty selection as well as LB_ERR, which a single-selection list box answers to
    // the count message.
    if (count <= 0) return {};
    std::vector<int> items(static_cast<size_t>(count));
    // The capacity goes in and the number of indexes written comes back. The resize then trims the
    // vector to those, or empties it on LB_ERR.
    count = static_cast<int>(this->SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data())));
    items.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return items;
  }
  int GetCaretIndex() const { return static_cast<int>(this->SendMessage(LB_GETCARETINDEX)); }
  // Moves the focus rectangle without changing which items are selected; it is meant for
  // multiple-selection list boxes.
  int SetCaretIndex(int index) { return static_cast<int>(this->SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index))); }
  int GetItemRect(int index, RECT* rect) const {
    return static_cast<int>(this->SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // The index matters for owner-drawn lists with variable heights; otherwise all items share one
  // height and the index should be 0.
  int GetItemHeight(int index) const {
    return static_cast<int>(this->SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  int GetTopIndex() const { return static_cast<int>(this->SendMessage(LB_GETTOPINDEX)); }
  // The item nearest to a point of the client area; outside is true when
  // the point lies beyond the items (or outside the client area).
  int ItemFromPoint(POINT point, BOOL& outside) const {
    // The answer packs two values: the index in the low word and the outside flag in the high
    // word. For example 0x00010007 gives outside TRUE and index 7.
    const DWORD answer = static_cast<DWORD>(this->SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    outside = HIWORD(answer) != 0;
    return static_cast<int>(LOWORD(answer));
  }
};
using CListBox = CListBoxT<CWindow>;

// Rows and columns count from 0, and column 0 is the row's own item. Many calls fill a zeroed
// LVITEMW whose mask names the fields that count, so a field set without its mask bit is ignored.
template <class TBase>
class CListViewCtrlT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return WC_LISTVIEWW; }
  int GetItemCount() const { return static_cast<int>(this->SendMessage(LVM_GETITEMCOUNT)); }
  // The answer is the index the row really got, -1 on failure. A list with a sort style may place
  // it elsewhere than iItem asks, so later calls for the row should use the answer.
  int InsertItem(const LVITEMW* item) { return static_cast<int>(this->SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  // A row with its text and image (-1: none) at the index.
  int InsertItem(int index, LPCWSTR text, int image = -1) {
    LVITEMW item{};
    // Without LVIF_IMAGE the iImage below is not read, so the default -1 never reaches the control
    // as an image index.
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.iImage = image;
    return InsertItem(&item);
  }
  BOOL SetItem(const LVITEMW* item) { return static_cast<BOOL>(this->SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  // The caller sets mask, iItem and iSubItem first, and for text also a buffer and its size.
  BOOL GetItem(LVITEMW* item) const { return static_cast<BOOL>(this->SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItemText(int index, int column, LPCWSTR text) {
    LVITEMW item{};
    // The row travels in WPARAM and this message needs no mask, so the column and the text are
    // enough.
    item.iSubItem = column;
    item.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(this->SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  // The text of a cell, at most capacity - 1 characters.
  std::wstring GetItemText(int index, int column, int capacity = 1024) const {
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    // The capacity counts the terminating null: 1024 leaves room for 1023 characters, and longer
    // text is cut. It must be at least 1.
    item.cchTextMax = capacity;
    int length = static_cast<int>(this->SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
  }
  BOOL SetItemData(int index, DWORD_PTR data) {
    LVITEMW item{};
    // With this bit alone the row's text, image and state stay untouched.
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
  }
  // 0 when the row cannot be read.
  DWORD_PTR GetItemData(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
  }
  // -1 without image or row.
  int GetItemImage(int index) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    return GetItem(&item) ? item.iImage : -1;
  }
  BOOL SetItemImage(int index, int image) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = image;
    return SetItem(&item);
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(this->SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(this->SendMessage(LVM_DELETEALLITEMS)); }
  // The first row after start (-1: from the first) whose item data is the
  // value; -1 when none.
  int FindItemByData(LPARAM data, int start = -1) const {
    LVFINDINFOW find{};
    // Matches by the row's LPARAM value and not by its text. The search leaves out the start row
    // itself, so passing the last hit as start finds the next one.
    find.flags = LVFI_PARAM;
    find.lParam = data;
    return static_cast<int>(this->SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
  }
  int InsertColumn(int index, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1) {
    LVCOLUMNW column{};
    // The default width -1 leaves LVCF_WIDTH out, so the cx below is ignored and the control picks
    // the width.
    column.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0);
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<LPWSTR>(heading);
    return static_cast<int>(this->SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
  }
  int GetColumnWidth(int column) const { return static_cast<int>(this->SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
  // Besides pixels, report view accepts LVSCW_AUTOSIZE (-1), which fits the contents, and
  // LVSCW_AUTOSIZE_USEHEADER (-2), which fits the heading too.
  BOOL SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(this->SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
  }
  std::wstring GetColumnText(int index, int capacity = 256) const {
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer.data();
    column.cchTextMax = capacity;
    // A column that does not exist gives an empty string, the same result as an empty heading.
    if (!this->SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return {};
    return buffer.data();
  }
  // Mask 0 makes style replace all extended styles. A nonzero mask limits the change to its bits:
  // to switch one on without losing the others, pass it as both style and mask. The answer is the
  // previous styles.
  DWORD SetExtendedListViewStyle(DWORD style, DWORD mask = 0) {
    return static_cast<DWORD>(this->SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style));
  }
  DWORD GetExtendedListViewStyle() const { return static_cast<DWORD>(this->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // Answers the list that was set before. The list view destroys its image lists along with itself
  // unless it has LVS_SHAREIMAGELISTS, so without that style the owner must not destroy the same
  // list again.
  HIMAGELIST SetImageList(HIMAGELIST list, int kind) {
    return reinterpret_cast<HIMAGELIST>(this->SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
  }
  HIMAGELIST GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(this->SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
  }
  // With partialOk TRUE a row that is partly in view counts as visible and nothing scrolls.
  BOOL EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(this->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
  }
  int GetSelectedCount() const { return static_cast<int>(this->SendMessage(LVM_GETSELECTEDCOUNT)); }
  // The search begins after start, so -1 includes the first row. Feeding each answer back as start
  // walks all matches until -1 ends the loop.
  int GetNextItem(int start, UINT flags) const {
    return static_cast<int>(this->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
  }
  // Just the bits in mask change: state 0 with mask LVIS_SELECTED deselects the row and keeps its
  // focus. An index of -1 applies the change to every row.
  BOOL SetItemState(int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(this->SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  // Chooses whether the control uses the wide or the ANSI forms of its messages and notifications.
  // The answer is the previous setting.
  BOOL SetUnicodeFormat(BOOL unicode = TRUE) { return static_cast<BOOL>(this->SendMessage(LVM_SETUNICODEFORMAT, unicode)); }
  BOOL GetUnicodeFormat() const { return static_cast<BOOL>(this->SendMessage(LVM_GETUNICODEFORMAT)); }
  // The row with the item data, in one insertion.
  int InsertItemWithData(int index, LPCWSTR text, LPARAM data) {
    LVITEMW item{};
    // Passing the data along with the text means the row never exists without it, as it would
    // between InsertItem and SetItemData.
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = data;
    return InsertItem(&item);
  }
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(this->SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
  }
  // The anchor of range selections.
  int SetSelectionMark(int index) { return static_cast<int>(this->SendMessage(LVM_SETSELECTIONMARK, 0, index)); }
  int GetSelectionMark() const { return static_cast<int>(this->SendMessage(LVM_GETSELECTIONMARK)); }
  int GetColumnCount() const {
    // The columns are counted as the items of the header, a child window with its own messages.
    // Without a header the count is 0.
    HWND header = reinterpret_cast<HWND>(this->SendMessage(LVM_GETHEADER));
    return header != nullptr ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  }
  // The format bits (LVCFMT_) of a column; -1 without it.
  int GetColumnFormat(int index) const {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT;
    if (!this->SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return -1;
    return column.fmt;
  }
  // The check box of a row (a list with check boxes): its state image is
  // 1 when clear, 2 when ticked.
  BOOL GetCheckState(int index) const {
    // The state image number sits in bits 12 to 15: 0x2000 shifted by 12 is 2, so ticked, while
    // 0x1000 is 1, so clear. A row without a check box has 0 and also answers FALSE.
    return ((GetItemState(index, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
  }
  BOOL SetCheckState(int index, BOOL check) {
    // The macro shifts the number into place, 2 becoming 0x2000. The mask keeps selection and
    // focus as they are.
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // The first selected row, -1 without one.
  int GetSelectedIndex() const { return GetNextItem(-1, LVNI_SELECTED); }
  BOOL GetItemRect(int index, RECT* rect, UINT code) const {
    // The message reads which part of the row is wanted (an LVIR_ value) from left before
    // overwriting the rectangle. So rect must not be null, and its earlier contents are lost.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(this->SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
};
using CListViewCtrl = CListViewCtrlT<CWindow>;

// A tool is identified by the pair of owner window and id in TTTOOLINFOW; lookups must use the
// same pair it was added with.
template <class TBase>
class CToolTipCtrlT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return TOOLTIPS_CLASSW; }
  HWND Create(HWND owner, DWORD style, DWORD exStyle = 0) {
    return TBase::Create(GetWndClassName(), owner, CWindow::rcDefault, nullptr, style, exStyle);
  }
  // FALSE stops the tips from showing but keeps the tools registered, so TRUE brings them back
  // without adding them again.
  void Activate(BOOL activate) { this->SendMessage(TTM_ACTIVATE, activate); }
  // The caller fills in cbSize, which tells the control which version of the structure it gets.
  BOOL AddTool(const TTTOOLINFOW* tool) {
    return static_cast<BOOL>(this->SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(tool)));
  }
  int GetToolCount() const { return static_cast<int>(this->SendMessage(TTM_GETTOOLCOUNT)); }
  // The text of the tool that a window is ("" without one).
  std::wstring GetWindowToolText(HWND owner, HWND tool) const {
    wchar_t buffer[1024] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = owner;
    // A tool that is itself a window has its handle as its id, hence the cast. When no such tool
    // exists, the zeroed buffer stays empty and gives the "" result.
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = buffer;
    this->SendMessage(TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
    return buffer;
  }
};
using CToolTipCtrl = CToolTipCtrlT<CWindow>;

// Tabs are addressed by position from 0, so inserting or deleting one shifts the indexes of those
// after it.
template <class TBase>
class CTabCtrlT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return WC_TABCONTROLW; }
  int GetItemCount() const { return static_cast<int>(this->SendMessage(TCM_GETITEMCOUNT)); }
  int InsertItem(int index, const TCITEMW* item) {
    return static_cast<int>(this->SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(this->SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
  int GetCurSel() const { return static_cast<int>(this->SendMessage(TCM_GETCURSEL)); }
  // Answers the tab selected before, or -1. The parent gets no TCN_SELCHANGE, so the caller has to
  // switch the visible page itself.
  int SetCurSel(int index) { return static_cast<int>(this->SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(this->SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  int GetRowCount() const { return static_cast<int>(this->SendMessage(TCM_GETROWCOUNT)); }
  // The tab control does not destroy its image list, so the owner still has to, once the control
  // no longer uses it.
  HIMAGELIST SetImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(this->SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
  }
  std::wstring GetItemText(int index, int capacity = 256) const {
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = capacity;
    if (!this->SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return {};
    // Read through item.pszText and not buffer, because the control may point this member at its
    // own text instead of filling the buffer.
    return item.pszText;
  }
  int GetItemImage(int index) const {
    TCITEMW item{};
    item.mask = TCIF_IMAGE;
    if (!this->SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return -1;
    return item.iImage;
  }
};
using CTabCtrl = CTabCtrlT<CWindow>;

// GetButton and GetItemRect take a position, while the state, info and text calls take a command
// id. CommandToIndex leads from the id to the position, with -1 when no button has it.
template <class TBase>
class CToolBarCtrlT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return TOOLBARCLASSNAMEW; }
  int GetButtonCount() const { return static_cast<int>(this->SendMessage(TB_BUTTONCOUNT)); }
  BOOL GetButton(int index, TBBUTTON* button) const {
    return static_cast<BOOL>(this->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
  }
  // Fails for a hidden button, so check the answer before using rect.
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(this->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  int CommandToIndex(UINT id) const { return static_cast<int>(this->SendMessage(TB_COMMANDTOINDEX, id)); }
  BOOL EnableButton(int id, BOOL enable = TRUE) {
    // The flag belongs in the low word of LPARAM, with the high word zero; the check and press
    // calls below pack theirs the same way.
    return static_cast<BOOL>(this->SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable, 0)));
  }
  BOOL CheckButton(int id, BOOL check = TRUE) {
    return static_cast<BOOL>(this->SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELPARAM(check, 0)));
  }
  BOOL PressButton(int id, BOOL press = TRUE) {
    return static_cast<BOOL>(this->SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELPARAM(press, 0)));
  }
  BOOL IsButtonEnabled(int id) const { return static_cast<BOOL>(this->SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id))); }
  BOOL IsButtonPressed(int id) const { return static_cast<BOOL>(this->SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(id))); }
  BOOL IsButtonChecked(int id) const { return static_cast<BOOL>(this->SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id))); }
  // The caller sets cbSize and, in dwMask, the fields to change; the others keep their values.
  BOOL SetButtonInfo(int id, const TBBUTTONINFOW* info) {
    return static_cast<BOOL>(this->SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)));
  }
  int GetButtonInfo(int id, TBBUTTONINFOW* info) const {
    return static_cast<int>(this->SendMessage(TB_GETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)));
  }
  // The text of the button with the command id ("" without one).
  std::wstring GetButtonText(int id) const {
    wchar_t buffer[256] = {};
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = buffer;
    info.cchText = 256;
    // The info message answers the button's position, so 0 is a success and just a negative value
    // means that the id is unknown.
    if (GetButtonInfo(id, &info) < 0) return {};
    return buffer;
  }
  // Answers the previous list. The toolbar does not destroy either one, so both remain the owner's
  // to free.
  HIMAGELIST SetImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(this->SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
  }
  SIZE GetButtonSize() const {
    DWORD size = static_cast<DWORD>(this->SendMessage(TB_GETBUTTONSIZE));
    // Width is in the low word and height in the high word: 0x00160018 gives 24 by 22.
    return SIZE{LOWORD(size), HIWORD(size)};
  }
  // Needed after a change that affects the bar's size, such as new button sizes or a resized
  // parent, because the toolbar does not recompute its own size then.
  void AutoSize() { this->SendMessage(TB_AUTOSIZE); }
};
using CToolBarCtrl = CToolBarCtrlT<CWindow>;

// Bands are addressed by position, which changes when the user drags them. Keep a band's id and
// call IdToIndex just before use; it answers -1 when there is none.
template <class TBase>
class CReBarCtrlT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return REBARCLASSNAMEW; }
  UINT GetBandCount() const { return static_cast<UINT>(this->SendMessage(RB_GETBANDCOUNT)); }
  // An index of -1 appends the band. The caller sets cbSize and fMask, as for the two info calls
  // below.
  BOOL InsertBand(int index, const REBARBANDINFOW* band) {
    return static_cast<BOOL>(this->SendMessage(RB_INSERTBANDW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(band)));
  }
  BOOL GetBandInfo(int index, REBARBANDINFOW* band) const {
    return static_cast<BOOL>(this->SendMessage(RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(band)));
  }
  BOOL SetBandInfo(int index, const REBARBANDINFOW* band) {
    return static_cast<BOOL>(this->SendMessage(RB_SETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(band)));
  }
  BOOL ShowBand(int index, BOOL show) { return static_cast<BOOL>(this->SendMessage(RB_SHOWBAND, static_cast<WPARAM>(index), show)); }
  int IdToIndex(UINT id) const { return static_cast<int>(this->SendMessage(RB_IDTOINDEX, id)); }
  BOOL SetBarInfo(const REBARINFO* info) { return static_cast<BOOL>(this->SendMessage(RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(info))); }
  UINT GetBarHeight() const { return static_cast<UINT>(this->SendMessage(RB_GETBARHEIGHT)); }
  BOOL GetRect(int index, RECT* rect) const {
    return static_cast<BOOL>(this->SendMessage(RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // The band's style bits; 0 when the band does not exist.
  UINT GetBandStyle(int index) const {
    REBARBANDINFOW band{};
    // The size must be set before the query, as the control rejects a structure whose size it does
    // not know.
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE;
    return GetBandInfo(index, &band) ? band.fStyle : 0;
  }
};
using CReBarCtrl = CReBarCtrlT<CWindow>;

// In normal mode the bar shows its parts; in simple mode it shows one text across the full width.
// SetSimple switches between them.
template <class TBase>
class CStatusBarCtrlT : public TBase {
 public:
  using TBase::TBase;
  static LPCWSTR GetWndClassName() { return STATUSCLASSNAMEW; }
  // Answers how many parts the bar has, which may exceed count; at most count right edges are
  // written.
  int GetParts(int count, int* edges) const {
    return static_cast<int>(this->SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges)));
  }
  // Each edge is the right end of a part in client coordinates, not a width: {100, 250, -1} makes
  // parts of 100 and 150 pixels and a last one reaching the bar's border.
  BOOL SetParts(int count, const int* edges) {
    return static_cast<BOOL>(this->SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges)));
  }
  BOOL SetText(int part, LPCWSTR text, int type = 0) {
    // The part number fills the low byte and the SBT_ drawing bits lie above it, so they combine
    // without clashing: part 1 with SBT_NOBORDERS (0x0100) is 0x0101.
    return static_cast<BOOL>(this->SendMessage(SB_SETTEXTW, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text)));
  }
  std::wstring GetText(int part) const {
    // The high word of the answer holds the drawing type, so just the low word is the length. An
    // owner-drawn part has no text of this kind.
    int length = LOWORD(this->SendMessage(SB_GETTEXTLENGTHW, static_cast<WPARAM>(part)));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    this->SendMessage(SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }
  BOOL SetSimple(BOOL simple = TRUE) { return static_cast<BOOL>(this->SendMessage(SB_SIMPLE, simple)); }
  BOOL IsSimple() const { return static_cast<BOOL>(this->SendMessage(SB_ISSIMPLE)); }
  // Horizontal border, vertical border, gap between parts.
  BOOL GetBorders(int borders[3]) const {
    return static_cast<BOOL>(this->SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  }
};
using CStatusBarCtrl = CStatusBarCtrlT<CWindow>;

// An image-list handle; the owner destroys it with Destroy.
class CImageList {
 public:
  // Stores the handle without duplicating the list. There is no destructor, and copies of the
  // object share one handle, so exactly one holder may call Destroy.
  CImageList(HIMAGELIST list = nullptr) : m_hImageList(list) {}
  // Lets the object be passed straight to the SetImageList calls above; this hands over the handle
  // but leaves the object holding it.
  operator HIMAGELIST() const { return m_hImageList; }
  bool IsNull() const { return m_hImageList == nullptr; }

  // From a bitmap resource with images of the given width; pixels of the
  // mask colour are transparent (CLR_NONE: none). A 32-bit bitmap keeps
  // its alpha.
  bool CreateFromBitmap(UINT bitmapId, int width, int grow, COLORREF mask);
  // The list starts empty: initial is reserved room, not a count of images, and grow is how many
  // places are added when it runs full.
  bool Create(int width, int height, UINT flags, int initial, int grow);
  // Sets the handle to null afterwards, so a second call does nothing and IsNull answers true.
  void Destroy();

  // A bitmap's images; pixels of the mask colour are transparent. The
  // index of the first, -1 on failure. The bitmap stays the caller's.
  int Add(HBITMAP bitmap, COLORREF mask) { return ::ImageList_AddMasked(m_hImageList, bitmap, mask); }
  // The image index counts from 0, and style takes the ILD_ flags, such as ILD_TRANSPARENT to
  // leave out the masked pixels.
  BOOL Draw(HDC dc, int image, int x, int y, UINT style) const {
    return ::ImageList_Draw(m_hImageList, image, dc, x, y, style);
  }

  int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
  bool GetIconSize(int& width, int& height) const { return ::ImageList_GetIconSize(m_hImageList, &width, &height); }

  HIMAGELIST m_hImageList;
};

}  // namespace wtl
