/*
 * Fills two modal dialogs from text members and turns the closing button into IDYES or IDNO. Each
 * Show function copies the caller's texts into a local dialog object before DoModal, because
 * WM_INITDIALOG reads them from there to set the controls. OnButton then ends the dialog.
 */
#include "window/message_dialogs.h"

namespace Oxlet {

LRESULT CCheckMessageBox::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow();
  SetWindowText(caption.c_str());
  SetDlgItemText(IDC_CHECK_MESSAGE, message.c_str());
  SetDlgItemText(IDC_CHECK_BOX, checkText.c_str());
  result = IDNO;
  return TRUE;
}

LRESULT CCheckMessageBox::OnButton(WORD, WORD id, HWND, BOOL&) {
  // Read while the check box still exists and before the button is looked at, so No and Escape
  // report the tick too.
  ticked = ::IsDlgButtonChecked(m_hWnd, IDC_CHECK_BOX) == BST_CHECKED;
  if (id == IDOK) result = IDYES;
  EndDialog(id == IDOK ? IDYES : IDNO);
  return 0;
}

LRESULT CUrlMessageBox::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow();
  SetWindowText(caption.c_str());
  SetDlgItemText(IDC_URL_MESSAGE, message.c_str());
  link_.SetHyperLink(linkAddress);
  link_.SubclassWindow(GetDlgItem(IDC_URL_LINK));
  link_.SetLabel(linkText);
  return TRUE;
}

LRESULT CUrlMessageBox::OnButton(WORD, WORD id, HWND, BOOL&) {
  EndDialog(id == IDOK ? IDYES : IDNO);
  return 0;
}

int ShowCheckMessageBox(const std::wstring& message, const std::wstring& checkText, const std::wstring& caption,
                        bool* ticked) {
  CCheckMessageBox box;
  box.caption = caption;
  box.message = message;
  box.checkText = checkText;
  box.DoModal(nullptr);
  if (ticked != nullptr) *ticked = box.ticked;
  // Taken from the member and not from DoModal, so a dialog that never opened still answers IDNO.
  return box.result;
}

int ShowUrlMessage(const std::wstring& message, const std::wstring& linkText, const std::wstring& linkAddress,
                   const std::wstring& caption) {
  CUrlMessageBox box;
  box.caption = caption;
  box.message = message;
  box.linkText = linkText;
  box.linkAddress = linkAddress;
  return static_cast<int>(box.DoModal(nullptr));
}

}  // namespace Oxlet
