// The file editor: programs, documents, folders and web sites of the start
// list, on three pages (General: name, path, parameters, working folder,
// description and the placeholder legend; Advanced: icon, web site,
// autorun, hot key, scheduled start, window state, what follows a start,
// the tray menu; Environment: the variables set for the start). The panel
// loads an item into it, shows it and stores it back on OK.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "orbisk/app/alarm_frames.h"
#include "orbisk/app/edit_forms.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/check_boxes.h"
#include "vcl/common_dialogs.h"
#include "vcl/list_views.h"
#include "vcl/page_controls.h"

// ---------------------------------------------------------------- rules without a window

// An environment line "name=value" as a list row: the part before the
// first "=" and the part after it.
std::pair<std::wstring, std::wstring> SplitEnvironmentLine(const std::wstring& line);
// Stores one row as the item's environment takes it: a row without a
// name stores nothing, a row with a value sets the name's line (replacing
// a line of the same name, letter case aside), a row without a value
// removes the name's line.
void StoreEnvironmentRow(TWideStrings* environment, const std::wstring& name, const std::wstring& value);
// Whether a typed character is refused: paths, icon files and web sites
// take no double quote, "<" or ">"; parameters take quotes but no "<" or
// ">".
bool PathCharacterRefused(wchar_t c);
bool ParameterCharacterRefused(wchar_t c);
// The name of a folder item: the last part of its stored path, "Root" for
// ".", the path itself when it has no last part.
std::wstring FolderItemName(const std::wstring& path);
// The folder the working-folder picker starts at: the folder of the full
// path; without a path, in portable mode, the settings folder's drive
// (with its backslash); otherwise nothing.
std::wstring DirectoryPickerStart(const std::wstring& path, const std::wstring& settingsFolder, bool portable);

// ---------------------------------------------------------------- the form

class TFileEditForm : public TEditForm {
  VCL_CLASS(TFileEditForm, TEditForm)
 public:
  // Client 449 x 353, centred on its owner; every combo box and the alarm
  // mode at their first entry; OK disabled.
  explicit TFileEditForm(TComponent* owner);

  void LoadFrom(TStartFile* file);
  // Stores the controls into the item and registers its hot key again on
  // HotKeyWindow.
  void SaveTo(TStartFile* file, HWND hotKeyWindow);
  // Asks for a program (the path's browse button, and the panel's add-file
  // command before the dialog shows); false when cancelled.
  bool SelectApplication();
  // Asks for a folder (the panel's add-folder command); false when
  // cancelled.
  bool SelectFolder();
  // What SelectApplication and SelectFolder do with the chosen file or
  // folder: the path as items store it, and a name when there is none.
  void TakeApplication(const std::wstring& fileName);
  void TakeFolder(const std::wstring& folder);

  TPageControl* PageControl() const { return pageControl_; }
  TEdit* NameEdit() const { return nameEdit_; }
  TEdit* PathEdit() const { return pathEdit_; }
  TEdit* ParametersEdit() const { return parametersEdit_; }
  TEdit* DirectoryEdit() const { return directoryEdit_; }
  TEdit* DescriptionEdit() const { return descriptionEdit_; }
  TEdit* IconEdit() const { return iconEdit_; }
  TEdit* WebsiteEdit() const { return websiteEdit_; }
  TComboBox* AutorunComboBox() const { return autorunComboBox_; }
  TVelmarCheckBox* HotKeyCheckBox() const { return hotKeyCheckBox_; }
  TComboBox* HotKeyModifierComboBox() const { return hotKeyModifierComboBox_; }
  TComboBox* HotKeyCodeComboBox() const { return hotKeyCodeComboBox_; }
  TAlarmFrame* AlarmFrame() const { return alarmFrame_; }
  TComboBox* WindowStateComboBox() const { return windowStateComboBox_; }
  TComboBox* ExecutionActionComboBox() const { return executionActionComboBox_; }
  TVelmarCheckBox* HideFromTrayCheckBox() const { return hideFromTrayCheckBox_; }
  TXPListView* EnvListView() const { return envListView_; }
  TEdit* EnvValueEdit() const { return envValueEdit_; }
  TButton* EnvAddButton() const { return envAddButton_; }
  TButton* EnvRemoveButton() const { return envRemoveButton_; }
  TButton* OKButton() const { return okButton_; }
  TButton* CancelButton() const { return cancelButton_; }
  TOpenDialog* AppOpenDialog() const { return appOpenDialog_; }
  TOpenDialog* IconOpenDialog() const { return iconOpenDialog_; }
  TVelmarLanguages* Languages() const { return languages_; }

 private:
  void CreateGeneralPage(TTabSheet* page);
  void CreateAdvancedPage(TTabSheet* page);
  void CreateEnvironmentPage(TTabSheet* page);
  void FormShow(TObject* sender);
  void LanguageChanged(TObject* sender);
  void UpdateOkButton(TObject* sender);
  void PathKeyPress(TObject* sender, wchar_t& key);
  void ParametersKeyPress(TObject* sender, wchar_t& key);
  void PathBrowseButtonClick(TObject* sender);
  void DirectoryBrowseButtonClick(TObject* sender);
  void IconBrowseButtonClick(TObject* sender);
  void HotKeyCheckBoxClick(TObject* sender);
  void EnvAddButtonClick(TObject* sender);
  void EnvRemoveButtonClick(TObject* sender);
  void EnvValueEditChange(TObject* sender);
  void EnvListViewEditing(TObject* sender, TListItem* item, bool& allowEdit);
  void EnvListViewEdited(TObject* sender, TListItem* item, std::wstring& text);
  void EnvListViewCancelEdit(TObject* sender, TListItem* item);
  void EnvListViewSelectItem(TObject* sender, TListItem* item, bool selected);
  void EnvListViewKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void CancelButtonClick(TObject* sender);
  TListItem* AddEnvironmentRow(const std::wstring& name, const std::wstring& value);

  TPageControl* pageControl_;
  TEdit* nameEdit_;
  TEdit* pathEdit_;
  TEdit* parametersEdit_;
  TEdit* directoryEdit_;
  TEdit* descriptionEdit_;
  TEdit* iconEdit_;
  TEdit* websiteEdit_;
  TComboBox* autorunComboBox_;
  TVelmarCheckBox* hotKeyCheckBox_;
  TComboBox* hotKeyModifierComboBox_;
  TComboBox* hotKeyCodeComboBox_;
  TAlarmFrame* alarmFrame_;
  TComboBox* windowStateComboBox_;
  TComboBox* executionActionComboBox_;
  TVelmarCheckBox* hideFromTrayCheckBox_;
  TXPListView* envListView_;
  TEdit* envValueEdit_;
  TButton* envAddButton_;
  TButton* envRemoveButton_;
  TButton* okButton_;
  TButton* cancelButton_;
  TOpenDialog* appOpenDialog_;
  TOpenDialog* iconOpenDialog_;
  TVelmarLanguages* languages_;
};
