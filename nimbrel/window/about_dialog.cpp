/*
 * Fills the about box when it opens: centres it, makes the link control a hyperlink and replaces
 * $ver in the resource's text with the version.
 */
#include "window/about_dialog.h"

#include "foundation/maker_site.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "server/skin_pages.h"

namespace Oxlet {

std::wstring VersionText() {
  // %hs takes the narrow version string inside a wide format.
  return FormatWide(64, L"%hs rev %d", kServerVersionText, kServerRevision);
}

LRESULT CAboutDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow(GetParent());
  link_.SetHyperLink(Utf8ToWide(kMakerWebSite));
  link_.SubclassWindow(GetDlgItem(IDC_ABOUT_LINK));
  wtl::CWindow text = GetDlgItem(IDC_ABOUT_TEXT);
  const std::string shown = ReplaceAll(WideToUtf8(text.GetWindowText(128)), "$ver", WideToUtf8(VersionText()));
  text.SetWindowText(Utf8ToWide(shown).c_str());
  return TRUE;
}

}  // namespace Oxlet
