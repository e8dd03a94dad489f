// The frame's client window: a tab control that keeps one view per tab,
// sizes the views to the area beside the tabs and shows one at a time.
// CMyTabViewCtrl holds the share, transfer and log views, tells the frame
// which tab is selected, and takes files dropped from the shell as new
// shares.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "window/log_view.h"
#include "window/mount_view.h"
#include "window/status_view.h"
#include "wtl/app_module.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace Oxlet {

class MountManager;

class CTabViewCtrl : public wtl::CWindowImpl<CTabViewCtrl, wtl::CTabCtrl> {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, wtl::CTabCtrl::GetWndClassName())

  ~CTabViewCtrl() override;
  // Called just before a tab is removed.
  virtual void OnRemovingTab(int) {}

  // Appends a tab with its view (hidden and disabled until active); the
  // image is left out when -1, the parameter when 0.
  int AddTab(const std::wstring& text, HWND view, bool activate = false, int image = -1, LPARAM parameter = 0);
  void SetActiveTab(int index);
  // The removed view, null when the index is out of range.
  HWND RemoveTab(int index);
  void UpdateViews();
  void ModifyTabStyle(DWORD remove, DWORD add, UINT flags);

  int GetActiveTab() const { return activeIndex_; }
  HWND GetActiveView() const { return activeView_; }
  HWND GetView(int index) const;
  int GetTabCount() const { return static_cast<int>(views_.size()); }
  // The area the views take in the client rectangle.
  RECT CalcViewRect() const;

  BEGIN_MSG_MAP(CTabViewCtrl)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
    REFLECTED_NOTIFY_CODE_HANDLER(TCN_SELCHANGE, OnSelectionChange)
  END_MSG_MAP()

 protected:
  // The font for the control's style: turned for vertical tabs.
  HFONT FontForStyle() const;

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnWindowPosChanged(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnSelectionChange(int, LPNMHDR, BOOL&);

  int edgeMargin_ = 0;
  int bandMargin_ = 5;
  std::vector<HWND> views_;
  int activeIndex_ = -1;
  HWND activeView_ = nullptr;
  HFONT horizontalFont_ = nullptr;
  HFONT font90_ = nullptr;
  HFONT font270_ = nullptr;
};

class CMyTabViewCtrl : public CTabViewCtrl, public wtl::CMessageFilter {
 public:
  CMyTabViewCtrl();
  ~CMyTabViewCtrl() override;

  // The tab control with its three views; registers the filter.
  HWND Create(HWND parent);

  // Selects a tab and tells the parent (WM_TAB_CHANGED).
  void SelectTab(int index);
  void NextTab();
  void PreviousTab();

  BOOL PreTranslateMessage(MSG*) override { return FALSE; }

  // The share manager that dropped paths go to (the server's).
  void SetMountManager(MountManager* mounts) { mounts_ = mounts; }
  // Adds every dropped path as a share (a bare drive as its root) and
  // releases the drop.
  void OnDropFiles(HDROP drop);

  CMountView& GetMountView() { return mountView_; }
  CStatusView& GetStatusView() { return statusView_; }
  CLogView& GetLogView() { return logView_; }

  BEGIN_MSG_MAP(CMyTabViewCtrl)
    REFLECTED_NOTIFY_CODE_HANDLER(TCN_SELCHANGE, OnMySelectionChange)
    MESSAGE_HANDLER(WM_DROPFILES, OnDropFilesMessage)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_DESTROY, OnMyDestroy)
    CHAIN_MSG_MAP(CTabViewCtrl)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

 private:
  void TellParent();
  LRESULT OnMySelectionChange(int, LPNMHDR, BOOL&);
  LRESULT OnDropFilesMessage(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnMyDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);

  CMountView mountView_;
  CStatusView statusView_;
  CLogView logView_;
  wtl::CImageList tabImages_;
  MountManager* mounts_ = nullptr;
};

}  // namespace Oxlet
