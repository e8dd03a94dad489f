/*
 * Builds a dialog that edits one group, copying its values into controls and back again. The
 * constructor creates the controls and wires their events; LoadFrom then fills them from a folder,
 * and SaveTo writes them to the folder it is given. The form keeps no pointer to the folder, so
 * the caller must pass it to both calls. OK follows the name field, while SaveTo itself checks
 * nothing.
 */
#include "orbisk/app/folder_edit_forms.h"

namespace {

// The form is both owner and parent here, and the unchecked cast requires it to be a TWinControl.
TVelmarCheckBox* AddCheckBox(TComponent* form, const wchar_t* name, const wchar_t* caption, int left, int top) {
  TVelmarCheckBox* box = TVelmarCheckBox::Create(form);
  box->SetName(name);
  box->SetParent(static_cast<TWinControl*>(form));
  box->SetCaption(caption);
  box->SetBounds(left, top, 257, 17);
  return box;
}

}  // namespace

TFolderEditForm::TFolderEditForm(TComponent* owner) : TEditForm(owner) {
  SetName(L"FolderEditForm");
  SetCaption(L"Edit group");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Position = poOwnerFormCenter;
  SetClientWidth(353);
  SetClientHeight(161);

  TLabel* nameLabel = AddLabel(this, this, L"NameLabel", L"Name:", 8, 11);
  nameEdit_ = AddEdit(this, this, L"NameEdit", 88, 8, 257);
  nameLabel->SetFocusControl(nameEdit_);
  nameEdit_->OnChange = MakeMethod<&TFolderEditForm::NameEditChange>(this);
  // The icon row ends level with the name field: 88 + 229 = 317, a gap of 4, then 321 + 24 = 345 =
  // 88 + 257.
  TLabel* iconLabel = AddLabel(this, this, L"IconLabel", L"Icon:", 8, 39);
  iconEdit_ = AddEdit(this, this, L"IconEdit", 88, 36, 229);
  iconLabel->SetFocusControl(iconEdit_);
  TButton* browse = AddButton(this, this, L"IconBrowseButton", L"...", 321, 36, 24, 21);
  browse->OnClick = MakeMethod<&TFolderEditForm::IconBrowseButtonClick>(this);
  autoExpandCheckBox_ = AddCheckBox(this, L"AutoExpandCheckBox", L"Open by itself", 88, 68);
  hideFromTrayCheckBox_ = AddCheckBox(this, L"HideFromTrayCheckBox", L"Hide from the tray menu", 88, 92);
  iconOpenDialog_ = CreateIconOpenDialog(this);

  AddOkCancelButtons(this, okButton_, cancelButton_, false);
  OnShow = MakeMethod<&TFolderEditForm::FormShow>(this);

  // The keys repeat the component names set above, so renaming a control means changing its key
  // too.
  languages_ = CreateDialogLanguages(
      this,
      {
          {"Caption", L"", L"Gruppe bearbeiten", L"\u7F16\u8F91\u7EC4"},
          {"NameLabel.Caption", L"", L"Name:", L"\u540D\u79F0:"},
          {"IconLabel.Caption", L"", L"Symbol:", L"\u56FE\u6807:"},
          {"AutoExpandCheckBox.Caption", L"", L"Von selbst \u00f6ffnen", L"\u81EA\u52A8\u5C55\u5F00"},
          {"HideFromTrayCheckBox.Caption", L"", L"Nicht im Infobereich-Men\u00fc zeigen",
           L"\u4E0D\u5728\u6258\u76D8\u83DC\u5355\u4E2D\u663E\u793A"},
      },
      {});
}

void TFolderEditForm::FormShow(TObject*) { SetActiveControl(nameEdit_); }

void TFolderEditForm::LoadFrom(TStartFolder* folder) {
  nameEdit_->SetText(folder->Caption());
  iconEdit_->SetText(folder->Icon());
  autoExpandCheckBox_->SetCheckedNotify(folder->AutoExpand, false);
  hideFromTrayCheckBox_->SetCheckedNotify(folder->HideFromTray(), false);
  hideFromTrayCheckBox_->SetVisible(dynamic_cast<TStartFileFolder*>(folder) != nullptr);
  // Called directly so that OK matches the loaded name even if setting the text raised no change
  // event.
  NameEditChange(this);
}

// The tray setting is written even when its box is hidden, which puts back the value LoadFrom
// read.
void TFolderEditForm::SaveTo(TStartFolder* folder) {
  folder->SetCaption(nameEdit_->Text());
  folder->SetIcon(iconEdit_->Text());
  folder->AutoExpand = autoExpandCheckBox_->Checked();
  folder->SetHideFromTray(hideFromTrayCheckBox_->Checked());
}

// Only an empty name disables OK; a single space counts as a name.
void TFolderEditForm::NameEditChange(TObject*) { okButton_->SetEnabled(!nameEdit_->Text().empty()); }

void TFolderEditForm::IconBrowseButtonClick(TObject*) { BrowseIconInto(iconOpenDialog_, iconEdit_, Handle()); }
