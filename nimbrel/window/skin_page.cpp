/*
 * Lists the loaded skins with the configured default selected, and on Apply carries the selected
 * row back to the configuration and the skin manager. The list holds wide text while both of those
 * use UTF-8, so names are converted on the way in and on the way out.
 */
#include "window/skin_page.h"

#include <string>
#include <vector>

#include "foundation/localization_table.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "window/option_page.h"

namespace Oxlet {

LRESULT CSettingDlg_Skin::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  skinList_ = GetDlgItem(IDC_SKIN_LIST);
  SetUpOptionList(skinList_, LVS_SHOWSELALWAYS | LVS_SORTASCENDING, {{"스킨", 275}});
  std::vector<std::string> names;
  SkinManager::Instance().GetSkinNames(names);
  // Skin names are UTF-8 like the setting that names the default.
  for (const std::string& name : names) skinList_.InsertItem(skinList_.GetItemCount(), Utf8ToWide(name).c_str());
  const std::wstring chosen = Utf8ToWide(GetConfig().defaultSkin);
  // The list sorts itself, so rows are searched by text. Without a match row 0 stays selected, and
  // a later Apply stores that first skin.
  int row = 0;
  for (int at = 0; at < skinList_.GetItemCount(); ++at) {
    if (skinList_.GetItemText(at, 0) == chosen) {
      row = at;
      break;
    }
  }
  if (skinList_.GetItemCount() > 0) skinList_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

void CSettingDlg_Skin::Apply() {
  const int row = SelectedOptionRow(skinList_);
  QuindleConfig& config = GetConfig();
  // The configuration takes the name even when the manager does not have the skin; the manager's
  // default then stays as it was.
  config.defaultSkin = row >= 0 ? WideToUtf8(skinList_.GetItemText(row, 0)) : std::string();
  SkinManager& skins = SkinManager::Instance();
  if (skins.HasSkin(config.defaultSkin)) {
    skins.SetDefaultSkin(config.defaultSkin);
    TraceLog(TraceInfo, TranslateNarrow("%s 스킨을 기본스킨으로 설정"), config.defaultSkin.c_str());
  } else {
    TraceLog(TraceError, TranslateNarrow("기본스킨으로 지정된 %s 스킨이 없음!"), config.defaultSkin.c_str());
  }
}

}  // namespace Oxlet
