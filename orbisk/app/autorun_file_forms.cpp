/*
 * Builds the autorun dialog in code and decides when its folder may be accepted. The folder has no
 * field of its own: the file label's caption holds it, and the browse click, the setter and the OK
 * check all work on that one string. OK has no automatic result; its handler ends the dialog with
 * mrOk unless a fixed disk's root is left unconfirmed. The translation table is created last
 * because it looks for the Cancel button by name.
 */
#include "orbisk/app/autorun_file_forms.h"

#include <shlobj.h>

#include "orbisk/library/shell_dialogs.h"
#include "orbisk/library/shell_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

bool IsDriveRootPath(const std::wstring& path) { return path.size() == 3 && path[1] == L':' && path[2] == L'\\'; }

TAutorunFileForm::TAutorunFileForm(TComponent* owner) : TVelmarModalDialog(owner) {
  SetName(L"AutorunFileForm");
  SetCaption(L"Autorun file");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Position = poScreenCenter;
  SetClientWidth(249);
  SetClientHeight(113);

  AddLabel(this, this, L"RootLabel", L"Write the autorun file to:", 8, 8);
  rootFileLabel_ = TVelmarFileLabel::Create(this);
  rootFileLabel_->SetName(L"RootFileLabel");
  rootFileLabel_->SetParent(this);
  rootFileLabel_->SetBounds(8, 26, 233, 22);
  rootFileLabel_->SetOptions({vflShowIcon, vflMinimizePath});
  rootFileLabel_->SetStyle(vflToolButton);
  rootFileLabel_->OnClick = MakeMethod<&TAutorunFileForm::RootFileLabelClick>(this);
  usbCheckBox_ = TVelmarCheckBox::Create(this);
  usbCheckBox_->SetName(L"USBCheckBox");
  usbCheckBox_->SetParent(this);
  usbCheckBox_->SetCaption(L"Add the USB device action");
  usbCheckBox_->SetBounds(8, 56, 233, 17);
  usbCheckBox_->SetChecked(true);
  AddOkCancelButtons(this, okButton_, cancelButton_, true);
  // OK decides for itself: a fixed disk's root is confirmed first.
  okButton_->ModalResult = mrNone;
  okButton_->OnClick = MakeMethod<&TAutorunFileForm::OKButtonClick>(this);

  languages_ = CreateDialogLanguages(
      this,
      {
          {"Caption", L"", L"Autostart-Datei", L"\u81EA\u52A8\u8FD0\u884C\u6587\u4EF6"},
          {"RootLabel.Caption", L"", L"Autostart-Datei schreiben nach:", L"\u81EA\u52A8\u8FD0\u884C\u6587\u4EF6\u5199\u5165:"},
          {"USBCheckBox.Caption", L"", L"USB-Ger\u00e4teaktion hinzuf\u00fcgen", L"\u6DFB\u52A0 USB \u8BBE\u5907\u64CD\u4F5C"},
      },
      {
          {"SelectRootTitle", L"Select root directory", L"Stammordner ausw\u00e4hlen", L"\u9009\u62E9\u6839\u76EE\u5F55"},
          {"WarningCaption", L"Warning", L"Warnung", L"\u8B66\u544A"},
          {"WarningText",
           L"The chosen folder is the root of a local disk. An autorun file there starts the program whenever the "
           L"disk is opened.\r\n\r\nWrite it anyway?",
           L"Der gew\u00e4hlte Ordner ist der Stamm einer lokalen Festplatte. Eine Autostart-Datei dort startet das "
           L"Programm bei jedem \u00d6ffnen der Festplatte.\r\n\r\nTrotzdem schreiben?",
           L"\u6240\u9009\u6587\u4EF6\u5939\u662F\u672C\u5730\u78C1\u76D8\u7684\u6839\u76EE\u5F55\u3002\u5176\u4E2D\u7684"
           L"\u81EA\u52A8\u8FD0\u884C\u6587\u4EF6\u4F1A\u5728\u6BCF\u6B21\u6253\u5F00\u78C1\u76D8\u65F6\u542F\u52A8\u7A0B"
           L"\u5E8F\u3002\r\n\r\n\u4ECD\u8981\u5199\u5165\u5417?"},
      });
}

std::wstring TAutorunFileForm::RootPath() const { return rootFileLabel_->Caption(); }

// A drive root has to be passed with its backslash, because the OK check compares the caption as
// it stands.
void TAutorunFileForm::SetRootPath(const std::wstring& path) { rootFileLabel_->SetCaption(path); }

void TAutorunFileForm::RootFileLabelClick(TObject*) {
  // The string carries the start folder into the dialog and the chosen one out. It is narrow
  // because this browse helper takes narrow strings.
  std::string folder = WideToAnsi(AddDriveRootBackslash(RootPath()));
  if (!BrowseForFolder(Handle(), folder, WideToAnsi(languages_->GetText("SelectRootTitle")), "", nullptr,
                       BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, "")) {
    return;
  }
  SetRootPath(AnsiToWide(folder));
}

void TAutorunFileForm::OKButtonClick(TObject*) {
  std::wstring path = RootPath();
  if (IsDriveRootPath(path) && GetDriveTypeW(path.c_str()) == DRIVE_FIXED &&
      ShowMessageBox(Handle(), languages_->GetText("WarningText"), languages_->GetText("WarningCaption"),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  SetModalResult(mrOk);
}
