// The run-as dialog (another user's name, with the names used before, and
// password), the user-name history it feeds, and the start through it.
#pragma once

#include <string>

#include "orbisk/app/edit_forms.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/password_edits.h"

// The most names the history keeps.
constexpr int kUserNameHistorySize = 10;

// After a start as Name: a name not yet in History (letter case aside) goes
// in front, and the oldest names beyond the tenth drop out; a known name
// changes nothing.
void RememberUserName(TStringList* history, const std::string& name);

class TRunAsDialog : public TVelmarModalDialog {
  VCL_CLASS(TRunAsDialog, TVelmarModalDialog)
 public:
  // Client 265 x 97, centred on its owner.
  explicit TRunAsDialog(TComponent* owner);

  // The names of History in the list, the first one preset.
  void FillUserNames(TStringList* history);
  // Moves the typed password into Password and empties the edit.
  void TakePassword(std::wstring& password);

  TComboBox* UserNameComboBox() const { return userNameComboBox_; }
  TVelmarPasswordEdit* PasswordEdit() const { return passwordEdit_; }
  TButton* OKButton() const { return okButton_; }
  TButton* CancelButton() const { return cancelButton_; }
  TVelmarLanguages* Languages() const { return languages_; }

 protected:
  void Activate() override;

 private:
  void FormShow(TObject* sender);

  TComboBox* userNameComboBox_;
  TVelmarPasswordEdit* passwordEdit_;
  TButton* okButton_;
  TButton* cancelButton_;
  TVelmarLanguages* languages_;
};

// Runs File as another user: the dialog (owned by Owner) with History's
// names, the first one preset; on OK the start with the typed name and
// password (the password wiped by the start, the edit emptied before the
// dialog goes). A started item puts its name into History; a failed start
// shows the start failure box (Texts) and leaves History as it was.
// Answers whether the item started.
bool RunStartFileAs(TCustomForm* owner, TStartFile* file, const std::wstring& baseFolder, TStringList* history,
                    const TStartErrorTexts& texts = TStartErrorTexts());
