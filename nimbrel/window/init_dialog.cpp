/*
 * Offers the language files in a combo box and translates the texts of windows already made. The
 * list read at opening is shared by the handlers through a static vector, where a combo position
 * is also the vector index; OK reads the choice from it, and both ways out empty it.
 */
#include "window/init_dialog.h"

#include <vector>

#include "foundation/language_files.h"
#include "foundation/localization_table.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

namespace {

// The languages offered while the dialog is open.
std::vector<LanguageFileInfo>& OfferedLanguages() {
  static std::vector<LanguageFileInfo> languages;
  return languages;
}

BOOL CALLBACK TranslateChild(HWND window, LPARAM) {
  TranslateWindowText(window);
  return TRUE;
}

}  // namespace

LRESULT CInitDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow();
  combo = GetDlgItem(IDC_LANGUAGE);
  std::vector<LanguageFileInfo>& languages = OfferedLanguages();
  languages = ListLanguageFiles();
  for (const LanguageFileInfo& language : languages) combo.AddString(language.description.c_str());
  combo.SetCurSel(0);
  return TRUE;
}

LRESULT CInitDlg::OnOK(WORD, WORD, HWND, BOOL&) {
  std::vector<LanguageFileInfo>& languages = OfferedLanguages();
  const int selected = combo.GetCurSel();
  // Without a selection the combo returns -1, and chosenFile keeps what it held.
  if (selected >= 0 && static_cast<size_t>(selected) < languages.size()) {
    chosenFile = WideToUtf8(languages[static_cast<size_t>(selected)].fileName);
  }
  languages.clear();
  EndDialog(IDOK);
  return 0;
}

LRESULT CInitDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
  OfferedLanguages().clear();
  EndDialog(IDCANCEL);
  return 0;
}

// The enumeration also reaches nested children, but the text of the window itself stays as it is.
void TranslateDialog(HWND window) { ::EnumChildWindows(window, &TranslateChild, 0); }

void TranslateWindowText(HWND window) {
  wchar_t buffer[512] = {};
  const int length = ::GetWindowTextW(window, buffer, 512);
  if (length <= 0) return;
  const std::wstring text(buffer, static_cast<size_t>(length));
  const std::wstring translated = GetLocalizationTable().TranslateWide(text);
  // Text that comes back unchanged is not written, so a long untranslated text is not replaced by
  // its cut copy.
  if (translated != text) ::SetWindowTextW(window, translated.c_str());
}

}  // namespace Oxlet
