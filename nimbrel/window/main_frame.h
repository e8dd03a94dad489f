// CMainFrame: the program's one top-level window and the owner of the
// server object. Its client is the tab view with the share, transfer and
// log views; above it a rebar holds the toolbars and the address bar, below
// it the status bar shows speed, connections and the server state. Closing
// hides it into the tray; only the exit command ends the program.
//
// Creation, layout, messages, tray and status are in main_frame.cpp; the
// commands and keys in main_frame_commands.cpp.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

#include "window/resource.h"
#include "window/tab_view.h"
#include "window/window_messages.h"
#include "wtl/app_module.h"
#include "wtl/controls.h"
#include "wtl/frame.h"
#include "wtl/status_bar.h"
#include "wtl/update_ui.h"

namespace Oxlet {

class QuindleServer;

class CMainFrame : public wtl::CFrameWindowImpl<CMainFrame>,
                   public wtl::CUpdateUI<CMainFrame>,
                   public wtl::CMessageFilter,
                   public wtl::CIdleHandler {
 public:
  DECLARE_FRAME_WND_CLASS(nullptr, IDR_MAINFRAME)

  // The band ids, in insertion order.
  enum Band : UINT {
    kMainBand = wtl::kIdFirstBand,
    kLogoBand,
    kAddressBand,
    kAddressToolBand,
    kShareBand,
    kTransferBand,
    kLogBand,
  };

  CMainFrame();
  ~CMainFrame() override;

  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnIdle() override;

  void MinimizeToTray();
  void UpdateServerState(bool running);
  // The address of a share (the empty path: the server's root address), or
  // the request to start the server first; nothing while the running
  // server's address is not worked out yet.
  void ShowAddress(const std::wstring& sharePath);
  void RefreshAddress();

  QuindleServer* GetServer() const { return server_.get(); }
  CMyTabViewCtrl& GetTabView() { return tabView_; }
  wtl::CMultiPaneStatusBarCtrl& GetStatusBar() { return statusBar_; }
  HWND GetAddressEdit() const { return addressEdit_; }
  HWND GetMainToolBar() const { return mainToolBar_; }
  HWND GetToolBar(Band band) const;
  bool IsHiddenInTray() const { return hiddenInTray_; }
  bool IsAutorunRegistered() const { return autorunRegistered_; }
  // 1 while the remove-share command runs.
  int IsRemoving() const { return removing_; }

  BEGIN_UPDATE_UI_MAP(CMainFrame)
    UPDATE_ELEMENT(wtl::kIdViewToolBar, wtl::UPDUI_MENUPOPUP)
    UPDATE_ELEMENT(wtl::kIdViewStatusBar, wtl::UPDUI_MENUPOPUP)
  END_UPDATE_UI_MAP()

  BEGIN_MSG_MAP(CMainFrame)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_ENDSESSION, OnEndSession)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_SYSCOMMAND, OnSysCommand)
    MESSAGE_HANDLER(WM_TRAY_NOTIFY, OnTrayNotify)
    MESSAGE_HANDLER(WM_TAB_CHANGED, OnTabChanged)
    MESSAGE_HANDLER(taskbarCreatedMessage_, OnTaskbarCreated)
    MESSAGE_HANDLER(WM_TRANSFER_TOTALS, OnTransferTotals)
    MESSAGE_HANDLER(WM_ADDRESS_READY, OnAddressReady)
    MESSAGE_HANDLER(WM_FATAL_BOX_QUEUED, OnFatalBoxQueued)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    COMMAND_ID_HANDLER(ID_SERVER_ONOFF, OnServerOnOff)
    COMMAND_ID_HANDLER(ID_OPTIONS, OnOptions)
    COMMAND_ID_HANDLER(ID_APP_EXIT, OnExit)
    COMMAND_ID_HANDLER(ID_LOG_FILTER, OnNotAvailable)
    COMMAND_ID_HANDLER(ID_SPEED_LIMIT, OnNotAvailable)
    COMMAND_ID_HANDLER(ID_CLEAR_LOG, OnClearLog)
    COMMAND_ID_HANDLER(ID_DISCONNECT, OnDisconnect)
    COMMAND_ID_HANDLER(ID_COPY_ADDRESS, OnCopyAddress)
    COMMAND_ID_HANDLER(ID_BROWSE, OnBrowse)
    COMMAND_ID_HANDLER(ID_RESTORE, OnRestore)
    COMMAND_ID_HANDLER(ID_LOGO_ABOUT, OnAbout)
    COMMAND_ID_HANDLER(ID_APP_ABOUT, OnAbout)
    COMMAND_ID_HANDLER(ID_ADD_SHARE, OnAddShare)
    COMMAND_ID_HANDLER(ID_REMOVE_SHARES, OnRemoveShares)
    COMMAND_ID_HANDLER(ID_SHARE_SETTINGS, OnShareSettings)
    COMMAND_ID_HANDLER(ID_COPY_WEB_ADDRESS, OnCopyWebAddress)
    COMMAND_ID_HANDLER(ID_RENAME_SHARE, OnRenameShare)
    COMMAND_HANDLER(IDC_ADDRESS_EDIT, EN_SETFOCUS, OnAddressFocus)
    NOTIFY_CODE_HANDLER(TTN_GETDISPINFOW, OnToolTipText)
    CHAIN_MSG_MAP(wtl::CUpdateUI<CMainFrame>)
    CHAIN_MSG_MAP(wtl::CFrameWindowImpl<CMainFrame>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  // The commands (main_frame_commands.cpp).
  LRESULT OnServerOnOff(WORD, WORD, HWND, BOOL&);
  LRESULT OnExit(WORD, WORD, HWND, BOOL&);
  LRESULT OnNotAvailable(WORD, WORD, HWND, BOOL&);
  LRESULT OnClearLog(WORD, WORD, HWND, BOOL&);
  LRESULT OnDisconnect(WORD, WORD, HWND, BOOL&);
  LRESULT OnCopyAddress(WORD, WORD, HWND, BOOL&);
  LRESULT OnBrowse(WORD, WORD, HWND, BOOL&);
  LRESULT OnRestore(WORD, WORD, HWND, BOOL&);
  LRESULT OnAbout(WORD, WORD, HWND, BOOL&);
  // The options dialog and what its OK changes (main_frame_options.cpp).
  LRESULT OnOptions(WORD, WORD, HWND, BOOL&);

  // The share commands (main_frame_share_commands.cpp).
  LRESULT OnAddShare(WORD, WORD, HWND, BOOL&);
  LRESULT OnRemoveShares(WORD, WORD, HWND, BOOL&);
  LRESULT OnShareSettings(WORD, WORD, HWND, BOOL&);
  LRESULT OnCopyWebAddress(WORD, WORD, HWND, BOOL&);
  LRESULT OnRenameShare(WORD, WORD, HWND, BOOL&);
  // Shares the file or folder and appends its row; a drive root's share
  // (a name of at most 3 bytes) gets a warning.
  void AddShare(const std::wstring& path);

 private:
  // Creation steps (main_frame.cpp).
  bool ChooseLanguageAtStart();
  void CreateBands();
  HWND CreateBandToolBar(UINT toolBarId, UINT oldBitmapId);
  void CreateStatusBar();
  void FillShareView();
  void RemoveTrayIcon();
  void Restore();
  // Keys (main_frame_commands.cpp): true when the key was consumed.
  bool OnPlainKey(const MSG& message);
  bool OnCtrlKey(const MSG& message);
  int SelectedTab() const;
  bool HasTransferRows();
  // A box of the frame with translated text and caption.
  int Box(const char* text, const char* caption, UINT flags);

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnActivate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnEndSession(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);
  LRESULT OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);
  LRESULT OnTrayNotify(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnTabChanged(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnTaskbarCreated(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTransferTotals(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
  LRESULT OnAddressReady(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnFatalBoxQueued(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnAddressFocus(WORD, WORD, HWND, BOOL&);
  LRESULT OnToolTipText(int, LPNMHDR header, BOOL&);

  std::unique_ptr<QuindleServer> server_;
  int removing_ = 0;
  bool hiddenInTray_ = false;
  bool balloonPending_ = true;
  bool autorunRegistered_ = false;
  HWND mainToolBar_ = nullptr;
  HWND shareToolBar_ = nullptr;
  HWND addressToolBar_ = nullptr;
  HWND addressEdit_ = nullptr;
  CMyTabViewCtrl tabView_;
  wtl::CMultiPaneStatusBarCtrl statusBar_;
  HICON trayIcon_ = nullptr;
  NOTIFYICONDATAW trayRecord_{};
  UINT taskbarCreatedMessage_ = 0;
};

// The process's one main frame, set before its window is created.
extern CMainFrame* g_mainFrame;

// The program's full path (at most 260 characters).
std::wstring GetProgramPath();

}  // namespace Oxlet
