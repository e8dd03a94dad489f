// The options command of the main frame: the options dialog, then what its
// OK changes in the running server, and the save of "mount.ini".
#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/quindle_config.h"
#include "server/quindle_server.h"
#include "window/main_frame.h"
#include "window/options_dialog.h"

namespace Oxlet {

LRESULT CMainFrame::OnOptions(WORD, WORD, HWND, BOOL&) {
  QuindleConfig& config = GetConfig();
  // The Server page reads the running state and the port listened on.
  config.wasRunning = server_->IsRunning();
  if (config.wasRunning) config.port = static_cast<uint16_t>(server_->GetPort());
  const uint16_t port = config.port;
  const std::string language = config.uiLanguageFile;
  {
    COptionDlg options;
    if (options.DoModal(::GetActiveWindow()) != IDOK) return 0;
  }
  if (config.port != port && server_->IsRunning() && !server_->ChangePort(config.port)) {
    config.port = port;
    ShowMessageBox(m_hWnd, Translate("포트를 변경하지 못했습니다. 해당 포트가 이미 사용중인 것 같습니다."),
                   Translate("환경설정"), MB_OK | MB_ICONINFORMATION);
  }
  if (config.uiLanguageFile != language) {
    ShowMessageBox(m_hWnd, Translate("변경된 언어 설정은 Nimbrel를 다시 시작했을 때 적용됩니다."), Translate("환경설정"),
                   MB_OK | MB_ICONINFORMATION);
  }
  ConnectionCountLimitManager& limits = server_->GetConnectionLimits();
  limits.SetTotalLimit(config.useDownloadConnectionLimit, config.downloadConnectionLimit);
  limits.SetPerIPLimit(config.usePerIPDownloadConnectionLimit, config.perIPdownloadConnectionLimit);
  server_->StartUpdateIPStringThread();
  config.Save();
  return 0;
}

}  // namespace Oxlet
