/*
 * Moves the server settings between the configuration and the controls of one options page.
 * Opening copies the configuration into members and fills the controls; nothing goes back until
 * Apply, which takes the checks and the port through the exchange map and the address choice from
 * the controls and addressRadio_. The connection test asks the main frame's server, so edits not
 * yet applied have no part in it.
 */
#include "window/server_page.h"

#include <commctrl.h>

#include "foundation/localization_table.h"
#include "foundation/maker_site.h"
#include "foundation/message_box.h"
#include "foundation/quindle_config.h"
#include "foundation/socket.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "server/quindle_server.h"
#include "window/main_frame.h"
#include "window/message_dialogs.h"
#include "wtl/module_version.h"

namespace Oxlet {

namespace {

constexpr int kTextCapacity = 128;

// The tip of the port edit: a balloon where the controls have balloons.
void AttachPortTip(HWND page, HWND edit) {
  DWORD style = TTS_ALWAYSTIP;
  // Balloon tips need version 5 of the common controls; older ones keep the plain tip.
  if (wtl::GetModuleMajorVersion(L"comctl32.dll") >= 5) style |= TTS_BALLOON;
  wtl::CToolTipCtrl tip;
  if (tip.Create(page, WS_POPUP | style, WS_EX_TOPMOST | WS_EX_TOOLWINDOW) == nullptr) return;
  tip.Activate(TRUE);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // uId holds the edit's window handle rather than a number, and subclassing lets the tip see the
  // edit's mouse messages without any relaying here.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_CENTERTIP;
  tool.hwnd = page;
  tool.uId = reinterpret_cast<UINT_PTR>(edit);
  tool.lpszText = const_cast<LPWSTR>(
      Translate("접속자가 연결할 포트 번호를 지정합니다. 인터넷 회선 공급자가 80번 포트를 막은 등의 경우에 8080 등으로 "
                "바꿔 주시면 됩니다."));
  tip.AddTool(&tool);
}

}  // namespace

const char* ServerTroubleshootingPage() {
  // Static, so the returned pointer stays valid after the call.
  static const std::string page = std::string(kMakerWebSite) + "main.php/Nimbrel/Document/ServerTroubleshoot/";
  return page.c_str();
}

LRESULT CSettingDlg_Server::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  const QuindleConfig& config = GetConfig();
  running_ = config.wasRunning;
  rootListing_ = config.canRootAccess ? 1 : 0;
  port_ = config.port;
  hiddenFiles_ = config.showHiddenFiles ? 1 : 0;
  writeLog_ = config.writeLog ? 1 : 0;
  currentPort_ = running_ ? std::to_wstring(config.port) : L"";

  lanAddressList_ = GetDlgItem(IDC_LAN_ADDRESS);
  GetLocalIpAddresses(lanAddresses_);
  // The first address stays selected when the preferred one is not among them. The vector index
  // serves as the combo box row, which holds as long as the box keeps insertion order.
  int selected = 0;
  for (size_t at = 0; at < lanAddresses_.size(); ++at) {
    lanAddressList_.AddString(Utf8ToWide(lanAddresses_[at]).c_str());
    if (lanAddresses_[at] == config.preferredLancardAddress) selected = static_cast<int>(at);
  }
  lanAddressList_.SetCurSel(selected);
  hostNameEdit_ = GetDlgItem(IDC_HOST_NAME);
  hostNameEdit_.SetWindowText(Utf8ToWide(config.HostName).c_str());

  // The public address wins if both flags are set; with neither, the network card's is used.
  addressRadio_ = config.getPublicIP ? IDC_PUBLIC_RADIO : config.useHostName ? IDC_HOST_RADIO : IDC_LAN_RADIO;
  ::CheckRadioButton(m_hWnd, IDC_LAN_RADIO, IDC_HOST_RADIO, addressRadio_);
  EnableAddressControls();

  AttachPortTip(m_hWnd, GetDlgItem(IDC_PORT));
  // Runs after the members are filled, since it copies them into the controls.
  DoDataExchange(wtl::DDX_LOAD);
  testButton_ = GetDlgItem(IDC_TEST_BUTTON);
  if (!running_) testButton_.EnableWindow(FALSE);
  return TRUE;
}

void CSettingDlg_Server::EnableAddressControls() {
  lanAddressList_.EnableWindow(addressRadio_ == IDC_LAN_RADIO);
  hostNameEdit_.EnableWindow(addressRadio_ == IDC_HOST_RADIO);
}

LRESULT CSettingDlg_Server::OnAddressRadio(WORD code, WORD id, HWND, BOOL& bHandled) {
  // The range handler matches by id alone, so other notifications of the buttons are passed on.
  if (code != BN_CLICKED) {
    bHandled = FALSE;
    return 0;
  }
  addressRadio_ = id;
  EnableAddressControls();
  return 0;
}

LRESULT CSettingDlg_Server::OnTest(WORD, WORD, HWND, BOOL&) {
  QuindleServer* server = g_mainFrame != nullptr ? g_mainFrame->GetServer() : nullptr;
  if (server != nullptr && server->CheckRunning()) {
    ShowMessageBox(m_hWnd, Translate("정상적으로 접속이 가능합니다."), L"Quindle Nimbrel", MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  ShowUrlMessage(Translate("접속 테스트에 실패했습니다. 아래 링크의 문서를 참조해 보세요."),
                 Translate("퀸들 님브렐 서버 문제 해결하기 "), Translate(ServerTroubleshootingPage()),
                 Translate("Quindle Nimbrel"));
  return 0;
}

void CSettingDlg_Server::OnDataExchangeError(UINT id, BOOL) {
  ShowMessageBox(m_hWnd, FormatWide(64, L"Failed to exchanging data!\n(Control ID: %u)", id), MB_ICONEXCLAMATION);
  ::SetFocus(GetDlgItem(static_cast<int>(id)));
}

void CSettingDlg_Server::Apply() {
  // A refused port leaves port_, and the values after it, as filled.
  DoDataExchange(wtl::DDX_SAVE);
  QuindleConfig& config = GetConfig();
  config.canRootAccess = rootListing_ != 0;
  config.showHiddenFiles = hiddenFiles_ != 0;
  config.writeLog = writeLog_ != 0;
  config.preferredLancardAddress = WideToUtf8(lanAddressList_.GetWindowText(kTextCapacity));
  config.HostName = WideToUtf8(hostNameEdit_.GetWindowText(kTextCapacity));
  // Both flags false stand for the network card's address.
  config.useHostName = addressRadio_ == IDC_HOST_RADIO;
  config.getPublicIP = addressRadio_ == IDC_PUBLIC_RADIO;
  // The exchange accepts only 1 to 65535, which fits 16 bits; a refused entry leaves the port
  // loaded from the configuration.
  config.port = static_cast<uint16_t>(port_);
}

}  // namespace Oxlet
