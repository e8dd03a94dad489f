// The commands and keys of the main frame.
#include "window/main_frame.h"

#include "foundation/clipboard.h"
#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/resource_reload.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/ip_filter.h"
#include "server/plugin_manager.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"
#include "window/about_dialog.h"
#include "window/message_dialogs.h"
#include "window/window_seams.h"
#include "wtl/shell_open.h"

namespace Oxlet {

// A null caption gives an empty title and is not passed to Translate.
int CMainFrame::Box(const char* text, const char* caption, UINT flags) {
  return ShowMessageBox(m_hWnd, Translate(text), caption != nullptr ? Translate(caption) : L"", flags);
}

// Gives -1 while the tab view has no window, which stands for no tab.
int CMainFrame::SelectedTab() const { return tabView_.m_hWnd != nullptr ? tabView_.GetCurSel() : -1; }

// The rows of the transfer view serve as the sign that users are still connected; before that view
// exists the answer is no.
bool CMainFrame::HasTransferRows() {
  return tabView_.GetStatusView().m_hWnd != nullptr && tabView_.GetStatusView().GetItemCount() > 0;
}

// One command both starts and stops. Stopping asks first if transfer rows exist, and any answer
// but Yes leaves the server running. A failed start is logged and returns before the display is
// updated.
LRESULT CMainFrame::OnServerOnOff(WORD, WORD, HWND, BOOL&) {
  if (server_->IsRunning()) {
    if (HasTransferRows() &&
        Box("아직 접속중인 사용자가 있습니다. 서버를 중지할까요?", "서버 중지 확인", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return 0;
    }
    server_->Stop();
  } else if (!server_->Start()) {
    TraceLog(TraceError, "%s", TranslateNarrow("서버를 시작하지 못했습니다."));
    return 0;
  }
  // After a start the address thread refreshes the address.
  UpdateServerState(server_->IsRunning());
  return 0;
}

LRESULT CMainFrame::OnExit(WORD, WORD, HWND, BOOL&) {
  std::wstring text = Translate("Nimbrel를 종료하시겠습니까?");
  if (HasTransferRows()) text += Translate(" (아직 접속중인 사용자가 있습니다)");
  if (ShowMessageBox(m_hWnd, text, Translate("종료 확인"), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  // The icon is removed while the window still exists, because the shell identifies it by the
  // window's handle.
  RemoveTrayIcon();
  // Destroys the window directly, since WM_CLOSE would only hide it in the tray.
  DestroyWindow();
  return 0;
}

LRESULT CMainFrame::OnNotAvailable(WORD, WORD, HWND, BOOL&) {
  ShowMessageBox(m_hWnd, Translate("죄송합니다. 현재 버전에서 지원되지 않는 기능입니다."), L"", MB_OK);
  return 0;
}

LRESULT CMainFrame::OnClearLog(WORD, WORD, HWND, BOOL&) {
  tabView_.GetLogView().DeleteAllItems();
  return 0;
}

LRESULT CMainFrame::OnDisconnect(WORD, WORD, HWND, BOOL&) {
  CStatusView& transfers = tabView_.GetStatusView();
  if (transfers.GetSelectedCount() == 0) {
    Box("연결을 끊을 항목을 선택해 주세요.", "연결 끊기", MB_OK | MB_ICONERROR);
    return 0;
  }
  bool ban = false;
  // The check box only matters together with Yes; any other answer returns before the ban is
  // looked at.
  if (ShowCheckMessageBox(Translate("선택된 항목들의 연결을 끊으시겠습니까?"), Translate("해당 IP주소에 대해 접속을 금지함 "),
                          Translate("연결 끊기"), &ban) != IDYES) {
    return 0;
  }
  GuiTransferStatusAggregator& table = server_->GetTransferTable();
  // Each search starts after the row given, and -1 starts at the top. With rows 1 and 4 selected
  // it yields 1, 4 and then -1, which ends the loop.
  for (int row = transfers.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = transfers.GetNextItem(row, LVNI_SELECTED)) {
    // The item data of a row holds the number by which the table knows its connection.
    table.KickConnection(static_cast<int>(transfers.GetItemData(row)));
    if (ban) AddIPFilterRule(false, WideToUtf8(transfers.GetItemText(row, CStatusView::kAddressColumn)));
  }
  return 0;
}

LRESULT CMainFrame::OnCopyAddress(WORD, WORD, HWND, BOOL&) {
  // While the server is stopped the field can hold the request to start it instead of an address,
  // so the text is not copied then.
  if (!server_->IsRunning()) {
    Box("서버가 작동중인 상태에서만 가능합니다.\n서버를 먼저 켜주세요.", "주소 복사 실패", MB_OK | MB_ICONERROR);
    return 0;
  }
  CopyTextToClipboard(wtl::CWindow(addressEdit_).GetWindowText(1024));
  return 0;
}

LRESULT CMainFrame::OnBrowse(WORD, WORD, HWND, BOOL&) {
  if (!server_->IsRunning()) {
    Box("서버가 작동중인 상태에서만 가능합니다.\n서버를 먼저 켜주세요.", "탐색 실패", MB_OK | MB_ICONERROR);
    return 0;
  }
  // The shell's "open" verb hands the address to the user's default browser.
  wtl::OpenWithShell(m_hWnd, L"open", wtl::CWindow(addressEdit_).GetWindowText(1024), nullptr, L".", SW_SHOWNORMAL);
  return 0;
}

LRESULT CMainFrame::OnRestore(WORD, WORD, HWND, BOOL&) {
  Restore();
  return 0;
}

LRESULT CMainFrame::OnAbout(WORD, WORD, HWND, BOOL&) {
  CAboutDlg about;
  about.DoModal(::GetActiveWindow());
  return 0;
}

// Runs from the message loop before a key is dispatched, so the shortcuts work whichever child has
// the focus. TRUE swallows the key; one that neither handler consumed goes on to the base class.
BOOL CMainFrame::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN) {
    const bool consumed = IsKeyDown(VK_CONTROL) ? OnCtrlKey(*message) : OnPlainKey(*message);
    if (consumed) return TRUE;
  }
  return CFrameWindowImpl::PreTranslateMessage(message);
}

bool CMainFrame::OnPlainKey(const MSG& message) {
  switch (message.wParam) {
    case VK_ESCAPE:
      // Arrives in OnClose, so Escape hides the window in the tray and does not end the program.
      PostMessage(WM_CLOSE);
      return true;
    case VK_DELETE:
      if (SelectedTab() == kShareTab) SendMessage(WM_COMMAND, ID_REMOVE_SHARES);
      if (SelectedTab() == kTransferTab) SendMessage(WM_COMMAND, ID_DISCONNECT);
      // Delete is consumed on the log tab too, where it does nothing.
      return true;
    case VK_INSERT:
      return true;
    case VK_F2:
      // Renaming needs exactly one selected share; otherwise F2 is swallowed without effect.
      if (SelectedTab() == kShareTab && tabView_.GetMountView().GetSelCount() == 1) {
        SendMessage(WM_COMMAND, ID_RENAME_SHARE);
      }
      return true;
    default:
      return false;
  }
}

bool CMainFrame::OnCtrlKey(const MSG& message) {
  switch (message.wParam) {
    case VK_TAB:
      if (IsKeyDown(VK_SHIFT)) {
        tabView_.PreviousTab();
      } else {
        tabView_.NextTab();
      }
      return true;
    case '1':
    case '2':
    case '3':
      // The digit becomes an index from 0: '2' minus '1' gives 1, the second tab.
      tabView_.SelectTab(static_cast<int>(message.wParam - '1'));
      return true;
    case 'A':
      // On the other tabs the key is left to the control that has the focus.
      if (SelectedTab() != kShareTab) return false;
      tabView_.GetMountView().SelectAll();
      return true;
    case 'C': {
      // What gets copied depends on the focus: the selected text of the address field or, in the
      // share list, the web address by way of its command. Anywhere else the key passes through.
      HWND focus = ::GetFocus();
      if (focus == addressEdit_) {
        ::SendMessageW(addressEdit_, WM_COPY, 0, 0);
        return true;
      }
      if (focus == tabView_.GetMountView().m_hWnd) {
        SendMessage(WM_COMMAND, ID_COPY_WEB_ADDRESS);
        return true;
      }
      return false;
    }
    case 'P':
      SendMessage(WM_COMMAND, ID_OPTIONS);
      return true;
    case VK_F5:
      ReloadResources();
      ShowMessageBox(m_hWnd,
                     Translate("모든 스킨과 플러그인을 다시 읽었습니다.\n\n주의: 이 키는 개발 용도로만 사용해야 합니다.\n"
                               "사용자가 서버를 이용하고 있을 때 이 기능을 이용하는 것은 위험할 수 있습니다."),
                     L"Quindle Nimbrel", MB_OK | MB_ICONERROR);
      return true;
    case VK_F6:
      // Unloads the plugins only, whereas Ctrl+F5 calls ReloadResources; the box names that key as
      // the way to load them again.
      PluginManager::GetInstance().UnloadAll();
      ShowMessageBox(m_hWnd,
                     Translate("모든 플러그인을 해제했습니다. 다시 로딩하려면 Ctrl+F5 키를 누르십시오.\n\n주의: 이 키는 개발 "
                               "용도로만 사용해야 합니다.\n사용자가 서버를 이용하고 있을 때 이 기능을 이용하는 것은 위험할 수 "
                               "있습니다."),
                     L"Quindle Nimbrel", MB_OK | MB_ICONERROR);
      return true;
    default:
      return false;
  }
}

}  // namespace Oxlet
