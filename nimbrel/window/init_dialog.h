// CInitDlg: the language choice shown when the configured language file
// cannot be loaded at start. OK leaves the chosen file name (UTF-8, empty
// for the built-in Korean texts) in chosenFile.
#pragma once

#include <windows.h>

#include <string>

#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CInitDlg : public wtl::CDialogImpl<CInitDlg> {
 public:
  enum { IDD = IDD_INIT };

  BEGIN_MSG_MAP(CInitDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  END_MSG_MAP()

  std::string chosenFile;
  wtl::CComboBox combo;

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
};

// Replaces the text of every descendant of the window by its translation.
void TranslateDialog(HWND window);
// One window: a text (its first 511 characters) that has a translation
// gets it.
void TranslateWindowText(HWND window);

}  // namespace Oxlet
