/*
 * Mirrors the transfer table in a report list. Each notice from the table makes the view replay
 * added and removed connections, then refresh the rows from a snapshot and send the totals to the
 * frame. The display id in a row's item data ties it to its record. Notices are aimed at this
 * window from WM_CREATE until WM_DESTROY.
 */
#include "window/status_view.h"

#include "foundation/localization_table.h"
#include "foundation/text_conversion.h"
#include "window/resource.h"
#include "window/transfer_row.h"

namespace Oxlet {

CStatusView::~CStatusView() { rowImages_.Destroy(); }

void CStatusView::OnConnectionAdded(int displayId) {
  const int row = InsertItem(GetItemCount(), L"", kNoIcon);
  // Row indexes shift when a row above is deleted, so rows are found again by this id, not by a
  // remembered index.
  if (row >= 0) SetItemData(row, static_cast<DWORD_PTR>(displayId));
}

void CStatusView::OnConnectionRemoved(int displayId) {
  const int row = FindRow(displayId);
  if (row >= 0) DeleteItem(row);
}

int CStatusView::FindRow(int displayId) const { return FindItemByData(displayId); }

void CStatusView::UpdateRow(int row, const ConnectionStatus& record, int64_t now) {
  const DirectionStatus& direction = record.Direction(record.currentDirection);
  const TransferRowTexts texts = FormatTransferRow(direction, direction.ComputeSpeed(now));
  SetItemText(row, kProgressColumn, texts.progress.c_str());
  SetItemText(row, kTimeLeftColumn, texts.timeLeft.c_str());
  SetItemText(row, kSpeedColumn, texts.speed.c_str());
  // Progress, time left and speed move with the clock and are written on each refresh; the columns
  // below and the icon are rewritten only for a record marked as changed.
  if (!record.changed) return;
  SetItemText(row, kAddressColumn, Utf8ToWide(record.address).c_str());
  SetItemText(row, kUserColumn, Utf8ToWide(record.loginId).c_str());
  SetItemText(row, kRequestColumn, Utf8ToWide(record.request).c_str());
  const int icon = record.currentDirection == TransferUpload     ? kUploadIcon
                   : record.currentDirection == TransferDownload ? kDownloadIcon
                                                                 : kNoIcon;
  SetItemImage(row, icon);
}

LRESULT CStatusView::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  // The list control must finish its own creation before it can take images, styles and columns.
  LRESULT result = DefWindowProc();
  if (result == -1) return result;
  rowImages_.CreateFromBitmap(IDB_TRANSFER_ROWS, 16, 1, RGB(255, 0, 255));
  SetImageList(rowImages_, LVSIL_SMALL);
  ModifyStyle(0, LVS_REPORT);
  SetExtendedListViewStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  SetUnicodeFormat(TRUE);
  struct Heading {
    const char* text;
    int width;
  };
  static const Heading kHeadings[] = {{"요청", 290},    {"클라이언트 IP", 110}, {"접속자 ID", 110},
                                      {"진행", 230},    {"속도", 100},          {"남은 시간", 70}};
  int index = 0;
  for (const Heading& heading : kHeadings) InsertColumn(index++, Translate(heading.text), LVCFMT_LEFT, heading.width);
  // Comes last, so that the first notice finds the columns in place.
  table_.SetTarget(m_hWnd, WM_TRANSFER_STATUS_CHANGED, 0, 0);
  return result;
}

LRESULT CStatusView::OnTransferStatusChanged(UINT, WPARAM, LPARAM, BOOL&) {
  // Events go first, so that a new connection has its row before the snapshot is matched against
  // the rows.
  table_.DispatchEvents(*this);
  const std::vector<ConnectionStatus>& records = table_.Snapshot();
  // One time for the whole pass keeps the row speeds and the total consistent.
  const int64_t now = table_.Now();
  int64_t total = 0;
  SetRedraw(FALSE);
  for (const ConnectionStatus& record : records) {
    const int row = FindRow(record.displayId);
    if (row >= 0) UpdateRow(row, record, now);
    // The total counts both directions, although a row shows only the current one: 300 down and
    // 200 up add 500. A record without a row counts too.
    total += record.download.ComputeSpeed(now) + record.upload.ComputeSpeed(now);
  }
  SetRedraw(TRUE);
  Invalidate(FALSE);
  ::SendMessageW(::GetParent(GetParent()), WM_TRANSFER_TOTALS, records.size(), static_cast<LPARAM>(total));
  return 0;
}

LRESULT CStatusView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // Stops the notices while the handle is still valid; clearing bHandled lets the list control do
  // its own cleanup.
  table_.SetTarget(nullptr, 0, 0, 0);
  bHandled = FALSE;
  return 0;
}

}  // namespace Oxlet
