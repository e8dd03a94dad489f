/*
 * Moves four limits between the settings and the page's pairs of check box and edit. Opening the
 * page fills each pair through ShowPair, ticking or unticking enables the edits, and Apply reads
 * the pairs back through ReadPair. Inside the page -1 stands for no limit; speeds are divided by
 * 1000 on the way in and multiplied on the way out.
 */
#include "window/throttle_page.h"

#include <climits>
#include <cwchar>

#include "foundation/quindle_config.h"
#include "server/transfer_table.h"
#include "wtl/controls.h"

namespace Oxlet {

namespace {

constexpr int kBytesPerKilobyte = 1000;
// 2147483, the largest count whose product with 1000 still fits an int.
constexpr int kLargestKilobytes = INT_MAX / kBytesPerKilobyte;
constexpr int kTextCapacity = 64;

struct LimitPair {
  int check;
  int edit;
};
constexpr LimitPair kPairs[] = {{IDC_UPLOAD_LIMIT_ON, IDC_UPLOAD_LIMIT},
                                {IDC_DOWNLOAD_LIMIT_ON, IDC_DOWNLOAD_LIMIT},
                                {IDC_CONNECTION_LIMIT_ON, IDC_CONNECTION_LIMIT},
                                {IDC_PER_IP_LIMIT_ON, IDC_PER_IP_LIMIT}};

}  // namespace

int ReadLimitText(const std::wstring& text) {
  // Gives 0 when no digits lead the text, and the nearest limit of long when the number is too
  // large. The comparison with INT_MAX matters where long is wider than int.
  const long value = std::wcstol(text.c_str(), nullptr, 10);
  return value > 0 ? static_cast<int>(value > INT_MAX ? INT_MAX : value) : -1;
}

int SpeedLimitFromKilobytes(int kilobytes) {
  // Cuts before multiplying, so the product cannot overflow: 2147484 becomes 2147483 and gives
  // 2147483000.
  return (kilobytes > kLargestKilobytes ? kLargestKilobytes : kilobytes) * kBytesPerKilobyte;
}

void CSettingDlg_Throttle::ShowPair(int check, int edit, int value) {
  // Values below 1 count as no limit and leave the edit's text alone, so it stays empty on a fresh
  // page.
  const bool on = value >= 1;
  ::CheckDlgButton(m_hWnd, check, on ? BST_CHECKED : BST_UNCHECKED);
  if (on) SetDlgItemText(edit, std::to_wstring(value).c_str());
  ::EnableWindow(GetDlgItem(edit), on);
}

int CSettingDlg_Throttle::ReadPair(int check, int edit) const {
  // An unticked box means no limit whatever its disabled edit still holds.
  if (::IsDlgButtonChecked(m_hWnd, check) != BST_CHECKED) return -1;
  return ReadLimitText(wtl::CWindow(GetDlgItem(edit)).GetWindowText(kTextCapacity));
}

LRESULT CSettingDlg_Throttle::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  const QuindleConfig& config = GetConfig();
  // Whole division drops the rest: 2500 shows as 2, while 500 gives 0 and shows as off. The
  // connection limits below are plain counts and are not divided.
  ShowPair(IDC_UPLOAD_LIMIT_ON, IDC_UPLOAD_LIMIT, config.totalUploadSpeedLimit / kBytesPerKilobyte);
  ShowPair(IDC_DOWNLOAD_LIMIT_ON, IDC_DOWNLOAD_LIMIT, config.totalDownloadSpeedLimit / kBytesPerKilobyte);
  ShowPair(IDC_CONNECTION_LIMIT_ON, IDC_CONNECTION_LIMIT, config.downloadConnectionLimit);
  ShowPair(IDC_PER_IP_LIMIT_ON, IDC_PER_IP_LIMIT, config.perIPdownloadConnectionLimit);
  return TRUE;
}

LRESULT CSettingDlg_Throttle::OnLimitSwitch(WORD, WORD, HWND, BOOL&) {
  // Sets all four edits from their boxes, so it need not know which box was clicked. The text
  // stays in a disabled edit and counts again once the box is ticked.
  for (const LimitPair& pair : kPairs) {
    ::EnableWindow(GetDlgItem(pair.edit), ::IsDlgButtonChecked(m_hWnd, pair.check) == BST_CHECKED);
  }
  return 0;
}

void CSettingDlg_Throttle::Apply() {
  QuindleConfig& config = GetConfig();
  config.totalUploadSpeedLimit = SpeedLimitFromKilobytes(ReadPair(IDC_UPLOAD_LIMIT_ON, IDC_UPLOAD_LIMIT));
  config.totalDownloadSpeedLimit = SpeedLimitFromKilobytes(ReadPair(IDC_DOWNLOAD_LIMIT_ON, IDC_DOWNLOAD_LIMIT));
  // The flag comes from the tick and the number from the text, so both must be stored for each
  // connection limit.
  config.useDownloadConnectionLimit = ::IsDlgButtonChecked(m_hWnd, IDC_CONNECTION_LIMIT_ON) == BST_CHECKED;
  config.downloadConnectionLimit = ReadPair(IDC_CONNECTION_LIMIT_ON, IDC_CONNECTION_LIMIT);
  config.usePerIPDownloadConnectionLimit = ::IsDlgButtonChecked(m_hWnd, IDC_PER_IP_LIMIT_ON) == BST_CHECKED;
  config.perIPdownloadConnectionLimit = ReadPair(IDC_PER_IP_LIMIT_ON, IDC_PER_IP_LIMIT);
  GuiTransferStatusAggregator& transfers = GetTransferStatusAggregator();
  // Uses the values just stored, in bytes per second, so running transfers and settings work with
  // the same limits; -1000 stands for none here.
  transfers.SetTotalSpeedLimit(TransferUpload, config.totalUploadSpeedLimit);
  transfers.SetTotalSpeedLimit(TransferDownload, config.totalDownloadSpeedLimit);
}

}  // namespace Oxlet
