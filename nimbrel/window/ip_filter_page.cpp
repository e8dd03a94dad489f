/*
 * Edits an ordered list of address rules, with the list control itself as the working copy.
 * Opening copies the rules in force into rows; adding, modifying, deleting and moving change only
 * those rows, and Apply turns them back into rules. The policy lives in a row as its translated
 * word, so writing and reading it must use the same texts. The buttons follow the selection and
 * the row count, and are worked out again after changes to either.
 */
#include "window/ip_filter_page.h"

#include <utility>
#include <vector>

#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "server/ip_filter.h"
#include "window/option_page.h"

namespace Oxlet {

namespace {

enum Column { kPatternColumn = 0, kPolicyColumn = 1 };

const wchar_t* PolicyText(bool allow) { return Translate(allow ? "허용" : "금지"); }

}  // namespace

RuleButtons RuleButtonsFor(int selected, int rows) {
  // With 3 rows, row 0 allows all but up, row 2 all but down, and -1 allows none.
  return RuleButtons{selected >= 0, selected >= 0, selected >= 1, selected >= 0 && selected < rows - 1};
}

LRESULT CSettingDlg_IPFilterRule::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow();
  SetWindowText(Translate("IP 필터"));
  SetDlgItemText(IDC_RULE_ALLOW, Translate("허용"));
  SetDlgItemText(IDC_RULE_DENY, Translate("금지"));
  SetDlgItemText(IDOK, Translate("확인(&O)"));
  SetDlgItemText(IDCANCEL, Translate("취소(&C)"));
  DoDataExchange(wtl::DDX_LOAD);
  return TRUE;
}

LRESULT CSettingDlg_IPFilterRule::OnOK(WORD, WORD, HWND, BOOL&) {
  DoDataExchange(wtl::DDX_SAVE);
  // A refused pattern leaves the dialog open with the typed text for correction. The callers take
  // the members only after IDOK, so a pattern saved here and then cancelled goes nowhere.
  if (!IsValidIpPattern(WideToUtf8(pattern))) {
    ShowMessageBox(m_hWnd, Translate("형식에 맞지 않는 IP 패턴입니다!"), MB_ICONEXCLAMATION);
    return 0;
  }
  EndDialog(IDOK);
  return 0;
}

LRESULT CSettingDlg_IPFilter::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  ruleList_ = GetDlgItem(IDC_RULE_LIST);
  SetUpOptionList(ruleList_, 0, {{"IP 주소", 150}, {"정책", 80}});
  std::vector<IPFilterRule> rules;
  GetIPFilterRules(rules);
  for (const IPFilterRule& rule : rules) {
    // Inserting at the current count appends, which keeps the order of the rules.
    const int row = ruleList_.InsertItem(ruleList_.GetItemCount(), Utf8ToWide(rule.pattern).c_str());
    ruleList_.SetItemText(row, kPolicyColumn, PolicyText(rule.allow));
  }
  UpdateButtons();
  return TRUE;
}

void CSettingDlg_IPFilter::UpdateButtons() {
  const RuleButtons buttons = RuleButtonsFor(SelectedOptionRow(ruleList_), ruleList_.GetItemCount());
  ::EnableWindow(GetDlgItem(IDC_RULE_MODIFY), buttons.modify);
  ::EnableWindow(GetDlgItem(IDC_RULE_DELETE), buttons.remove);
  ::EnableWindow(GetDlgItem(IDC_RULE_UP), buttons.up);
  ::EnableWindow(GetDlgItem(IDC_RULE_DOWN), buttons.down);
}

LRESULT CSettingDlg_IPFilter::OnSelectionChanged(int, LPNMHDR, BOOL&) {
  UpdateButtons();
  return 0;
}

void CSettingDlg_IPFilter::SetRow(int row, const CSettingDlg_IPFilterRule& rule) {
  ruleList_.SetItemText(row, kPatternColumn, rule.pattern.c_str());
  // Only 1 means deny; any other value is shown as allow.
  ruleList_.SetItemText(row, kPolicyColumn, PolicyText(rule.policy != 1));
}

LRESULT CSettingDlg_IPFilter::OnAdd(WORD, WORD, HWND, BOOL&) {
  CSettingDlg_IPFilterRule rule;
  if (rule.DoModal(::GetActiveWindow()) != IDOK) return 0;
  SetRow(ruleList_.InsertItem(ruleList_.GetItemCount(), rule.pattern.c_str()), rule);
  // A new row can change what the selection allows: with row 1 of 2 selected, down was off, and
  // with 3 rows it is on.
  UpdateButtons();
  return 0;
}

int CSettingDlg_IPFilter::SelectedRowOrRefusal(const char* refusal) {
  const int row = SelectedOptionRow(ruleList_);
  if (row < 0) ShowMessageBox(m_hWnd, Translate(refusal), MB_ICONEXCLAMATION);
  return row;
}

LRESULT CSettingDlg_IPFilter::OnModify(WORD, WORD, HWND, BOOL&) {
  const int row = SelectedRowOrRefusal("수정하실 항목을 선택해 주십시오!");
  if (row < 0) return 0;
  CSettingDlg_IPFilterRule rule;
  rule.pattern = ruleList_.GetItemText(row, kPatternColumn);
  // The row keeps no policy number, so it is recovered by comparing the cell with the translated
  // word that PolicyText put there.
  rule.policy = ruleList_.GetItemText(row, kPolicyColumn) == Translate("허용") ? 0 : 1;
  if (rule.DoModal(::GetActiveWindow()) == IDOK) SetRow(row, rule);
  return 0;
}

LRESULT CSettingDlg_IPFilter::OnDelete(WORD, WORD, HWND, BOOL&) {
  const int row = SelectedRowOrRefusal("삭제하실 항목을 선택해 주십시오!");
  if (row < 0) return 0;
  if (ShowMessageBox(m_hWnd, Translate("선택하신 IP 규칙을 삭제하시겠습니까?"), Translate("IP 규칙 삭제 확인"),
                     MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return 0;
  }
  ruleList_.DeleteItem(row);
  // The index now belongs to the rule that followed. Deleting row 1 of 3 selects the former row 2;
  // deleting the last row selects nothing here.
  if (row < ruleList_.GetItemCount()) SelectOptionRow(ruleList_, row);
  UpdateButtons();
  return 0;
}

LRESULT CSettingDlg_IPFilter::OnMove(WORD, WORD id, HWND, BOOL&) {
  const int row = SelectedOptionRow(ruleList_);
  const int other = id == IDC_RULE_UP ? row - 1 : row + 1;
  // Up from row 0 gives -1 and down from the last row gives the count, both out of range. The row
  // needs its own test, because no selection with down gives 0, a valid position.
  if (row < 0 || other < 0 || other >= ruleList_.GetItemCount()) return 0;
  // The two rows swap their texts and the items stay in place.
  for (int column : {kPatternColumn, kPolicyColumn}) {
    const std::wstring moved = ruleList_.GetItemText(row, column);
    ruleList_.SetItemText(row, column, ruleList_.GetItemText(other, column).c_str());
    ruleList_.SetItemText(other, column, moved.c_str());
  }
  // The selection follows the moved rule, so pressing the button again moves the same rule
  // further. The selection change also refreshes the buttons.
  SelectOptionRow(ruleList_, other);
  return 0;
}

void CSettingDlg_IPFilter::Apply() {
  std::vector<IPFilterRule> rules;
  for (int row = 0; row < ruleList_.GetItemCount(); ++row) {
    rules.push_back(IPFilterRule{ruleList_.GetItemText(row, kPolicyColumn) != Translate("금지"),
                                 WideToUtf8(ruleList_.GetItemText(row, kPatternColumn))});
  }
  std::vector<IPFilterRule> current;
  // Read before the new rules are set, because afterwards a comparison could no longer tell
  // whether the list was edited. A refused list equal to the current one brings no box.
  GetIPFilterRules(current);
  // A rule read from "mount.ini" may hold a pattern the rule dialog would
  // refuse: then no list is taken, and edits must not vanish unsaid.
  if (!SetIPFilterRules(rules) && rules != current) {
    ShowMessageBox(m_hWnd, Translate("형식에 맞지 않는 IP 패턴입니다!"), MB_ICONEXCLAMATION);
  }
}

}  // namespace Oxlet

