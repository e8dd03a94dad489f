// The Account page of the options: the server's accounts, added, given a
// new password or deleted in the page's own list and made the account
// table by Apply. Passwords are stored only as salted hashes: the list
// shows whether an account has one, never a password, and a password
// typed here stays in the page (wiped at its end) until Apply sets it.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/data_exchange.h"
#include "wtl/dialog.h"

namespace Oxlet {

// An account's id and password, both letters and digits only; the id is
// read-only when the account exists.
class CSettingDlg_ModifyAccount : public wtl::CDialogImpl<CSettingDlg_ModifyAccount>,
                                  public wtl::CWinDataExchange<CSettingDlg_ModifyAccount> {
 public:
  enum { IDD = IDD_MODIFY_ACCOUNT };
  ~CSettingDlg_ModifyAccount() override;

  BEGIN_MSG_MAP(CSettingDlg_ModifyAccount)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCloseCmd)
  END_MSG_MAP()

  BEGIN_DDX_MAP(CSettingDlg_ModifyAccount)
    DDX_TEXT(IDC_ACCOUNT_ID, id)
    DDX_TEXT(IDC_ACCOUNT_PASSWORD, password)
  END_DDX_MAP()

  bool idReadOnly = false;
  std::wstring id;
  std::wstring password;

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
};

class CSettingDlg_Account : public wtl::CDialogImpl<CSettingDlg_Account> {
 public:
  enum { IDD = IDD_SETTING_ACCOUNT };
  ~CSettingDlg_Account() override;

  BEGIN_MSG_MAP(CSettingDlg_Account)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    NOTIFY_HANDLER(IDC_ACCOUNT_LIST, LVN_ITEMCHANGED, OnSelectionChanged)
    COMMAND_ID_HANDLER(IDC_ACCOUNT_ADD, OnAdd)
    COMMAND_ID_HANDLER(IDC_ACCOUNT_MODIFY, OnModify)
    COMMAND_ID_HANDLER(IDC_ACCOUNT_DELETE, OnDelete)
  END_MSG_MAP()

  // The listed ids become the account table; typed passwords are set.
  void Apply();

 private:
  // What the page keeps with a row (its item data is the key).
  struct Row {
    bool typed = false;  // a password was typed for the row
    std::wstring password;
  };

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnSelectionChanged(int, LPNMHDR, BOOL&);
  LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
  LRESULT OnModify(WORD, WORD, HWND, BOOL&);
  LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
  // The selected row when it may be changed; otherwise the box of the
  // action (its two texts) and -1.
  int ChangeableRow(const char* noneText, const char* anonymousText);
  void InsertRow(const std::wstring& id, const wchar_t* cell, Row row);
  void WipeRows();

  wtl::CListViewCtrl accountList_;
  std::map<LPARAM, Row> rows_;
  LPARAM nextKey_ = 1;
};

// The password column of an account: empty without a password, a mask
// with one, "?" when the account manager does not know the id.
const wchar_t* AccountPasswordCell(bool known, bool hasPassword);
// Letters with case and digits only (the wide-character classification of
// the runtime); false for the first other character.
bool IsAccountText(const std::wstring& text);

}  // namespace Oxlet
