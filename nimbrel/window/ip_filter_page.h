// The IP filter page of the options: the ordered rules (address pattern,
// allow or deny) edited in a list with the rule dialog, moved up and down,
// and put in force by Apply.
#pragma once

#include <windows.h>

#include <string>

#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/data_exchange.h"
#include "wtl/dialog.h"

namespace Oxlet {

// One rule: the pattern and the policy (0 allow, 1 deny). OK admits only a
// valid pattern.
class CSettingDlg_IPFilterRule : public wtl::CDialogImpl<CSettingDlg_IPFilterRule>,
                                 public wtl::CWinDataExchange<CSettingDlg_IPFilterRule> {
 public:
  enum { IDD = IDD_IPFILTER_RULE };

  BEGIN_MSG_MAP(CSettingDlg_IPFilterRule)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCloseCmd)
  END_MSG_MAP()

  BEGIN_DDX_MAP(CSettingDlg_IPFilterRule)
    DDX_TEXT(IDC_RULE_PATTERN, pattern)
    DDX_RADIO(IDC_RULE_ALLOW, policy)
  END_DDX_MAP()

  std::wstring pattern;
  int policy = 0;

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
};

class CSettingDlg_IPFilter : public wtl::CDialogImpl<CSettingDlg_IPFilter> {
 public:
  enum { IDD = IDD_SETTING_IPFILTER };

  BEGIN_MSG_MAP(CSettingDlg_IPFilter)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    NOTIFY_HANDLER(IDC_RULE_LIST, LVN_ITEMCHANGED, OnSelectionChanged)
    COMMAND_ID_HANDLER(IDC_RULE_ADD, OnAdd)
    COMMAND_ID_HANDLER(IDC_RULE_MODIFY, OnModify)
    COMMAND_ID_HANDLER(IDC_RULE_DELETE, OnDelete)
    COMMAND_ID_HANDLER(IDC_RULE_UP, OnMove)
    COMMAND_ID_HANDLER(IDC_RULE_DOWN, OnMove)
  END_MSG_MAP()

  // The listed rules become the rule table, in the list's order.
  void Apply();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSelectionChanged(int, LPNMHDR, BOOL&);
  LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
  LRESULT OnModify(WORD, WORD, HWND, BOOL&);
  LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
  LRESULT OnMove(WORD, WORD id, HWND, BOOL&);
  void UpdateButtons();
  // The selected row; without one the refusal's box and -1.
  int SelectedRowOrRefusal(const char* refusal);
  void SetRow(int row, const CSettingDlg_IPFilterRule& rule);

  wtl::CListViewCtrl ruleList_;
};

// Which rule buttons a selection allows (the selected row's position, -1
// for none, among the rows).
struct RuleButtons {
  bool modify;
  bool remove;
  bool up;
  bool down;
  bool operator==(const RuleButtons&) const = default;
};
RuleButtons RuleButtonsFor(int selected, int rows);

}  // namespace Oxlet
