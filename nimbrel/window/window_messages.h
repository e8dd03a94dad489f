// The window messages between the parts of the window (and from a second
// instance), and the frame's timer.
#pragma once

#include <windows.h>

namespace Oxlet {

// The tray icon's callback (lParam: the mouse message); a second instance
// sends it with 0x203 to bring the first one back.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1;
// From the tab view: wParam is the selected tab (0 shares, 1 transfers, 2 log).
constexpr UINT WM_TAB_CHANGED = WM_USER + 2;
// Posted by the log queue to the log view.
constexpr UINT WM_LOG_QUEUED = WM_USER + 3;
// (WM_USER + 4 is the transfer table's notice to the transfer view.)
// From the transfer view: wParam connections, lParam bytes per second.
constexpr UINT WM_TRANSFER_TOTALS = WM_USER + 5;
// Posted by the server object when an address thread stored the address.
constexpr UINT WM_ADDRESS_READY = WM_APP + 1;
// Posted by the log writer when another thread's fatal line queued its box
// for this thread.
constexpr UINT WM_FATAL_BOX_QUEUED = WM_APP + 2;

// The tabs, in tab order.
constexpr int kShareTab = 0;
constexpr int kTransferTab = 1;
constexpr int kLogTab = 2;

// Hides a start with bootOnTray into the tray right after the first show.
constexpr UINT_PTR IDT_TRAY_AT_START = 8668;

}  // namespace Oxlet
