// The two dialogs of the share settings command: CMountSettingDlg (227)
// renames a single share and shows, for every user account, what that user
// may do with the chosen shares; CAuthorityDlg (239), opened by a double
// click on a user, edits one user's rights with check boxes and asks before
// the admin right is given. Both are modal objects on their opener's stack;
// their texts stand in the resources as they are shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/account_manager.h"
#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CMountView;
class MountManager;

// "a, b" of the texts.
std::wstring JoinNames(const std::vector<std::wstring>& names);

// One user's line of the settings dialog.
struct AccessEntry {
  std::wstring userId;
  // The user's rights differ among the chosen shares.
  bool mixed = false;
  // For a mixed user the rights on the first chosen share.
  Authority rights;

  // "?" when mixed, else the names of the rights in bit order joined by
  // ", " ("" without any).
  std::wstring GetText() const;
};

class CMountSettingDlg : public wtl::CDialogImpl<CMountSettingDlg> {
 public:
  enum { IDD = IDD_MOUNT_SETTING };

  CMountSettingDlg(CMountView* view, MountManager* mounts, AccountManager* accounts,
                   std::vector<std::wstring> shareNames);

  BEGIN_MSG_MAP(CMountSettingDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    NOTIFY_HANDLER(IDC_MOUNT_RIGHTS, NM_DBLCLK, OnUserDoubleClick)
  END_MSG_MAP()

  const std::vector<AccessEntry>& GetEntries() const { return entries_; }
  bool HasFolder() const { return hasFolder_; }

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
  LRESULT OnUserDoubleClick(int, LPNMHDR, BOOL&);

  CMountView* view_;
  MountManager* mounts_;
  AccountManager* accounts_;
  std::vector<std::wstring> shareNames_;
  wtl::CListViewCtrl rights_;
  wtl::CEdit name_;
  std::wstring nameAtOpening_;
  std::vector<AccessEntry> entries_;
  bool hasFolder_ = false;
};

class CAuthorityDlg : public wtl::CDialogImpl<CAuthorityDlg> {
 public:
  enum { IDD = IDD_AUTHORITY };

  BEGIN_MSG_MAP(CAuthorityDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  END_MSG_MAP()

  wtl::CListViewCtrl rightsList;
  std::vector<std::wstring> userIds;
  std::vector<std::wstring> shareNames;
  // Without a folder among the shares, only download and admin are shown.
  bool hasFolder = false;
  // In, and out when the dialog ends with OK.
  Authority rights;

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
};

}  // namespace Oxlet
