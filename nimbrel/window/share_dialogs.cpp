/*
 * Lets the user set who may do what with one or several shares. CMountSettingDlg lists one row per
 * user, backed by an AccessEntry at the same index, and a double click passes that entry to
 * CAuthorityDlg, which turns the rights into check boxes and hands them back on OK. Changes stay
 * in entries_ until the outer dialog's own OK writes them to the accounts for each share; Cancel
 * there drops them, including rights confirmed in the inner dialog.
 */
#include "window/share_dialogs.h"

#include <utility>

#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/mount_manager.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "window/mount_view.h"

namespace Oxlet {

namespace {

constexpr DWORD kListStyles = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;
// The index is the bit number passed to GetAuthorityName and kept in each check row's item data,
// so the order here must match the names there.
constexpr uint32_t kRightBits[4] = {Authority::List, Authority::Download, Authority::Upload, Authority::Admin};
constexpr int kAdminBit = 3;

// A list view of the dialog as a single-selection report in Unicode.
wtl::CListViewCtrl ReportList(HWND list, DWORD extendedStyles) {
  wtl::CListViewCtrl report(list);
  report.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL);
  report.SetExtendedListViewStyle(extendedStyles, extendedStyles);
  report.SetUnicodeFormat(TRUE);
  return report;
}

}  // namespace

std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring joined;
  for (const std::wstring& name : names) {
    if (!joined.empty()) joined += L", ";
    joined += name;
  }
  return joined;
}

std::wstring AccessEntry::GetText() const {
  // Rights that differ between the shares have no single text.
  if (mixed) return L"?";
  std::vector<std::wstring> names;
  for (int bit = 0; bit < 4; ++bit) {
    if (rights.Has(kRightBits[bit])) names.push_back(AccountManager::GetAuthorityName(bit));
  }
  return JoinNames(names);
}

// ---- CMountSettingDlg -------------------------------------------------------

CMountSettingDlg::CMountSettingDlg(CMountView* view, MountManager* mounts, AccountManager* accounts,
                                   std::vector<std::wstring> shareNames)
    : view_(view), mounts_(mounts), accounts_(accounts), shareNames_(std::move(shareNames)) {}

LRESULT CMountSettingDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow(GetParent());
  name_ = GetDlgItem(IDC_MOUNT_NAME);
  // Several shares cannot take one new name, so the edit only displays them, joined. For a single
  // share, nameAtOpening_ is kept to detect a change on OK.
  if (shareNames_.size() > 1) {
    name_.EnableWindow(FALSE);
  } else if (!shareNames_.empty()) {
    nameAtOpening_ = shareNames_[0];
  }
  name_.SetWindowText(JoinNames(shareNames_).c_str());

  rights_ = ReportList(GetDlgItem(IDC_MOUNT_RIGHTS), kListStyles);
  rights_.InsertColumn(0, Translate("사용자 "), LVCFMT_LEFT, 100);
  rights_.InsertColumn(1, Translate("허용된 행동"), LVCFMT_LEFT, 295);

  std::vector<std::wstring> users;
  if (accounts_ != nullptr) accounts_->GetUserIds(users);
  for (const std::wstring& user : users) {
    AccessEntry entry;
    entry.userId = user;
    for (size_t share = 0; share < shareNames_.size(); ++share) {
      Authority rights;
      if (!accounts_->GetAuthority(WideToUtf8(user), WideToUtf8(shareNames_[share]), rights)) {
        TraceLog(TraceFatal, "%s", TranslateNarrow("데이터 무결성 깨짐 - AccessList를 읽어올 수 없음"));
      }
      // The first share sets the user's rights and each later one is compared with it: Download on
      // one share and Upload on another makes the entry mixed.
      if (share == 0) {
        entry.rights = rights;
      } else if (!(rights == entry.rights)) {
        entry.mixed = true;
      }
    }
    // Rows and entries_ are appended together, which lets the double click use the row number as
    // the index.
    const int row = rights_.InsertItem(rights_.GetItemCount(), user.c_str());
    rights_.SetItemText(row, 1, entry.GetText().c_str());
    entries_.push_back(std::move(entry));
  }

  // One folder among the shares is enough to offer the list and upload rights.
  if (mounts_ != nullptr) {
    for (const std::wstring& share : shareNames_) {
      MountInfo info;
      if (mounts_->GetMountInfo(WideToUtf8(share), info) && info.isDirectory) {
        hasFolder_ = true;
        break;
      }
    }
  }
  return TRUE;
}

LRESULT CMountSettingDlg::OnUserDoubleClick(int, LPNMHDR, BOOL&) {
  const int row = rights_.GetSelectedIndex();
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return 0;
  AccessEntry& entry = entries_[static_cast<size_t>(row)];
  CAuthorityDlg dialog;
  dialog.userIds = {entry.userId};
  dialog.shareNames = shareNames_;
  dialog.hasFolder = hasFolder_;
  dialog.rights = entry.rights;
  if (dialog.DoModal(::GetActiveWindow()) != IDOK) return 0;
  // The dialog's answer now holds for the whole selection of shares, so a mixed entry becomes
  // definite and will be written on OK.
  entry.mixed = false;
  entry.rights = dialog.rights;
  rights_.SetItemText(row, 1, entry.GetText().c_str());
  return 0;
}

LRESULT CMountSettingDlg::OnOK(WORD, WORD, HWND, BOOL&) {
  for (const AccessEntry& entry : entries_) {
    // A mixed entry was not edited, so skipping it leaves each share its own rights.
    if (entry.mixed || accounts_ == nullptr) continue;
    for (const std::wstring& share : shareNames_) {
      if (!accounts_->SetAuthority(WideToUtf8(entry.userId), WideToUtf8(share), entry.rights)) {
        TraceLog(TraceFatal, "%s", TranslateNarrow("데이터 무결성 깨짐 - AccessList에 쓸 수 없음"));
      }
    }
  }
  // Renaming comes after the rights, which are written under the old share names.
  if (shareNames_.size() == 1 && view_ != nullptr) {
    const std::wstring newName = name_.GetWindowText(CMountView::kNameLimit + 1);
    if (newName != nameAtOpening_) view_->RenameByName(nameAtOpening_, newName);
  }
  EndDialog(IDOK);
  return 0;
}

LRESULT CMountSettingDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
  EndDialog(IDCANCEL);
  return 0;
}

// ---- CAuthorityDlg ----------------------------------------------------------

LRESULT CAuthorityDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow(GetParent());
  rightsList = ReportList(GetDlgItem(IDC_AUTHORITY_LIST), kListStyles | LVS_EX_CHECKBOXES);
  RECT client{};
  rightsList.GetClientRect(&client);
  rightsList.InsertColumn(0, Translate("허용된 행동"), LVCFMT_LEFT, client.right - client.left);

  const std::wstring text = JoinNames(userIds) + Translate(" 사용자가 ") + JoinNames(shareNames) +
                            Translate(" 공유 항목에 대해 어떤 행동을 할 수 있는지 결정합니다.");
  SetDlgItemText(IDC_AUTHORITY_TEXT, text.c_str());

  for (int bit = 0; bit < 4; ++bit) {
    // List and upload mean nothing for a single file.
    if (!hasFolder && (kRightBits[bit] == Authority::List || kRightBits[bit] == Authority::Upload)) continue;
    const int row = rightsList.InsertItem(rightsList.GetItemCount(), AccountManager::GetAuthorityName(bit).c_str());
    // Row and bit differ for a single file: rows 0 and 1 are Download and Admin, bits 1 and 3. The
    // bit therefore travels in the item data.
    rightsList.SetItemData(row, static_cast<DWORD_PTR>(bit));
    rightsList.SetCheckState(row, rights.Has(kRightBits[bit]));
  }
  return TRUE;
}

LRESULT CAuthorityDlg::OnOK(WORD, WORD, HWND, BOOL&) {
  // Built from the rows alone; rights left out of the list are not carried over from the earlier
  // value.
  Authority chosen;
  bool admin = false;
  for (int row = 0; row < rightsList.GetItemCount(); ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    const int bit = rightsList.GetItem(&item) && item.lParam >= 0 && item.lParam < 4 ? static_cast<int>(item.lParam) : 0;
    const bool ticked = rightsList.GetCheckState(row) != FALSE;
    if (ticked) {
      chosen.bits |= kRightBits[bit];
    } else {
      chosen.bits &= ~kRightBits[bit];
    }
    if (ticked && bit == kAdminBit) admin = true;
  }
  // Any answer but Yes keeps the dialog open with its ticks, and rights is still untouched.
  if (admin && ShowMessageBox(m_hWnd,
                              Translate("관리 권한을 가진 사용자는 웹에서 파일을 삭제하거나 폴더를 지울 수 있습니다.\n\n"
                                        "정말 관리 권한을 주시겠습니까?"),
                              Translate("Quindle Nimbrel"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return 0;
  }
  rights = chosen;
  EndDialog(IDOK);
  return 0;
}

LRESULT CAuthorityDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
  EndDialog(IDCANCEL);
  return 0;
}

}  // namespace Oxlet
