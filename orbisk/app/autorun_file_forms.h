// The dialog that asks where to write the autorun file of a removable
// drive: the folder (the program's drive root at first, chosen anew by a
// click on it) and whether the USB device action is added. A root of a
// local fixed disk needs a confirmation.
#pragma once

#include <string>

#include "orbisk/app/edit_forms.h"
#include "orbisk/library/check_boxes.h"
#include "orbisk/library/file_labels.h"

// Whether Path is a drive root: three characters, ":\" at the second and
// third.
bool IsDriveRootPath(const std::wstring& path);

class TAutorunFileForm : public TVelmarModalDialog {
  VCL_CLASS(TAutorunFileForm, TVelmarModalDialog)
 public:
  // Client 249 x 113, centred on the screen; the USB box checked.
  explicit TAutorunFileForm(TComponent* owner);

  // The chosen folder (the label's caption).
  std::wstring RootPath() const;
  void SetRootPath(const std::wstring& path);

  TVelmarFileLabel* RootFileLabel() const { return rootFileLabel_; }
  TVelmarCheckBox* USBCheckBox() const { return usbCheckBox_; }
  TButton* OKButton() const { return okButton_; }
  TButton* CancelButton() const { return cancelButton_; }
  TVelmarLanguages* Languages() const { return languages_; }

 private:
  void RootFileLabelClick(TObject* sender);
  void OKButtonClick(TObject* sender);

  TVelmarFileLabel* rootFileLabel_;
  TVelmarCheckBox* usbCheckBox_;
  TButton* okButton_;
  TButton* cancelButton_;
  TVelmarLanguages* languages_;
};
