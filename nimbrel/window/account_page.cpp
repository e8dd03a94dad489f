/*
 * Edits the server's accounts in a list whose changes reach the AccountManager only in Apply. Each
 * list row carries a key as its item data, and rows_ holds under that key the password typed for
 * it, if any. OnAdd and OnModify fill these through the modal CSettingDlg_ModifyAccount, which
 * checks the input, and OnDelete drops them. Typed passwords stay in memory until the page is
 * destroyed, so they are wiped whenever they are replaced or dropped.
 */
#include "window/account_page.h"

#include <cwctype>
#include <vector>

#include "foundation/account_manager.h"
#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "server/quindle_server.h"
#include "window/main_frame.h"
#include "window/option_page.h"

namespace Oxlet {

namespace {

enum Column { kIdColumn = 0, kPasswordColumn = 1 };
constexpr wchar_t kPasswordMask[] = L"********";

// clear() alone would leave the characters in the buffer, and SecureZeroMemory is a write the
// compiler may not drop.
void Wipe(std::wstring& text) {
  if (!text.empty()) ::SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  text.clear();
}

void Wipe(std::string& text) {
  if (!text.empty()) ::SecureZeroMemory(text.data(), text.size());
  text.clear();
}

// Null while there is no main frame or no server; callers must check.
AccountManager* Accounts() {
  QuindleServer* server = g_mainFrame != nullptr ? g_mainFrame->GetServer() : nullptr;
  return server != nullptr ? &server->GetAccountManager() : nullptr;
}

// Ordinal comparison that ignores case, so "Admin" and "admin" count as the same account.
bool SameId(const std::wstring& first, const std::wstring& second) {
  return ::CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// The mask has a fixed length and so does not reveal how long the password is.
const wchar_t* AccountPasswordCell(bool known, bool hasPassword) {
  if (!known) return L"?";
  return hasPassword ? kPasswordMask : L"";
}

// Empty text passes; OnOK tests for that beforehand.
bool IsAccountText(const std::wstring& text) {
  for (wchar_t c : text) {
    if (!std::iswdigit(c) && !std::iswupper(c) && !std::iswlower(c)) return false;
  }
  return true;
}

CSettingDlg_ModifyAccount::~CSettingDlg_ModifyAccount() { Wipe(password); }

LRESULT CSettingDlg_ModifyAccount::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow();
  SetWindowText(Translate("계정"));
  SetDlgItemText(IDOK, Translate("확인(&O)"));
  SetDlgItemText(IDCANCEL, Translate("취소(&C)"));
  // Copies the members into the controls, so OnModify must set id and idReadOnly before DoModal.
  DoDataExchange(wtl::DDX_LOAD);
  if (idReadOnly) wtl::CEdit(GetDlgItem(IDC_ACCOUNT_ID)).SetReadOnly(TRUE);
  return TRUE;
}

LRESULT CSettingDlg_ModifyAccount::OnOK(WORD, WORD, HWND, BOOL&) {
  // Each return without EndDialog keeps the dialog open, so the user can correct the input.
  if (!DoDataExchange(wtl::DDX_SAVE)) return 0;
  if (id.empty() || password.empty()) {
    ShowMessageBox(m_hWnd, Translate("계정 설정에 필요한 항목을 적어주십시오!"), MB_ICONEXCLAMATION);
    return 0;
  }
  if (!IsAccountText(id) || !IsAccountText(password)) {
    ShowMessageBox(m_hWnd, Translate("영어 또는 숫자만 가능합니다!"), MB_ICONEXCLAMATION);
    return 0;
  }
  EndDialog(IDOK);
  return 0;
}

CSettingDlg_Account::~CSettingDlg_Account() { WipeRows(); }

void CSettingDlg_Account::WipeRows() {
  for (auto& [key, row] : rows_) Wipe(row.password);
  rows_.clear();
}

// The list sorts itself, so the new row may land anywhere: the cell is set at the returned index,
// and the password is tied to the key, which moves with its row, not to the index.
void CSettingDlg_Account::InsertRow(const std::wstring& id, const wchar_t* cell, Row row) {
  const LPARAM key = nextKey_++;
  const int at = accountList_.InsertItemWithData(accountList_.GetItemCount(), id.c_str(), key);
  accountList_.SetItemText(at, kPasswordColumn, cell);
  rows_.emplace(key, std::move(row));
}

LRESULT CSettingDlg_Account::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  accountList_ = GetDlgItem(IDC_ACCOUNT_LIST);
  SetUpOptionList(accountList_, LVS_SORTASCENDING, {{"ID", 100}, {"PASSWORD", 150}});
  if (AccountManager* accounts = Accounts()) {
    std::vector<std::wstring> ids;
    accounts->GetUserIds(ids);
    for (const std::wstring& id : ids) {
      const std::string user = WideToUtf8(id);
      // A stored account starts with an empty Row: its password is shown as a mask and not held
      // here.
      InsertRow(id, AccountPasswordCell(accounts->HasUser(user), accounts->HasPassword(user)), Row{});
    }
  }
  return TRUE;
}

LRESULT CSettingDlg_Account::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  WipeRows();
  // Lets the message go on to its further handling.
  bHandled = FALSE;
  return 0;
}

LRESULT CSettingDlg_Account::OnSelectionChanged(int, LPNMHDR, BOOL&) {
  const int row = SelectedOptionRow(accountList_);
  const bool changeable =
      row >= 0 && accountList_.GetItemText(row, kIdColumn) != Utf8ToWide(GetAnonymousUserId());
  ::EnableWindow(GetDlgItem(IDC_ACCOUNT_MODIFY), changeable);
  ::EnableWindow(GetDlgItem(IDC_ACCOUNT_DELETE), changeable);
  return 0;
}

// Returns the selected row, or -1 after telling the user why it cannot be changed. It repeats the
// test that greys the buttons, so the handlers do not depend on the button state.
int CSettingDlg_Account::ChangeableRow(const char* noneText, const char* anonymousText) {
  const int row = SelectedOptionRow(accountList_);
  const char* refusal = nullptr;
  if (row < 0) {
    refusal = noneText;
  } else if (accountList_.GetItemText(row, kIdColumn) == Utf8ToWide(GetAnonymousUserId())) {
    refusal = anonymousText;
  }
  if (refusal == nullptr) return row;
  ShowMessageBox(m_hWnd, Translate(refusal), MB_ICONEXCLAMATION);
  return -1;
}

LRESULT CSettingDlg_Account::OnAdd(WORD, WORD, HWND, BOOL&) {
  CSettingDlg_ModifyAccount account;
  if (account.DoModal(::GetActiveWindow()) != IDOK) return 0;
  // Compares with the rows on screen, so accounts added but not yet applied count as duplicates
  // too.
  for (int row = 0; row < accountList_.GetItemCount(); ++row) {
    if (SameId(accountList_.GetItemText(row, kIdColumn), account.id)) {
      ShowMessageBox(m_hWnd, Translate("같은 이름의 계정이 이미 존재합니다!"), MB_ICONEXCLAMATION);
      return 0;
    }
  }
  InsertRow(account.id, kPasswordMask, Row{true, account.password});
  return 0;
}

LRESULT CSettingDlg_Account::OnModify(WORD, WORD, HWND, BOOL&) {
  const int row = ChangeableRow("수정하실 항목을 선택해 주십시오!", "수정이 불가능한 항목입니다!");
  if (row < 0) return 0;
  CSettingDlg_ModifyAccount account;
  account.idReadOnly = true;
  account.id = accountList_.GetItemText(row, kIdColumn);
  // A stored password cannot be read back: a new one must be typed.
  if (account.DoModal(::GetActiveWindow()) != IDOK) return 0;
  Row& kept = rows_[static_cast<LPARAM>(accountList_.GetItemData(row))];
  // Wiped before the assignment, which could otherwise release or partly overwrite the buffer with
  // the old password still in it.
  Wipe(kept.password);
  kept = Row{true, account.password};
  accountList_.SetItemText(row, kPasswordColumn, kPasswordMask);
  return 0;
}

LRESULT CSettingDlg_Account::OnDelete(WORD, WORD, HWND, BOOL&) {
  const int row = ChangeableRow("삭제하실 항목을 선택해 주십시오!", "삭제가 불가능한 항목입니다!");
  if (row < 0) return 0;
  if (ShowMessageBox(m_hWnd, Translate("선택하신 계정을 삭제하시겠습니까?"), Translate("계정 삭제 확인"),
                     MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return 0;
  }
  // The key must be read before DeleteItem, after which this index belongs to the next row.
  auto kept = rows_.find(static_cast<LPARAM>(accountList_.GetItemData(row)));
  if (kept != rows_.end()) {
    Wipe(kept->second.password);
    rows_.erase(kept);
  }
  accountList_.DeleteItem(row);
  // Deleting row 2 of 5 selects the former row 3, now at index 2; after deleting the last row
  // nothing is selected.
  if (row < accountList_.GetItemCount()) SelectOptionRow(accountList_, row);
  return 0;
}

void CSettingDlg_Account::Apply() {
  AccountManager* accounts = Accounts();
  const int count = accountList_.GetItemCount();
  // An empty list is not passed on, so the stored accounts stay as they are.
  if (accounts == nullptr || count == 0) return;
  std::vector<std::wstring> ids;
  for (int row = 0; row < count; ++row) ids.push_back(accountList_.GetItemText(row, kIdColumn));
  // The ids go first, so a new account has been announced before SetPassword names it.
  accounts->SyncUsers(ids);
  for (int row = 0; row < count; ++row) {
    auto kept = rows_.find(static_cast<LPARAM>(accountList_.GetItemData(row)));
    // Rows without a typed password are skipped, which keeps their stored one.
    if (kept == rows_.end() || !kept->second.typed) continue;
    std::string password = WideToUtf8(kept->second.password);
    // ids was filled in row order and the list has not changed since, so the same index fits both.
    accounts->SetPassword(WideToUtf8(ids[static_cast<size_t>(row)]), password);
    Wipe(password);
  }
}

}  // namespace Oxlet
