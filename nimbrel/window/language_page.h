// The Language page of the options: the language file of the window, in
// force from the next start.
#pragma once

#include <windows.h>

#include <vector>

#include "foundation/language_files.h"
#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CSettingDlg_Language : public wtl::CDialogImpl<CSettingDlg_Language> {
 public:
  enum { IDD = IDD_SETTING_LANGUAGE };

  BEGIN_MSG_MAP(CSettingDlg_Language)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  END_MSG_MAP()

  // The file of the entry chosen in the list that was read at opening (the
  // folder may have changed since).
  void Apply();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);

  wtl::CComboBox languageList_;
  std::vector<LanguageFileInfo> languages_;
};

// The entry for a file name: the last one that names it, else the
// built-in entry 0.
int LanguageEntryOf(const std::vector<LanguageFileInfo>& languages, const std::wstring& fileName);

}  // namespace Oxlet
