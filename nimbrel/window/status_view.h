// CStatusView: the transfer tab, one report row per open connection of the
// web server (request, client address, user id, progress, speed, time
// left), mirrored from the transfer table on the transfer table's notices.
// After each refresh it tells the frame the connection count and the total
// speed.
#pragma once

#include <windows.h>

#include "server/transfer_table.h"
#include "window/window_messages.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace Oxlet {

class CStatusView : public wtl::CWindowImpl<CStatusView, wtl::CListViewCtrl>, public TransferStatusEventHandler {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, wtl::CListViewCtrl::GetWndClassName())

  // The columns, in order.
  enum Column { kRequestColumn, kAddressColumn, kUserColumn, kProgressColumn, kSpeedColumn, kTimeLeftColumn };
  // The row icons.
  enum Icon { kNoIcon, kDownloadIcon, kUploadIcon };

  explicit CStatusView(GuiTransferStatusAggregator& table = GetTransferStatusAggregator()) : table_(table) {}
  ~CStatusView() override;

  void OnConnectionAdded(int displayId) override;
  void OnConnectionRemoved(int displayId) override;
  // Writes the record's texts into the row.
  void UpdateRow(int row, const ConnectionStatus& record, int64_t now);
  // The row of a display id, -1 without one.
  int FindRow(int displayId) const;

  BEGIN_MSG_MAP(CStatusView)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_TRANSFER_STATUS_CHANGED, OnTransferStatusChanged)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()

 private:
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTransferStatusChanged(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);

  GuiTransferStatusAggregator& table_;
  wtl::CImageList rowImages_;
};

}  // namespace Oxlet
