/*
 * Shows queued log entries as rows of a list, one column wide and limited in number. Creation
 * prepares the list and then registers the window as the queue's target; each notification makes
 * the view empty the queue, and destruction withdraws the target.
 */
#include "window/log_view.h"

#include "foundation/localization_table.h"
#include "foundation/log_queue.h"
#include "window/resource.h"

namespace Oxlet {

CLogView::~CLogView() { levelImages_.Destroy(); }

int CLogView::ImageOfLevel(int level) {
  // Levels double while images count up by one, so 8 gives image 2; other values, such as 0 or 6,
  // get no image.
  switch (level) {
    case 2:
      return 0;
    case 4:
      return 1;
    case 8:
      return 2;
    case 16:
      return 3;
    case 32:
      return 4;
    default:
      return I_IMAGENONE;
  }
}

void CLogView::AddLogLine(const std::wstring& text, int level) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = GetItemCount();
  item.pszText = const_cast<LPWSTR>(text.c_str());
  item.iImage = ImageOfLevel(level);
  const int row = InsertItem(&item);
  if (GetItemCount() > kMaxRows) DeleteItem(0);
  // Dropping row 0 moves the others up, so the inserted index may be stale and the last row is
  // computed afresh.
  if (row >= 0) EnsureVisible(GetItemCount() - 1, FALSE);
}

LRESULT CLogView::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  LRESULT result = DefWindowProc();
  if (result != -1) {
    levelImages_.CreateFromBitmap(IDB_LOG_LEVELS, 16, 1, RGB(255, 0, 255));
    SetImageList(levelImages_, LVSIL_SMALL);
    ModifyStyle(0, LVS_REPORT);
    SetExtendedListViewStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    SetUnicodeFormat(TRUE);
    InsertColumn(0, Translate("로그"), LVCFMT_LEFT, 2048);
  }
  GetLogQueue().SetTarget(m_hWnd, WM_LOG_QUEUED, 0, 0);
  return result;
}

LRESULT CLogView::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const int width = LOWORD(lParam);
  // At 100 pixels or less the column keeps its previous width.
  if (width > 100) SetColumnWidth(0, width);
  return 0;
}

LRESULT CLogView::OnLogQueued(UINT, WPARAM, LPARAM, BOOL&) {
  LogEntry entry;
  int drained = 0;
  // One message may drain several entries, so a later one can find the queue empty and then does
  // nothing.
  while (GetLogQueue().Pop(entry)) {
    // A long burst is drawn once at its end.
    if (++drained == 2) SetRedraw(FALSE);
    AddLogLine(entry.text, entry.level);
  }
  if (drained >= 2) {
    SetRedraw(TRUE);
    // Rows added while redrawing was off were not painted, so the whole view is repainted.
    Invalidate();
  }
  return 0;
}

LRESULT CLogView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // No later line is posted to a window that is gone.
  GetLogQueue().SetTarget(nullptr, 0, 0, 0);
  bHandled = FALSE;
  return 0;
}

}  // namespace Oxlet
