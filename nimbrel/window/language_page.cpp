/*
 * Lets the user pick the interface language from the files found when the page opens. The vector
 * read then is kept, and combo positions index into it both when the configured file is
 * preselected and when Apply stores the choice as UTF-8.
 */
#include "window/language_page.h"

#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

int LanguageEntryOf(const std::vector<LanguageFileInfo>& languages, const std::wstring& fileName) {
  int entry = 0;
  for (size_t at = 0; at < languages.size(); ++at) {
    // The search runs on after a match: hits at 1 and 3 give 3, and no hit leaves 0.
    if (languages[at].fileName == fileName) entry = static_cast<int>(at);
  }
  return entry;
}

LRESULT CSettingDlg_Language::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  languageList_ = GetDlgItem(IDC_LANGUAGE_LIST);
  languages_ = ListLanguageFiles();
  for (const LanguageFileInfo& language : languages_) languageList_.AddString(language.description.c_str());
  languageList_.SetCurSel(LanguageEntryOf(languages_, Utf8ToWide(GetConfig().uiLanguageFile)));
  return TRUE;
}

void CSettingDlg_Language::Apply() {
  const int selected = languageList_.GetCurSel();
  // With no selection, or a position outside the list, the configured file stays.
  if (selected < 0 || static_cast<size_t>(selected) >= languages_.size()) return;
  const std::string chosen = WideToUtf8(languages_[static_cast<size_t>(selected)].fileName);
  QuindleConfig& config = GetConfig();
  if (chosen != config.uiLanguageFile) config.uiLanguageFile = chosen;
}

}  // namespace Oxlet
