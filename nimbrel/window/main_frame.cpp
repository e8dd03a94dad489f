/*
 * Builds the main window, keeps its address field and status bar in step with the server, and
 * moves the window into and out of the tray. OnCreate sets things up in a fixed order: the
 * language first, then the server, then the bars and the tab view that depend on both, and last
 * the server state and address. After that messages drive the code, among them the notice that the
 * server's address is ready. Closing only hides the window behind a tray icon. OnDestroy withdraws
 * the notices while the server still exists; the destructor then releases it.
 */
#include "window/main_frame.h"

#include <cstring>

#include <vector>

#include "foundation/firewall.h"
#include "foundation/language_files.h"
#include "foundation/localization_table.h"
#include "foundation/log_writer.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "server/address_threads.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"
#include "window/about_dialog.h"
#include "window/autorun.h"
#include "window/init_dialog.h"
#include "window/message_dialogs.h"
#include "window/window_seams.h"
#include "wtl/module_version.h"

namespace Oxlet {

CMainFrame* g_mainFrame = nullptr;

namespace {

constexpr wchar_t kTrayTip[] = L"Quindle Nimbrel";
constexpr wchar_t kSkinDevelopersSuffix[] = L" [SKIN DEVELOPERS MODE]";
// Sizes of the shell's tray record without and with the balloon fields.
constexpr DWORD kTrayRecordPlain = 152;
// The record's cbSize tells the shell which fields to read, so MinimizeToTray picks the size
// together with the flags.
constexpr DWORD kTrayRecordBalloon = 936;
constexpr UINT kBalloonTimeoutMs = 15000;

// One toolbar band of the rebar, as the frame builds it.
struct ToolBand {
  CMainFrame::Band id;
  UINT toolBar;
  // The picture used when comctl32 is older than version 6.
  UINT oldBitmap;
  bool newRow;
  // Set for the transfer and log bands, which wait until OnTabChanged shows them.
  bool hidden;
  bool allButtons;
};

// Buttons with a text, by command.
struct ButtonText {
  UINT command;
  // The built-in text, which is also what Translate is given to find the translation.
  const char* text;
};
// One table serves all the toolbars; SetButtonTexts passes over the commands a given bar lacks.
const ButtonText kButtonTexts[] = {
    {ID_SERVER_ONOFF, "꺼짐"},      {ID_OPTIONS, "환경설정"},     {ID_ADD_SHARE, "공유 추가"},
    {ID_APP_EXIT, "종료"},         {ID_COPY_ADDRESS, "복사"},    {ID_BROWSE, "탐색"},
    {ID_REMOVE_SHARES, "공유 삭제"}, {ID_SHARE_SETTINGS, "항목 속성"}, {ID_DISCONNECT, "연결 끊기"},
    {ID_SPEED_LIMIT, "속도 제한"},   {ID_LOG_FILTER, "필터링"},    {ID_CLEAR_LOG, "로그 지우기"},
};

// The tooltips of the buttons that have one.
const ButtonText kToolTips[] = {
    {ID_SERVER_ONOFF, "서버를 켜거나 끕니다."},
    {ID_OPTIONS, "현재 설정을 변경합니다."},
    {ID_ADD_SHARE, "공유할 항목을 추가합니다."},
    {ID_APP_EXIT, "프로그램을 종료합니다."},
    {ID_REMOVE_SHARES, "선택한 공유 항목을 제거합니다."},
    {ID_SHARE_SETTINGS, "선택한 공유 항목 속성을 변경합니다."},
    {ID_COPY_ADDRESS, "현재 주소를 클립보드로 복사합니다."},
    {ID_BROWSE, "현재 주소를 웹 브라우저로 탐색합니다."},
    {ID_LOGO_ABOUT, "Quindle Nimbrel에 관한 정보를 표시합니다."},
};

// Gives the named buttons of a toolbar their translated texts; each button
// grows by its text.
void SetButtonTexts(HWND toolBar) {
  wtl::CToolBarCtrl buttons(toolBar);
  for (const ButtonText& button : kButtonTexts) {
    if (buttons.CommandToIndex(button.command) < 0) continue;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    // The style is read first so that BTNS_AUTOSIZE is added to it. Writing that flag alone would
    // wipe the button's other styles, such as that of a check button.
    info.dwMask = TBIF_STYLE;
    buttons.GetButtonInfo(button.command, &info);
    info.dwMask = TBIF_TEXT | TBIF_STYLE;
    info.fsStyle = static_cast<BYTE>(info.fsStyle | BTNS_AUTOSIZE);
    // The cast is needed because the same structure also serves for reading a text; SetButtonInfo
    // does not write through the pointer.
    info.pszText = const_cast<LPWSTR>(Translate(button.text));
    buttons.SetButtonInfo(button.command, &info);
  }
  buttons.AutoSize();
}

}  // namespace

// When the path does not fit, GetModuleFileNameW returns the buffer size. A path of 300 characters
// thus gives 261, and the first 260 characters are returned. A failure gives 0 and so an empty
// string.
std::wstring GetProgramPath() {
  wchar_t path[261] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, 261);
  return std::wstring(path, length < 261 ? length : 260);
}

CMainFrame::CMainFrame() {
  // Loaded without LR_SHARED, so the frame owns the icon and the destructor must free it.
  trayIcon_ = static_cast<HICON>(::LoadImageW(wtl::GetResourceInstance(), MAKEINTRESOURCEW(IDI_TRAY), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                              LR_DEFAULTCOLOR));
  // The number of this message is known only at run time. Registering it here has it ready for the
  // message map before the window gets its first message.
  taskbarCreatedMessage_ = ::RegisterWindowMessageW(L"TaskbarCreated");
}

// The server is reset by hand because server_ is declared before the tab view and the status bar.
// Left to the member order, it would be destroyed after both of them.
CMainFrame::~CMainFrame() {
  // Stops a running server, keeps whether it ran and saves "mount.ini".
  server_.reset();
  if (trayIcon_ != nullptr) ::DestroyIcon(trayIcon_);
}

// Returns null before the rebar exists and also for a band that was not added: IdToIndex then
// gives -1, for which GetBandInfo fails.
HWND CMainFrame::GetToolBar(Band band) const {
  wtl::CReBarCtrl rebar(m_hWndToolBar);
  REBARBANDINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = RBBIM_CHILD;
  if (m_hWndToolBar == nullptr || !rebar.GetBandInfo(rebar.IdToIndex(band), &info)) return nullptr;
  return info.hwndChild;
}

// Must run before any bar is built, since their texts go through Translate as they are created.
// False means the dialog ended without OK, and OnCreate then ends the process.
bool CMainFrame::ChooseLanguageAtStart() {
  QuindleConfig& config = GetConfig();
  if (LoadLanguageFile(Utf8ToWide(config.uiLanguageFile))) return true;
  CInitDlg dialog;
  if (dialog.DoModal(::GetActiveWindow()) != IDOK) return false;
  // The file is taken at the next start; this run keeps the built-in texts.
  config.uiLanguageFile = dialog.chosenFile;
  return true;
}

HWND CMainFrame::CreateBandToolBar(UINT toolBarId, UINT oldBitmapId) {
  // CCS_NOPARENTALIGN and CCS_NORESIZE keep the toolbar from placing and sizing itself, which is
  // the rebar's job. TBSTYLE_LIST puts a button's text beside its picture.
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_LIST | TBSTYLE_FLAT |
                           TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
  // The 32-bit pictures need the version 6 controls.
  const UINT bitmap = wtl::GetModuleMajorVersion(L"comctl32.dll") >= 6 ? toolBarId : oldBitmapId;
  HWND toolBar = CreateSimpleToolBarCtrl(m_hWnd, toolBarId, bitmap, kStyle, wtl::kIdToolBar);
  // The texts widen the buttons, so they are set before CreateBands makes a band from the toolbar.
  if (toolBar != nullptr) SetButtonTexts(toolBar);
  return toolBar;
}

void CMainFrame::CreateBands() {
  constexpr DWORD kReBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT |
                                RBS_BANDBORDERS | RBS_AUTOSIZE | CCS_NODIVIDER;
  CreateSimpleReBar(kReBarStyle, wtl::kIdToolBar);
  // The bands are added in the order of the Band enum. The address field is not a toolbar, so it
  // goes in by itself between these two and the four of the second table.
  const ToolBand before[] = {
      {kMainBand, IDR_MAIN_TOOLBAR, IDB_MAIN_TOOLBAR_OLD, false, false, false},
      {kLogoBand, IDR_LOGO_TOOLBAR, IDB_LOGO_TOOLBAR_OLD, false, false, false},
  };
  // The address tools stay on the row the address field opens. The other three start a row each,
  // but only the share band is visible at first.
  const ToolBand after[] = {
      {kAddressToolBand, IDR_ADDRESS_TOOLBAR, IDB_ADDRESS_TOOLBAR_OLD, false, false, true},
      {kShareBand, IDR_SHARE_TOOLBAR, IDB_SHARE_TOOLBAR_OLD, true, false, false},
      {kTransferBand, IDR_TRANSFER_TOOLBAR, IDB_TRANSFER_TOOLBAR_OLD, true, true, false},
      {kLogBand, IDR_LOG_TOOLBAR, IDB_LOG_TOOLBAR_OLD, true, true, false},
  };
  auto addToolBand = [this](const ToolBand& band) {
    HWND toolBar = CreateBandToolBar(band.toolBar, band.oldBitmap);
    if (band.id == kMainBand) mainToolBar_ = toolBar;
    if (band.id == kAddressToolBand) addressToolBar_ = toolBar;
    if (band.id == kShareBand) shareToolBar_ = toolBar;
    // The handles above are kept even when there is no rebar to put the toolbar in.
    if (toolBar == nullptr || m_hWndToolBar == nullptr) return;
    wtl::ReBarBand rebarBand = wtl::ToolBarBand(toolBar, band.id, band.allButtons);
    rebarBand.newRow = band.newRow;
    rebarBand.hidden = band.hidden;
    wtl::AddReBarBand(m_hWndToolBar, rebarBand);
  };
  for (const ToolBand& band : before) addToolBand(band);

  wtl::CEdit edit;
  // The placeholder text is replaced by RefreshAddress towards the end of OnCreate.
  edit.Create(m_hWnd, RECT{0, 0, 200, 18}, L"TEMPORARY TEXT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_READONLY,
              WS_EX_STATICEDGE, wtl::MenuOrId(IDC_ADDRESS_EDIT));
  edit.SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  addressEdit_ = edit;
  if (m_hWndToolBar != nullptr) {
    wtl::ReBarBand address;
    address.child = addressEdit_;
    address.id = kAddressBand;
    address.title = Translate("주소");
    address.newRow = true;
    address.width = 200;
    address.minWidth = 200;
    address.minHeight = 18;
    wtl::AddReBarBand(m_hWndToolBar, address);
  }
  for (const ToolBand& band : after) addToolBand(band);
  if (m_hWndToolBar != nullptr) wtl::LockReBarBands(m_hWndToolBar, true);
}

void CMainFrame::CreateStatusBar() {
  statusBar_.Create(m_hWnd, IDS_IDLE_MESSAGE,
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBARS_SIZEGRIP, wtl::kIdStatusBar);
  // The pane ids are the keys that SetPaneText is given later; the count passed below must match
  // this list.
  const int panes[] = {wtl::kIdDefaultPane, IDS_PANE_SPEED, IDS_PANE_CONNECTIONS, IDS_PANE_STATE};
  statusBar_.SetPanes(panes, 4);
  // Gives the bar's handle to the frame base class, as m_hWndClient does for the tab view.
  m_hWndStatusBar = statusBar_;
}

// Only appends rows, without clearing the view first. It needs both the server and the created tab
// view, so OnCreate calls it after them.
void CMainFrame::FillShareView() {
  MountManager& mounts = server_->GetMountManager();
  std::vector<std::string> names;
  mounts.GetMountNames(names);
  for (const std::string& name : names) tabView_.GetMountView().AddMountRow(name, mounts.ResolvePath(name, ""));
}

LRESULT CMainFrame::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  QuindleConfig& config = GetConfig();
  // 1. A language file that does not load asks for one; Cancel ends the
  //    program at once, nothing saved.
  if (!ChooseLanguageAtStart()) ::ExitProcess(0);
  // 2. The firewall lets other computers in; the answer does not matter.
  AddFirewallApplication("Quindle Nimbrel", WideToUtf8(GetProgramPath()));
  // 3. The server, whose version check may announce a newer revision; the
  //    boxes of fatal lines of other threads are shown on this one.
  SetMessageBoxNotice(m_hWnd, WM_FATAL_BOX_QUEUED);
  // The link is passed twice, as the text to show and as its target.
  SetNewerRevisionNotice([](const std::wstring& text, const std::wstring& link, const std::wstring& caption) {
    ShowUrlMessage(text, link, link, caption);
  });
  server_ = std::make_unique<QuindleServer>(GetTransferStatusAggregator());
  server_->SetAddressNotice(m_hWnd, WM_ADDRESS_READY);
  // 4. No menu bar; About in the window menu.
  HMENU menu = GetMenu();
  // A window destroys only the menu still attached to it. Once detached, this one has to be
  // destroyed by hand, and m_hMenu is cleared so that no stale handle stays behind.
  SetMenu(nullptr);
  if (menu != nullptr) ::DestroyMenu(menu);
  m_hMenu = nullptr;
  if (HMENU systemMenu = GetSystemMenu(FALSE)) {
    ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(systemMenu, MF_STRING, ID_APP_ABOUT, Translate("정보(&A)"));
  }
  // 5. - 7. Rebar, status bar, tab view.
  CreateBands();
  CreateStatusBar();
  // The mount manager is set before Create, so that it is already there while the view's windows
  // are being made.
  tabView_.SetMountManager(&server_->GetMountManager());
  m_hWndClient = tabView_.Create(m_hWnd);
  // 8., 9.
  UIAddToolBar(mainToolBar_);
  UISetCheck(wtl::kIdViewToolBar, 1);
  UISetCheck(wtl::kIdViewStatusBar, 1);
  if (wtl::CAppModule* module = wtl::CAppModule::GetInstance()) {
    if (wtl::CMessageLoop* loop = module->GetMessageLoop()) {
      // Without the filter PreTranslateMessage would see no keys, and without the idle handler
      // OnIdle would not run. OnDestroy takes both out again.
      loop->AddMessageFilter(this);
      loop->AddIdleHandler(this);
    }
  }
  // 10. - 12.
  FillShareView();
  // The timer message is delivered only once messages are being dispatched, so the hiding waits
  // until creation is over. OnTimer then stops the timer and closes the window into the tray.
  if (config.bootOnTray) SetTimer(IDT_TRAY_AT_START, 0);
  if (config.wasRunning) {
    BOOL handled = TRUE;
    // The toggle command starts a server that is not running, so this takes the same path as a
    // click on the button.
    OnServerOnOff(0, ID_SERVER_ONOFF, nullptr, handled);
  }
  // Needed even after the call above, which returns without updating anything when the start
  // fails.
  UpdateServerState(server_->IsRunning());
  RefreshAddress();
  // 13.
  if (config.skinDevelopersMode) {
    // The suffix has 23 characters, so a title of up to 104 keeps it whole within the 127 allowed;
    // a longer one loses the end of the suffix.
    std::wstring title = GetWindowText(224) + kSkinDevelopersSuffix;
    if (title.size() > 127) title.resize(127);
    SetWindowText(title.c_str());
  }
  // 14.
  autorunRegistered_ = IsAutorunOfThisProgram();
  UpdateLayout();
  return 0;
}

BOOL CMainFrame::OnIdle() {
  UIUpdateToolBar();
  // FALSE says that no further idle work is wanted until new messages have come in.
  return FALSE;
}

// Only shows the state it is given and does not ask the server, so callers must pass the current
// one after each start or stop.
void CMainFrame::UpdateServerState(bool running) {
  wtl::CToolBarCtrl main(mainToolBar_);
  const wchar_t* state = Translate(running ? "켜짐" : "꺼짐");
  main.PressButton(ID_SERVER_ONOFF, running);
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  // With TBIF_TEXT alone the pressed state set just before and the autosize style stay as they
  // are.
  info.dwMask = TBIF_TEXT;
  info.pszText = const_cast<LPWSTR>(state);
  main.SetButtonInfo(ID_SERVER_ONOFF, &info);
  wtl::CToolBarCtrl address(addressToolBar_);
  address.EnableButton(ID_COPY_ADDRESS, running);
  address.EnableButton(ID_BROWSE, running);
  statusBar_.SetPaneText(IDS_PANE_STATE, state);
}

void CMainFrame::ShowAddress(const std::wstring& sharePath) {
  if (!server_) return;
  if (server_->IsAddressKnown()) {
    ::SetWindowTextW(addressEdit_, server_->GetUrlW(sharePath).c_str());
  } else if (server_->IsRunning()) {
    // The address thread has not worked the host out yet; its notice
    // brings the address.
    ::SetWindowTextW(addressEdit_, L"");
  } else {
    ::SetWindowTextW(addressEdit_, Translate("서버를 먼저 켜 주십시오"));
  }
}

void CMainFrame::RefreshAddress() { ShowAddress(L""); }

// Adds the icon only; hiding the window and setting hiddenInTray_ is left to OnClose.
void CMainFrame::MinimizeToTray() {
  // The record is a member used again each time, so the balloon fields of an earlier call are
  // cleared.
  std::memset(&trayRecord_, 0, sizeof(trayRecord_));
  const QuindleConfig& config = GetConfig();
  // The balloon appears at most once in a run, and needs shell32 version 5 or later. It is left
  // out when autorun and bootOnTray are both on; with bootOnTray alone it still shows.
  if (balloonPending_ && wtl::GetModuleMajorVersion(L"shell32.dll") >= 5 && !(autorunRegistered_ && config.bootOnTray)) {
    trayRecord_.cbSize = kTrayRecordBalloon;
    trayRecord_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    trayRecord_.dwInfoFlags = NIIF_INFO;
    lstrcpynW(trayRecord_.szInfoTitle, Translate("Nimbrel 실행 중 "), 64);
    lstrcpynW(trayRecord_.szInfo, Translate("Nimbrel가 최소화 된 상태에서 실행 중입니다!"), 256);
    trayRecord_.uTimeout = kBalloonTimeoutMs;
    balloonPending_ = false;
  } else {
    trayRecord_.cbSize = kTrayRecordPlain;
    trayRecord_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  }
  trayRecord_.hWnd = m_hWnd;
  // The shell knows the icon by window and id together; RemoveTrayIcon has to use the same pair.
  trayRecord_.uID = 0;
  trayRecord_.uCallbackMessage = WM_TRAY_NOTIFY;
  trayRecord_.hIcon = trayIcon_;
  // The 64 includes the terminating null, so at most 63 characters are copied, which fits the
  // shorter tip field of the plain record.
  lstrcpynW(trayRecord_.szTip, kTrayTip, 64);
  NotifyTray(NIM_ADD, trayRecord_);
}

void CMainFrame::RemoveTrayIcon() {
  NOTIFYICONDATAW record{};
  record.cbSize = kTrayRecordPlain;
  record.hWnd = m_hWnd;
  record.uID = 0;
  NotifyTray(NIM_DELETE, record);
}

void CMainFrame::Restore() {
  ShowWindow(SW_SHOW);
  RemoveTrayIcon();
  hiddenInTray_ = false;
}

LRESULT CMainFrame::OnActivate(UINT, WPARAM, LPARAM, BOOL&) {
  if (tabView_.m_hWnd != nullptr) tabView_.Invalidate();
  return 0;
}

LRESULT CMainFrame::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  // The window is hidden, not destroyed, and the server keeps running. The Escape key and the
  // start timer end up here as well.
  ShowWindow(SW_HIDE);
  MinimizeToTray();
  hiddenInTray_ = true;
  return 0;
}

// A zero wParam means that the session goes on after all, so nothing is saved then.
LRESULT CMainFrame::OnEndSession(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The session ends without the destructors: keep what changed.
  if (wParam) GetConfig().Save();
  return 0;
}

// Windows sends this message before WM_CREATE too, so the handler must not rely on the server or
// on child windows.
LRESULT CMainFrame::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  info->ptMinTrackSize.x = 400;
  info->ptMinTrackSize.y = 300;
  return 0;
}

LRESULT CMainFrame::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (wParam != IDT_TRAY_AT_START) {
    bHandled = FALSE;
    return 0;
  }
  KillTimer(IDT_TRAY_AT_START);
  SendMessage(WM_CLOSE);
  return 0;
}

LRESULT CMainFrame::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  const UINT command = LOWORD(wParam);
  // Windows uses the low four bits of a system command itself, so the sixteen values from
  // ID_APP_ABOUT up all count as About. Others, such as moving or sizing, are passed on.
  if (command < ID_APP_ABOUT || command > ID_APP_ABOUT + 15) {
    bHandled = FALSE;
    return 0;
  }
  CAboutDlg about;
  about.DoModal(::GetActiveWindow());
  return 0;
}

LRESULT CMainFrame::OnTrayNotify(UINT, WPARAM, LPARAM lParam, BOOL&) {
  switch (lParam) {
    case WM_LBUTTONUP:
      // A double click sends button up, double click, button up. The first release finds the
      // window hidden and leaves the icon; the second comes after the flag was cleared and removes
      // it.
      if (!hiddenInTray_) RemoveTrayIcon();
      break;
    case WM_LBUTTONDBLCLK:
      ShowWindow(SW_RESTORE);
      hiddenInTray_ = false;
      break;
    case WM_RBUTTONDOWN: {
      HMENU menu = ::LoadMenuW(wtl::GetResourceInstance(), MAKEINTRESOURCEW(IDR_TRAY_MENU));
      if (menu == nullptr) break;
      POINT cursor{};
      ::GetCursorPos(&cursor);
      // Without the foreground window a tray menu would stay open when the user clicks elsewhere.
      SetForegroundWindow();
      ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
      ::DestroyMenu(menu);
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT CMainFrame::OnTabChanged(UINT, WPARAM wParam, LPARAM, BOOL&) {
  if (m_hWndToolBar == nullptr) return 0;
  for (Band band : {kShareBand, kTransferBand, kLogBand}) wtl::ShowReBarBand(m_hWndToolBar, band, false);
  // Relies on the share, transfer and log bands having consecutive ids in tab order: wParam 1
  // gives kTransferBand. It must lie between 0 and 2.
  wtl::ShowReBarBand(m_hWndToolBar, static_cast<UINT>(kShareBand + wParam), true);
  return 0;
}

LRESULT CMainFrame::OnTaskbarCreated(UINT, WPARAM, LPARAM, BOOL&) {
  MinimizeToTray();
  return 0;
}

LRESULT CMainFrame::OnTransferTotals(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  const int connections = static_cast<int>(wParam);
  // Whole kilobytes, rounded down: 2560 bytes show as 2, and anything below 1024 as 0.
  const int kilobytes = static_cast<int>(lParam) / 1024;
  statusBar_.SetPaneText(IDS_PANE_CONNECTIONS, FormatWide(64, Translate("%d 연결"), connections).c_str());
  statusBar_.SetPaneText(IDS_PANE_SPEED, FormatWide(64, Translate("%d KB/s"), kilobytes).c_str());
  return 0;
}

LRESULT CMainFrame::OnAddressReady(UINT, WPARAM, LPARAM, BOOL&) {
  RefreshAddress();
  return 0;
}

LRESULT CMainFrame::OnFatalBoxQueued(UINT, WPARAM, LPARAM, BOOL&) {
  ShowQueuedMessageBoxes();
  return 0;
}

LRESULT CMainFrame::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // The server outlives the window, so neither notice may go on naming a handle that is about to
  // become invalid.
  SetMessageBoxNotice(nullptr, 0);
  if (wtl::CAppModule* module = wtl::CAppModule::GetInstance()) {
    if (wtl::CMessageLoop* loop = module->GetMessageLoop()) {
      loop->RemoveMessageFilter(this);
      loop->RemoveIdleHandler(this);
    }
  }
  if (server_) server_->SetAddressNotice(nullptr, 0);
  // Lets the chained message maps handle WM_DESTROY as well.
  bHandled = FALSE;
  return 0;
}

// The selection is posted, not sent, so that it comes after the mouse click that brought the
// focus; that click would otherwise set the caret and undo it. The range 0 to -1 is the whole
// text.
LRESULT CMainFrame::OnAddressFocus(WORD, WORD, HWND, BOOL&) {
  ::PostMessageW(addressEdit_, EM_SETSEL, 0, -1);
  return 0;
}

LRESULT CMainFrame::OnToolTipText(int, LPNMHDR header, BOOL& bHandled) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  for (const ButtonText& tip : kToolTips) {
    if (header->idFrom != tip.command) continue;
    // Only the pointer is handed over, so the translated text has to stay valid after this handler
    // returns.
    info->lpszText = const_cast<LPWSTR>(Translate(tip.text));
    info->hinst = nullptr;
    return 0;
  }
  bHandled = FALSE;
  return 0;
}

}  // namespace Oxlet
