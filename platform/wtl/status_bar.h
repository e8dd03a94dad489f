// A status bar with panes known by ids: the default pane (kIdDefaultPane)
// takes the width that the fixed panes leave; every other pane is as wide
// as the string resource of its id, which is also its first text.
//
//   statusBar.Create(frame, wtl::kIdIdleMessage);
//   int panes[] = {wtl::kIdDefaultPane, 130, 131, 132};
//   statusBar.SetPanes(panes, 4);
//   statusBar.SetPaneText(132, L"Online");
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "wtl/controls.h"
#include "wtl/frame.h"
#include "wtl/window.h"

namespace wtl {

constexpr int kIdDefaultPane = 0;

class CMultiPaneStatusBarCtrl : public CWindowImpl<CMultiPaneStatusBarCtrl, CStatusBarCtrl> {
 public:
  DECLARE_WND_SUPERCLASS(L"Wtl.MultiPaneStatusBar", CStatusBarCtrl::GetWndClassName())

  // The text of the default pane comes from the string resource textId.
  HWND Create(HWND parent, UINT textId, DWORD style = kSimpleStatusBarStyle, UINT id = kIdStatusBar);
  HWND Create(HWND parent, LPCWSTR text, DWORD style = kSimpleStatusBarStyle, UINT id = kIdStatusBar);

  BOOL SetPanes(const int* paneIds, int count, bool setText = true);
  int GetPaneCount() const { return static_cast<int>(panes_.size()); }
  // -1 for an unknown id.
  int GetPaneIndexFromID(int paneId) const;
  BOOL SetPaneText(int paneId, LPCWSTR text, int type = 0);
  std::wstring GetPaneText(int paneId) const;
  // Right edge of every pane after laying them out again.
  BOOL UpdatePanesLayout();

  BEGIN_MSG_MAP(CMultiPaneStatusBarCtrl)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
  END_MSG_MAP()

 private:
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled);

  std::vector<int> panes_;
  std::vector<int> widths_;  // 0 for the default pane
};

}  // namespace wtl
