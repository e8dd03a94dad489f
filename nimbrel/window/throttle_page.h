// The Throttle page of the options: the total upload and download speed
// limits (KB/s of 1000 bytes on the page, bytes per second in the
// settings) and the limits of downloads at once, in all and per address.
#pragma once

#include <windows.h>

#include <string>

#include "window/resource.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CSettingDlg_Throttle : public wtl::CDialogImpl<CSettingDlg_Throttle> {
 public:
  enum { IDD = IDD_SETTING_THROTTLE };

  BEGIN_MSG_MAP(CSettingDlg_Throttle)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDC_UPLOAD_LIMIT_ON, OnLimitSwitch)
    COMMAND_ID_HANDLER(IDC_DOWNLOAD_LIMIT_ON, OnLimitSwitch)
    COMMAND_ID_HANDLER(IDC_CONNECTION_LIMIT_ON, OnLimitSwitch)
    COMMAND_ID_HANDLER(IDC_PER_IP_LIMIT_ON, OnLimitSwitch)
  END_MSG_MAP()

  // Stores the four limits and hands the speed limits to the transfer
  // table at once.
  void Apply();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnLimitSwitch(WORD, WORD, HWND, BOOL&);
  void ShowPair(int check, int edit, int value);
  int ReadPair(int check, int edit) const;
};

// What a limit edit's text gives: its leading decimal number (blanks and a
// sign before it allowed) when above 0, else -1 for no limit.
int ReadLimitText(const std::wstring& text);
// A page value in KB/s as bytes per second: -1 gives -1000 (no limit);
// values beyond the setting's range store its largest multiple of 1000.
int SpeedLimitFromKilobytes(int kilobytes);

}  // namespace Oxlet
