/*
 * Sets up only the column headers of the plugin list when the page opens, through the pages'
 * shared list set-up.
 */
#include "window/plugin_page.h"

#include "window/option_page.h"

namespace Oxlet {

LRESULT CSettingDlg_Plugin::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  SetUpOptionList(GetDlgItem(IDC_PLUGIN_LIST), LVS_SHOWSELALWAYS | LVS_SORTASCENDING,
                  {{"플러그인", 150}, {"버전", 50}, {"제작자", 100}});
  return TRUE;
}

}  // namespace Oxlet
