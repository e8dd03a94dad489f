// The two message dialogs of the window, with all their texts from the
// caller: a Yes/No question with a check box, and a message with a link.
// Both run modally without an owner, on any thread.
#pragma once

#include <windows.h>

#include <string>

#include "window/resource.h"
#include "wtl/dialog.h"
#include "wtl/hyperlink.h"

namespace Oxlet {

class CCheckMessageBox : public wtl::CDialogImpl<CCheckMessageBox> {
 public:
  enum { IDD = IDD_CHECK_MESSAGE_BOX };

  BEGIN_MSG_MAP(CCheckMessageBox)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnButton)
    COMMAND_ID_HANDLER(IDCANCEL, OnButton)
  END_MSG_MAP()

  std::wstring caption;
  std::wstring message;
  std::wstring checkText;
  bool ticked = false;  // out: the check box at closing
  int result = IDNO;    // out: IDYES or IDNO

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnButton(WORD, WORD id, HWND, BOOL&);
};

class CUrlMessageBox : public wtl::CDialogImpl<CUrlMessageBox> {
 public:
  enum { IDD = IDD_URL_MESSAGE_BOX };

  BEGIN_MSG_MAP(CUrlMessageBox)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnButton)
    COMMAND_ID_HANDLER(IDCANCEL, OnButton)
  END_MSG_MAP()

  std::wstring caption;
  std::wstring message;
  std::wstring linkText;
  std::wstring linkAddress;

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnButton(WORD, WORD id, HWND, BOOL&);

  wtl::CHyperLink link_;
};

// IDYES or IDNO; ticked gets the check box's state (also for No).
int ShowCheckMessageBox(const std::wstring& message, const std::wstring& checkText, const std::wstring& caption,
                        bool* ticked);
// IDNO when closed with its visible button, Escape or the close box.
int ShowUrlMessage(const std::wstring& message, const std::wstring& linkText, const std::wstring& linkAddress,
                   const std::wstring& caption);

}  // namespace Oxlet
