/*
 * Gives the option pages' list views one shared look and one way to set and read their single
 * selected row, wrapping the plain window handle anew on each call.
 */
#include "window/option_page.h"

#include "foundation/localization_table.h"

namespace Oxlet {

void SetUpOptionList(HWND list, DWORD extraStyles, std::initializer_list<OptionListColumn> columns) {
  wtl::CListViewCtrl view(list);
  // The type bits are cleared first because report view is one value of that mask, not an
  // independent flag.
  view.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL | extraStyles);
  view.SetExtendedListViewStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  view.SetUnicodeFormat(TRUE);
  int index = 0;
  for (const OptionListColumn& column : columns) {
    view.InsertColumn(index++, Translate(column.title), LVCFMT_LEFT, column.width);
  }
}

void SelectOptionRow(HWND list, int row) {
  wtl::CListViewCtrl view(list);
  view.SetSelectionMark(row);
  view.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  view.EnsureVisible(row, FALSE);
  view.SetFocus();
}

int SelectedOptionRow(HWND list) { return wtl::CListViewCtrl(list).GetNextItem(-1, LVNI_SELECTED); }

}  // namespace Oxlet
