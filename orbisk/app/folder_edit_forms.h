// The group editor: a group's name and icon, whether the panel opens it
// by itself, and (for groups of the start list) whether the tray menu
// leaves it out.
#pragma once

#include "orbisk/app/edit_forms.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/check_boxes.h"

class TFolderEditForm : public TEditForm {
  VCL_CLASS(TFolderEditForm, TEditForm)
 public:
  // Client 353 x 161, centred on its owner; OK disabled.
  explicit TFolderEditForm(TComponent* owner);

  // The hide-from-tray box shows only for a group of the start list.
  void LoadFrom(TStartFolder* folder);
  void SaveTo(TStartFolder* folder);

  TEdit* NameEdit() const { return nameEdit_; }
  TEdit* IconEdit() const { return iconEdit_; }
  TVelmarCheckBox* AutoExpandCheckBox() const { return autoExpandCheckBox_; }
  TVelmarCheckBox* HideFromTrayCheckBox() const { return hideFromTrayCheckBox_; }
  TOpenDialog* IconOpenDialog() const { return iconOpenDialog_; }
  TButton* OKButton() const { return okButton_; }
  TButton* CancelButton() const { return cancelButton_; }
  TVelmarLanguages* Languages() const { return languages_; }

 private:
  void FormShow(TObject* sender);
  void NameEditChange(TObject* sender);
  void IconBrowseButtonClick(TObject* sender);

  TEdit* nameEdit_;
  TEdit* iconEdit_;
  TVelmarCheckBox* autoExpandCheckBox_;
  TVelmarCheckBox* hideFromTrayCheckBox_;
  TOpenDialog* iconOpenDialog_;
  TButton* okButton_;
  TButton* cancelButton_;
  TVelmarLanguages* languages_;
};
