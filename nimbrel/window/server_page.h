// The Server page of the options: the port, the listing and log options,
// the reachability test of the running server and how the shown address
// is found (a network card's address, a name of the user's, or the address
// the check server sees).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/data_exchange.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CSettingDlg_Server : public wtl::CDialogImpl<CSettingDlg_Server>,
                           public wtl::CWinDataExchange<CSettingDlg_Server> {
 public:
  enum { IDD = IDD_SETTING_SERVER };

  BEGIN_MSG_MAP(CSettingDlg_Server)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_RANGE_HANDLER(IDC_LAN_RADIO, IDC_HOST_RADIO, OnAddressRadio)
    COMMAND_ID_HANDLER(IDC_TEST_BUTTON, OnTest)
  END_MSG_MAP()

  // A port outside 1-65535 (70000 would wrap) is refused like a missing
  // number.
  BEGIN_DDX_MAP(CSettingDlg_Server)
    DDX_CHECK(IDC_ROOT_LISTING, rootListing_)
    DDX_UINT_RANGE(IDC_PORT, port_, 1u, 65535u)
    DDX_CHECK(IDC_HIDDEN_FILES, hiddenFiles_)
    DDX_CHECK(IDC_WRITE_LOG, writeLog_)
    DDX_TEXT(IDC_CURRENT_PORT, currentPort_)
  END_DDX_MAP()

  // The box for a control whose value could not be exchanged.
  void OnDataExchangeError(UINT id, BOOL save);
  void Apply();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnAddressRadio(WORD code, WORD id, HWND, BOOL& bHandled);
  LRESULT OnTest(WORD, WORD, HWND, BOOL&);
  void EnableAddressControls();

  bool running_ = false;
  int rootListing_ = 0;
  UINT port_ = 0;
  int hiddenFiles_ = 0;
  int writeLog_ = 0;
  std::wstring currentPort_;
  wtl::CButton testButton_;
  WORD addressRadio_ = IDC_LAN_RADIO;
  wtl::CComboBox lanAddressList_;
  wtl::CEdit hostNameEdit_;
  std::vector<std::string> lanAddresses_;
};

// The address of the maker's page on troubles with reaching the server.
const char* ServerTroubleshootingPage();

}  // namespace Oxlet
