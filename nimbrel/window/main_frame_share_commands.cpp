// The frame's share commands: add, remove, settings, copy web addresses
// and rename.
#include <shlobj.h>

#include <algorithm>

#include "foundation/clipboard.h"
#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "server/quindle_server.h"
#include "window/main_frame.h"
#include "window/share_dialogs.h"
#include "window/share_seams.h"

namespace Oxlet {

namespace {

constexpr DWORD kOfflineAttribute = 0x1000;
// A share's name this short is a drive root's ("C:\") or close to one.
constexpr size_t kDriveRootNameBytes = 3;

// The folder the next browse starts at: the chosen folder itself, or the
// folder of the chosen file.
std::wstring FolderOfChoice(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return path;
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? path : path.substr(0, slash);
}

}  // namespace

LRESULT CMainFrame::OnAddShare(WORD, WORD, HWND, BOOL&) {
  QuindleConfig& config = GetConfig();
  FolderBrowseRequest request;
  request.owner = m_hWnd;
  request.title = Translate("공유 추가할 파일이나 폴더를 선택하여 주십시오");
  request.flags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES;
  request.startFolder = Utf8ToWide(config.lastAddMountDirectory);
  std::wstring chosen;
  if (!BrowseForFolder(request, chosen) || chosen.empty()) return 0;
  // Unreadable attributes count as every bit set.
  const DWORD attributes = ReadFileAttributes(chosen);
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & kOfflineAttribute)) {
    config.lastAddMountDirectory = WideToUtf8(FolderOfChoice(chosen, attributes));
  }
  AddShare(chosen);
  return 0;
}

void CMainFrame::AddShare(const std::wstring& path) {
  const std::string name = server_->GetMountManager().AddMount(path);
  if (name.empty()) return;
  if (name.size() <= kDriveRootNameBytes) {
    Box("드라이브의 최상위 폴더를 공유하셨습니다.\n임의의 사용자로부터 컴퓨터를 보호하기 위해서는 가급적 최상위 폴더 공유를 "
        "하지 않는 것이 좋습니다.",
        "경고", MB_OK | MB_ICONEXCLAMATION);
  }
  tabView_.GetMountView().AddMountRow(name, path);
}

LRESULT CMainFrame::OnRemoveShares(WORD, WORD, HWND, BOOL&) {
  // The boxes below take the focus from the list, which must keep its
  // selection meanwhile.
  struct Removing {
    int& flag;
    explicit Removing(int& removing) : flag(removing) { flag = 1; }
    ~Removing() { flag = 0; }
  } removing(removing_);
  CMountView& shares = tabView_.GetMountView();
  std::vector<int> rows = shares.GetSelectedRows();
  if (rows.empty()) {
    Box("하나 이상의 아이템을 선택해주세요.", "공유 제거 실패", MB_OK | MB_ICONERROR);
    return 0;
  }
  if (Box("선택된 항목들을 정말 공유 해제 하시겠습니까?", "공유 제거 확인", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  // From the last row up: deleting a row moves none still to come.
  std::sort(rows.begin(), rows.end());
  MountManager& mounts = server_->GetMountManager();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const std::wstring name = shares.GetRowName(*row);
    if (mounts.RemoveMount(WideToUtf8(name))) {
      shares.DeleteRow(*row);
    } else {
      ShowMessageBox(m_hWnd, name + Translate("\n공유 해제 실패"), Translate("공유 해제 실패!"), MB_OK | MB_ICONERROR);
    }
  }
  return 0;
}

LRESULT CMainFrame::OnShareSettings(WORD, WORD, HWND, BOOL&) {
  CMountView& shares = tabView_.GetMountView();
  std::vector<int> rows = shares.GetSelectedRows();
  if (rows.empty()) {
    ShowMessageBox(m_hWnd, Translate("공유 항목을 선택해 주세요!"), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  std::sort(rows.begin(), rows.end());
  std::vector<std::wstring> names;
  for (int row : rows) names.push_back(shares.GetRowName(row));
  CMountSettingDlg dialog(&shares, &server_->GetMountManager(), &server_->GetAccountManager(), std::move(names));
  dialog.DoModal(::GetActiveWindow());
  return 0;
}

LRESULT CMainFrame::OnCopyWebAddress(WORD, WORD, HWND, BOOL&) {
  CMountView& shares = tabView_.GetMountView();
  std::vector<int> rows = shares.GetSelectedRows();
  if (rows.empty()) {
    Box("하나 이상의 아이템을 선택해주세요.", "주소 복사 실패", MB_OK | MB_ICONERROR);
    return 0;
  }
  if (!server_->IsRunning()) {
    Box("서버가 작동중인 상태에서만 가능합니다.\n서버를 먼저 켜주세요.", "주소 복사 실패", MB_OK | MB_ICONERROR);
    return 0;
  }
  // One selected row: its address (the caret may rest on another row).
  std::sort(rows.begin(), rows.end());
  std::wstring addresses;
  for (int row : rows) {
    if (!addresses.empty()) addresses += L"\r\n";
    addresses += server_->GetUrlW(shares.GetRowName(row));
  }
  CopyTextToClipboard(addresses);
  return 0;
}

LRESULT CMainFrame::OnRenameShare(WORD, WORD, HWND, BOOL&) {
  tabView_.GetMountView().BeginRename();
  return 0;
}

}  // namespace Oxlet
