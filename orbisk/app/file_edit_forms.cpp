/*
 * Edits one start item on three pages: LoadFrom copies its values into the controls and SaveTo
 * copies them back, so the edits themselves touch controls and not the item. The rules for
 * environment lines, refused characters and start folders are plain functions that need no window.
 * Name and path decide the OK button through UpdateOkButton. The environment page keeps its data
 * in the list view's rows, with the value edit mirroring the selected one. SelectApplication and
 * SelectFolder fill in the path and a still empty name, and also work before the form is visible.
 */
#include "orbisk/app/file_edit_forms.h"

#include <shlobj.h>

#include <algorithm>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/hot_key_codes.h"
#include "orbisk/app/item_paths.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/library/file_version_info.h"
#include "orbisk/library/shell_dialogs.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_utils.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

// ---------------------------------------------------------------- rules without a window

std::pair<std::wstring, std::wstring> SplitEnvironmentLine(const std::wstring& line) {
  // The cut is at the first equals sign, so A=B=C gives the name A and the value B=C. A line
  // without one becomes a name with an empty value.
  size_t equals = line.find(L'=');
  if (equals == std::wstring::npos) return {line, L""};
  return {line.substr(0, equals), line.substr(equals + 1)};
}

// Adds, replaces or removes one variable by its name. A row without a name changes nothing, and an
// empty value removes the variable instead of storing an empty one.
void StoreEnvironmentRow(TWideStrings* environment, const std::wstring& name, const std::wstring& value) {
  if (name.empty()) return;
  int found = -1;
  for (int i = 0; i < environment->Count() && found < 0; ++i) {
    // Windows treats variable names without regard to case, so PATH finds an existing Path. With
    // two such rows the later one supplies name and value but takes the place of the first.
    if (lstrcmpiW(SplitEnvironmentLine(environment->Get(i)).first.c_str(), name.c_str()) == 0) found = i;
  }
  if (value.empty()) {
    if (found >= 0) environment->Delete(found);
  } else if (found >= 0) {
    environment->Put(found, name + L"=" + value);
  } else {
    environment->Add(name + L"=" + value);
  }
}

// The quotation mark is refused here but not in ParameterCharacterRefused, since a parameter with
// spaces needs quotes. The angle brackets cannot occur in Windows file names.
bool PathCharacterRefused(wchar_t c) { return c == L'"' || c == L'<' || c == L'>'; }

bool ParameterCharacterRefused(wchar_t c) { return c == L'<' || c == L'>'; }

std::wstring FolderItemName(const std::wstring& path) {
  if (path == L".") return L"Root";
  std::wstring name = ExtractFileName(ExcludeTrailingPathDelimiter(path));
  return name.empty() ? path : name;
}

std::wstring DirectoryPickerStart(const std::wstring& path, const std::wstring& settingsFolder, bool portable) {
  if (path.empty()) return portable ? AddDriveRootBackslash(ExtractFileDrive(settingsFolder)) : std::wstring();
  // Placeholders go first: %windows%\notepad.exe would otherwise look like a relative path and be
  // joined to the settings folder.
  std::wstring full = WideExpandRelativePath(settingsFolder, TStartFile::ExpandPlaceholders(path, settingsFolder));
  return AddDriveRootBackslash(PathFolder(full));
}

// ---------------------------------------------------------------- the form

namespace {

const std::wstring& SettingsFolder() {
  // The function returns a reference, so the empty fallback has to outlive the call; an ordinary
  // local string would leave the caller with a dangling reference.
  static const std::wstring none;
  return Settings ? Settings->SettingsFolder : none;
}

constexpr int kLabelLeft = 8;
constexpr int kFieldLeft = 112;
constexpr int kFieldWidth = 305;
constexpr int kBrowseWidth = 24;
constexpr int kRow = 28;

// A field with its label on a page row; with a browse button beside it
// when one is asked for.
TEdit* AddField(TComponent* form, TWinControl* page, const wchar_t* labelName, const wchar_t* caption,
                const wchar_t* editName, int row, TButton** browse = nullptr, const wchar_t* browseName = nullptr) {
  int top = 8 + row * kRow;
  TLabel* label = AddLabel(form, page, labelName, caption, kLabelLeft, top + 3);
  // The browse button takes its room from the edit: 305 - 24 - 4 leaves 277, and the button at 112
  // + 277 + 4 = 393 ends at 417, exactly where a field without a button ends.
  int width = browse ? kFieldWidth - kBrowseWidth - 4 : kFieldWidth;
  TEdit* edit = AddEdit(form, page, editName, kFieldLeft, top, width);
  label->SetFocusControl(edit);
  if (browse) *browse = AddButton(form, page, browseName, L"...", kFieldLeft + width + 4, top, kBrowseWidth, 21);
  return edit;
}

}  // namespace

TFileEditForm::TFileEditForm(TComponent* owner) : TEditForm(owner) {
  SetName(L"FileEditForm");
  SetCaption(L"Edit item");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Position = poOwnerFormCenter;
  SetClientWidth(449);
  SetClientHeight(353);

  pageControl_ = TPageControl::Create(this);
  pageControl_->SetName(L"PageControl");
  pageControl_->SetParent(this);
  pageControl_->SetBounds(8, 8, 433, 305);
  const struct {
    const wchar_t* Name;
    const wchar_t* Caption;
  } sheets[] = {{L"GeneralTabSheet", L"General"}, {L"AdvancedTabSheet", L"Advanced"},
                {L"EnvironmentTabSheet", L"Environment"}};
  TTabSheet* pages[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = TTabSheet::Create(this);
    pages[i]->SetName(sheets[i].Name);
    pages[i]->SetCaption(sheets[i].Caption);
    pages[i]->SetPageControl(pageControl_);
  }
  CreateGeneralPage(pages[0]);
  CreateAdvancedPage(pages[1]);
  CreateEnvironmentPage(pages[2]);
  pageControl_->SetActivePageIndex(0);

  AddOkCancelButtons(this, okButton_, cancelButton_, false);
  // Cancel decides for itself: during a name's edit it ends only the edit.
  cancelButton_->ModalResult = mrNone;
  cancelButton_->OnClick = MakeMethod<&TFileEditForm::CancelButtonClick>(this);

  appOpenDialog_ = TOpenDialog::Create(this);
  appOpenDialog_->SetName(L"AppOpenDialog");
  appOpenDialog_->Title = L"Select application";
  appOpenDialog_->DefaultExt = L"exe";
  appOpenDialog_->Filter =
      L"Executable files (*.exe;*.scr;*.com;*.bat;*.cmd)|*.exe;*.scr;*.com;*.bat;*.cmd|All files (*.*)|*.*";
  appOpenDialog_->Options = {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};
  iconOpenDialog_ = CreateIconOpenDialog(this);

  OnShow = MakeMethod<&TFileEditForm::FormShow>(this);

  // Translated lists must keep the number and order of the English entries, because LoadFrom and
  // SaveTo work with an entry's index and not its text. Autorun, for example, has four entries in
  // each language.
  languages_ = CreateDialogLanguages(
      this,
      {
          {"Caption", L"", L"Eintrag bearbeiten", L"\u7F16\u8F91\u9879\u76EE"},
          {"GeneralTabSheet.Caption", L"", L"Allgemein", L"\u5E38\u89C4"},
          {"AdvancedTabSheet.Caption", L"", L"Erweitert", L"\u9AD8\u7EA7"},
          {"EnvironmentTabSheet.Caption", L"", L"Umgebung", L"\u73AF\u5883\u53D8\u91CF"},
          {"NameLabel.Caption", L"", L"Name:", L"\u540D\u79F0:"},
          {"PathLabel.Caption", L"", L"Pfad:", L"\u8DEF\u5F84:"},
          {"ParametersLabel.Caption", L"", L"Parameter:", L"\u53C2\u6570:"},
          {"DirectoryLabel.Caption", L"", L"Arbeitsordner:", L"\u5DE5\u4F5C\u76EE\u5F55:"},
          {"DescriptionLabel.Caption", L"", L"Beschreibung:", L"\u63CF\u8FF0:"},
          {"PlaceholdersLabel.Caption", L"", L"Platzhalter:", L"\u5360\u4F4D\u7B26:"},
          {"PlaceholderMeaningsLabel.Caption", L"",
           L"Laufwerk des Programms\\nWindows-Ordner\\nSystemordner\\nTempor\u00e4rer Ordner",
           L"\u7A0B\u5E8F\u6240\u5728\u9A71\u52A8\u5668\\nWindows \u6587\u4EF6\u5939\\n\u7CFB\u7EDF\u6587\u4EF6\u5939\\n\u4E34\u65F6\u6587\u4EF6\u5939"},
          {"IconLabel.Caption", L"", L"Symbol:", L"\u56FE\u6807:"},
          {"WebsiteLabel.Caption", L"", L"Webseite:", L"\u7F51\u7AD9:"},
          {"AutorunLabel.Caption", L"", L"Autostart:", L"\u81EA\u52A8\u8FD0\u884C:"},
          {"AutorunComboBox.Items", L"",
           L"Nie\\nBeim Programmstart\\nBeim Programmende\\nBeim Start und Ende",
           L"\u4ECE\u4E0D\\n\u7A0B\u5E8F\u542F\u52A8\u65F6\\n\u7A0B\u5E8F\u9000\u51FA\u65F6\\n\u542F\u52A8\u548C\u9000\u51FA\u65F6"},
          {"HotKeyCheckBox.Caption", L"", L"Tastenk\u00fcrzel:", L"\u70ED\u952E:"},
          {"AlarmLabel.Caption", L"", L"Geplanter Start:", L"\u8BA1\u5212\u542F\u52A8:"},
          {"AlarmFrame.ModeComboBox.Items", L"",
           L"Kein Alarm\\nEinmal\\nJ\u00e4hrlich\\nMonatlich\\nW\u00f6chentlich\\nT\u00e4glich\\nSt\u00fcndlich",
           L"\u65E0\u63D0\u9192\\n\u4E00\u6B21\\n\u6BCF\u5E74\\n\u6BCF\u6708\\n\u6BCF\u5468\\n\u6BCF\u5929\\n\u6BCF\u5C0F\u65F6"},
          {"WindowStateLabel.Caption", L"", L"Fenster:", L"\u7A97\u53E3:"},
          {"WindowStateComboBox.Items", L"", L"Normal\\nMinimiert\\nMaximiert", L"\u6B63\u5E38\\n\u6700\u5C0F\u5316\\n\u6700\u5927\u5316"},
          {"WindowStateHintLabel.Caption", L"", L"Manche Programme beachten diese Einstellung nicht.",
           L"\u67D0\u4E9B\u7A0B\u5E8F\u4F1A\u5FFD\u7565\u6B64\u8BBE\u7F6E\u3002"},
          {"ExecutionActionLabel.Caption", L"", L"Nach dem Start:", L"\u542F\u52A8\u4E4B\u540E:"},
          {"ExecutionActionComboBox.Items", L"",
           L"Wie in den Optionen\\nNur starten\\nStarten und Panel ausblenden\\nStarten und Programm beenden",
           L"\u4E0E\u9009\u9879\u76F8\u540C\\n\u4EC5\u542F\u52A8\\n\u542F\u52A8\u5E76\u9690\u85CF\u9762\u677F\\n\u542F\u52A8\u5E76\u9000\u51FA\u7A0B\u5E8F"},
          {"HideFromTrayCheckBox.Caption", L"", L"Nicht im Infobereich-Men\u00fc zeigen", L"\u4E0D\u5728\u6258\u76D8\u83DC\u5355\u4E2D\u663E\u793A"},
          {"EnvValueLabel.Caption", L"", L"Wert:", L"\u503C:"},
          {"EnvAddButton.Caption", L"", L"Hinzuf\u00fcgen", L"\u6DFB\u52A0"},
          {"EnvRemoveButton.Caption", L"", L"Entfernen", L"\u5220\u9664"},
          {"AppOpenDialog.Title", L"", L"Anwendung ausw\u00e4hlen", L"\u9009\u62E9\u5E94\u7528\u7A0B\u5E8F"},
          {"AppOpenDialog.Filter", L"",
           L"Programme (*.exe;*.scr;*.com;*.bat;*.cmd)|*.exe;*.scr;*.com;*.bat;*.cmd|Alle Dateien (*.*)|*.*",
           L"\u53EF\u6267\u884C\u6587\u4EF6 (*.exe;*.scr;*.com;*.bat;*.cmd)|*.exe;*.scr;*.com;*.bat;*.cmd|\u6240\u6709\u6587\u4EF6 (*.*)|*.*"},
      },
      {
          {"NameColumn", L"Name", L"Name", L"\u540D\u79F0"},
          {"ValueColumn", L"Value", L"Wert", L"\u503C"},
          {"SelectFolderTitle", L"Select folder", L"Ordner ausw\u00e4hlen", L"\u9009\u62E9\u6587\u4EF6\u5939"},
          {"SelectDirectoryTitle", L"Select home directory", L"Arbeitsordner ausw\u00e4hlen", L"\u9009\u62E9\u5DE5\u4F5C\u76EE\u5F55"},
      });
  languages_->OnChange = MakeMethod<&TFileEditForm::LanguageChanged>(this);
}

void TFileEditForm::CreateGeneralPage(TTabSheet* page) {
  TButton* pathBrowse = nullptr;
  TButton* directoryBrowse = nullptr;
  nameEdit_ = AddField(this, page, L"NameLabel", L"Name:", L"NameEdit", 0);
  pathEdit_ = AddField(this, page, L"PathLabel", L"Path:", L"PathEdit", 1, &pathBrowse, L"PathBrowseButton");
  parametersEdit_ = AddField(this, page, L"ParametersLabel", L"Parameters:", L"ParametersEdit", 2);
  directoryEdit_ = AddField(this, page, L"DirectoryLabel", L"Working folder:", L"DirectoryEdit", 3,
                            &directoryBrowse, L"DirectoryBrowseButton");
  descriptionEdit_ = AddField(this, page, L"DescriptionLabel", L"Description:", L"DescriptionEdit", 4);
  pathBrowse->OnClick = MakeMethod<&TFileEditForm::PathBrowseButtonClick>(this);
  directoryBrowse->OnClick = MakeMethod<&TFileEditForm::DirectoryBrowseButtonClick>(this);
  for (TEdit* edit : {nameEdit_, pathEdit_, descriptionEdit_}) {
    edit->OnChange = MakeMethod<&TFileEditForm::UpdateOkButton>(this);
  }
  pathEdit_->OnKeyPress = MakeMethod<&TFileEditForm::PathKeyPress>(this);
  parametersEdit_->OnKeyPress = MakeMethod<&TFileEditForm::ParametersKeyPress>(this);

  // The placeholders: their names, what they stand for, and what they are
  // on this machine now.
  const int top = 8 + 5 * kRow + 8;
  AddLabel(this, page, L"PlaceholdersLabel", L"Placeholders:", kLabelLeft, top);
  TLabel* names = AddLabel(this, page, L"PlaceholderNamesLabel", L"%pdrive%\r\n%windows%\r\n%system%\r\n%temp%",
                           kLabelLeft, top + 18);
  names->SetShowAccelChar(false);
  TLabel* meanings = AddLabel(this, page, L"PlaceholderMeaningsLabel",
                              L"Drive of the program\r\nWindows folder\r\nSystem folder\r\nTemporary folder",
                              kFieldLeft - 24, top + 18);
  meanings->SetShowAccelChar(false);
  // The lines stand in the order of the placeholder names, so each value appears beside its name.
  // The temporary folder loses its trailing backslash to look like the others. The values are read
  // once, when the form is built.
  std::wstring values = ExtractFileDrive(SettingsFolder()) + L"\r\n" + GetWindowsFolder() + L"\r\n" +
                        GetSystemFolder() + L"\r\n" + ExcludeTrailingPathDelimiter(GetTempFolder());
  TLabel* current = AddLabel(this, page, L"PlaceholderValuesLabel", values.c_str(), kFieldLeft + 126, top + 18);
  // Folder names may contain an ampersand, which a label would otherwise swallow and show as an
  // underlined letter.
  current->SetShowAccelChar(false);
}

void TFileEditForm::CreateAdvancedPage(TTabSheet* page) {
  TButton* iconBrowse = nullptr;
  iconEdit_ = AddField(this, page, L"IconLabel", L"Icon:", L"IconEdit", 0, &iconBrowse, L"IconBrowseButton");
  iconBrowse->OnClick = MakeMethod<&TFileEditForm::IconBrowseButtonClick>(this);
  websiteEdit_ = AddField(this, page, L"WebsiteLabel", L"Web site:", L"WebsiteEdit", 1);
  for (TEdit* edit : {iconEdit_, websiteEdit_}) {
    edit->OnChange = MakeMethod<&TFileEditForm::UpdateOkButton>(this);
    edit->OnKeyPress = MakeMethod<&TFileEditForm::PathKeyPress>(this);
  }

  int top = 8 + 2 * kRow;
  AddLabel(this, page, L"AutorunLabel", L"Autorun:", kLabelLeft, top + 3);
  // The position in this list is the number kept in the item's Autorun, so entries can't be
  // reordered or inserted without changing the meaning of saved items.
  autorunComboBox_ = AddComboBox(this, page, L"AutorunComboBox", kFieldLeft, top, kFieldWidth,
                                 {L"Never", L"At program start", L"At program exit", L"At program start and exit"});

  top += kRow;
  hotKeyCheckBox_ = TVelmarCheckBox::Create(this);
  hotKeyCheckBox_->SetName(L"HotKeyCheckBox");
  hotKeyCheckBox_->SetParent(page);
  hotKeyCheckBox_->SetCaption(L"Hot key:");
  hotKeyCheckBox_->SetBounds(kLabelLeft, top + 2, kFieldLeft - kLabelLeft - 4, 17);
  hotKeyCheckBox_->OnClick = MakeMethod<&TFileEditForm::HotKeyCheckBoxClick>(this);
  hotKeyModifierComboBox_ = AddComboBox(this, page, L"HotKeyModifierComboBox", kFieldLeft, top, 200, {});
  // The list is filled in index order, as is the key list below, so the selected position is the
  // modifier or key number stored in the item.
  for (int32_t i = 0; i < kHotKeyModifierCount; ++i) {
    hotKeyModifierComboBox_->Items()->Add(AnsiToWide(HotKeyModifierName(i)));
  }
  hotKeyCodeComboBox_ = AddComboBox(this, page, L"HotKeyCodeComboBox", kFieldLeft + 204, top, kFieldWidth - 204, {});
  for (int32_t i = 0; i < kHotKeyKeyCount; ++i) hotKeyCodeComboBox_->Items()->Add(AnsiToWide(HotKeyKeyName(i)));
  // AddComboBox selects nothing when it is given an empty list, so the first entry has to be
  // chosen after filling.
  hotKeyModifierComboBox_->SetItemIndex(0);
  hotKeyCodeComboBox_->SetItemIndex(0);
  hotKeyModifierComboBox_->SetEnabled(false);
  hotKeyCodeComboBox_->SetEnabled(false);

  top += kRow;
  AddLabel(this, page, L"AlarmLabel", L"Scheduled start:", kLabelLeft, top + 3);
  alarmFrame_ = TAlarmFrame::Create(this);
  alarmFrame_->SetParent(page);
  alarmFrame_->SetLeft(kFieldLeft);
  alarmFrame_->SetTop(top);

  top += kRow;
  AddLabel(this, page, L"WindowStateLabel", L"Window:", kLabelLeft, top + 3);
  windowStateComboBox_ =
      AddComboBox(this, page, L"WindowStateComboBox", kFieldLeft, top, 150, {L"Normal", L"Minimized", L"Maximized"});
  TLabel* hint = AddLabel(this, page, L"WindowStateHintLabel", L"Some programs ignore this setting.", kFieldLeft,
                          top + 24);
  hint->Font()->SetColor(clGrayText);

  // The extra 20 pixels clear the hint: with the window row at 148 the hint begins at 172, and
  // this row goes to 196 instead of 176.
  top += kRow + 20;
  AddLabel(this, page, L"ExecutionActionLabel", L"After the start:", kLabelLeft, top + 3);
  // Entry 0 leaves the decision to the general options; SaveTo falls back to it when nothing is
  // selected.
  executionActionComboBox_ =
      AddComboBox(this, page, L"ExecutionActionComboBox", kFieldLeft, top, kFieldWidth,
                  {L"As in the options", L"Only start", L"Start and hide the panel", L"Start and end the program"});

  top += kRow + 4;
  hideFromTrayCheckBox_ = TVelmarCheckBox::Create(this);
  hideFromTrayCheckBox_->SetName(L"HideFromTrayCheckBox");
  hideFromTrayCheckBox_->SetParent(page);
  hideFromTrayCheckBox_->SetCaption(L"Hide from the tray menu");
  hideFromTrayCheckBox_->SetBounds(kFieldLeft, top, kFieldWidth, 17);
}

void TFileEditForm::CreateEnvironmentPage(TTabSheet* page) {
  envListView_ = TXPListView::Create(this);
  envListView_->SetName(L"EnvListView");
  envListView_->SetParent(page);
  envListView_->SetBounds(8, 8, 409, 200);
  envListView_->SetViewStyle(vsReport);
  envListView_->SetRowSelect(true);
  // The selected row stays marked while the focus is in the value edit, which is when the user
  // needs to see which variable is being changed.
  envListView_->SetHideSelection(false);
  TListColumn* name = envListView_->Columns()->Add();
  name->SetCaption(L"Name");
  name->SetWidth(100);
  TListColumn* value = envListView_->Columns()->Add();
  value->SetCaption(L"Value");
  value->SetWidth(280);
  envListView_->OnEditing = MakeMethod<&TFileEditForm::EnvListViewEditing>(this);
  envListView_->OnEdited = MakeMethod<&TFileEditForm::EnvListViewEdited>(this);
  envListView_->OnCancelEdit = MakeMethod<&TFileEditForm::EnvListViewCancelEdit>(this);
  envListView_->OnSelectItem = MakeMethod<&TFileEditForm::EnvListViewSelectItem>(this);
  envListView_->OnKeyDown = MakeMethod<&TFileEditForm::EnvListViewKeyDown>(this);

  TLabel* label = AddLabel(this, page, L"EnvValueLabel", L"Value:", kLabelLeft, 216 + 3);
  envValueEdit_ = AddEdit(this, page, L"EnvValueEdit", 56, 216, 361);
  label->SetFocusControl(envValueEdit_);
  envValueEdit_->OnChange = MakeMethod<&TFileEditForm::EnvValueEditChange>(this);
  envAddButton_ = AddButton(this, page, L"EnvAddButton", L"Add", 8, 244);
  envAddButton_->OnClick = MakeMethod<&TFileEditForm::EnvAddButtonClick>(this);
  envRemoveButton_ = AddButton(this, page, L"EnvRemoveButton", L"Remove", 89, 244);
  envRemoveButton_->OnClick = MakeMethod<&TFileEditForm::EnvRemoveButtonClick>(this);
  envRemoveButton_->SetEnabled(false);
}

void TFileEditForm::LanguageChanged(TObject*) {
  // List columns are collection items and not named components of the form, so their captions are
  // kept as named texts and set here by column position.
  envListView_->Columns()->Items(0)->SetCaption(languages_->GetText("NameColumn"));
  envListView_->Columns()->Items(1)->SetCaption(languages_->GetText("ValueColumn"));
}

void TFileEditForm::FormShow(TObject*) {
  // The page has to be changed before the name edit gets the focus, since a control on a hidden
  // page cannot take it.
  pageControl_->SetActivePageIndex(0);
  SetActiveControl(nameEdit_);
}

void TFileEditForm::LoadFrom(TStartFile* file) {
  nameEdit_->SetText(file->Caption());
  pathEdit_->SetText(file->Path());
  parametersEdit_->SetText(file->Parameters);
  directoryEdit_->SetText(file->Directory);
  descriptionEdit_->SetText(file->Description);
  websiteEdit_->SetText(file->Website());
  iconEdit_->SetText(file->Icon());
  autorunComboBox_->SetItemIndex(file->Autorun);
  hotKeyModifierComboBox_->SetItemIndex(file->HotKeyModifier);
  hotKeyCodeComboBox_->SetItemIndex(file->HotKeyCode);
  windowStateComboBox_->SetItemIndex(file->WindowState);
  executionActionComboBox_->SetItemIndex(file->ExecutionAction);
  hotKeyCheckBox_->SetChecked(file->HotKey);
  // Called directly so that the two boxes match the switch even when setting an unchanged state
  // raises no click.
  HotKeyCheckBoxClick(hotKeyCheckBox_);
  alarmFrame_->LoadFrom(file);
  hideFromTrayCheckBox_->SetChecked(file->HideFromTray());
  // Rows of an item loaded earlier would otherwise be saved into this one.
  envListView_->Items()->Clear();
  for (int i = 0; i < file->Environment->Count(); ++i) {
    auto [name, value] = SplitEnvironmentLine(file->Environment->Get(i));
    AddEnvironmentRow(name, value);
  }
  UpdateOkButton(this);
}

void TFileEditForm::SaveTo(TStartFile* file, HWND hotKeyWindow) {
  file->SetCaption(nameEdit_->Text());
  file->SetPath(pathEdit_->Text());
  file->Parameters = parametersEdit_->Text();
  file->Directory = directoryEdit_->Text();
  file->Description = descriptionEdit_->Text();
  file->SetWebsite(websiteEdit_->Text());
  file->SetIcon(iconEdit_->Text());
  // Without a selection ItemIndex is -1, which the cast to uint8_t would turn into 255; max makes
  // it 0, the first entry. The other boxes get the same floor.
  file->Autorun = static_cast<uint8_t>(std::max(0, autorunComboBox_->ItemIndex()));
  file->HotKey = hotKeyCheckBox_->Checked();
  file->HotKeyModifier = std::max(0, hotKeyModifierComboBox_->ItemIndex());
  file->HotKeyCode = std::max(0, hotKeyCodeComboBox_->ItemIndex());
  file->WindowState = static_cast<uint8_t>(std::max(0, windowStateComboBox_->ItemIndex()));
  file->ExecutionAction = std::max(0, executionActionComboBox_->ItemIndex());
  alarmFrame_->SaveTo(file);
  file->SetHideFromTray(hideFromTrayCheckBox_->Checked());
  // The list is rebuilt from the rows instead of patched, so removed rows vanish.
  // StoreEnvironmentRow drops rows without a name or value and merges names that differ only in
  // case.
  file->Environment->Clear();
  for (int i = 0; i < envListView_->Items()->Count(); ++i) {
    TListItem* row = envListView_->Items()->Item(i);
    std::wstring value = row->SubItems()->Count() > 0 ? row->SubItems()->Get(0) : std::wstring();
    StoreEnvironmentRow(file->Environment, row->Caption(), value);
  }
  // Registration follows after the switch, modifier and key have been written, so the item already
  // holds the new combination.
  file->RegisterHotKey(hotKeyWindow);
}

bool TFileEditForm::SelectApplication() {
  // HandleAllocated is asked first because Handle creates the window when there is none. A form
  // not yet on the screen is no fit owner, so the dialog then opens without one.
  if (!appOpenDialog_->Execute(HandleAllocated() && IsWindowVisible(Handle()) ? Handle() : nullptr)) return false;
  TakeApplication(appOpenDialog_->FileName);
  return true;
}

void TFileEditForm::TakeApplication(const std::wstring& fileName) {
  pathEdit_->SetText(ItemPathFor(fileName, SettingsFolder(), PortableMode()));
  // A name already entered is kept; the rest finds one for an empty field.
  if (!nameEdit_->Text().empty()) return;
  // Read from the chosen file itself, whatever the path became.
  TObjectPtr<TVelmarFileVersionInfo> version(TVelmarFileVersionInfo::Create(fileName));
  // The description in the version information gives a readable name; a file without one, such as
  // C:\Tools\edit.bat, falls back to edit.
  std::wstring name = version->GetValue(vvFileDescription);
  if (name.empty()) name = ChangeFileExt(ExtractFileName(fileName), L"");
  nameEdit_->SetText(name);
}

bool TFileEditForm::SelectFolder() {
  std::wstring folder;
  HWND owner = HandleAllocated() && IsWindowVisible(Handle()) ? Handle() : nullptr;
  if (!WideBrowseForFolder(owner, folder, languages_->GetText("SelectFolderTitle"), L"", nullptr,
                           BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, L"")) {
    return false;
  }
  TakeFolder(folder);
  return true;
}

void TFileEditForm::TakeFolder(const std::wstring& folder) {
  std::wstring path = ItemPathFor(folder, SettingsFolder(), PortableMode());
  pathEdit_->SetText(path);
  // The name is taken from the converted path, not from the folder, so a path that became a lone
  // dot is named Root.
  if (nameEdit_->Text().empty()) nameEdit_->SetText(FolderItemName(path));
}

void TFileEditForm::PathBrowseButtonClick(TObject*) { SelectApplication(); }

void TFileEditForm::DirectoryBrowseButtonClick(TObject*) {
  // The picker opens at the folder of the item's path, not at the present working folder. The
  // string carries the start in and the choice out.
  std::wstring folder = DirectoryPickerStart(pathEdit_->Text(), SettingsFolder(), PortableMode());
  if (!WideBrowseForFolder(Handle(), folder, languages_->GetText("SelectDirectoryTitle"), L"", nullptr,
                           BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, L"")) {
    return;
  }
  directoryEdit_->SetText(ItemPathFor(folder, SettingsFolder(), PortableMode()));
}

void TFileEditForm::IconBrowseButtonClick(TObject*) { BrowseIconInto(iconOpenDialog_, iconEdit_, Handle()); }

void TFileEditForm::UpdateOkButton(TObject*) {
  okButton_->SetEnabled(!nameEdit_->Text().empty() && !pathEdit_->Text().empty());
}

void TFileEditForm::PathKeyPress(TObject*, wchar_t& key) {
  // Setting the key to 0 discards the keystroke. Text put in by code, as in TakeApplication, does
  // not pass through this handler.
  if (PathCharacterRefused(key)) key = 0;
}

void TFileEditForm::ParametersKeyPress(TObject*, wchar_t& key) {
  if (ParameterCharacterRefused(key)) key = 0;
}

void TFileEditForm::HotKeyCheckBoxClick(TObject*) {
  bool on = hotKeyCheckBox_->Checked();
  hotKeyModifierComboBox_->SetEnabled(on);
  hotKeyCodeComboBox_->SetEnabled(on);
}

TListItem* TFileEditForm::AddEnvironmentRow(const std::wstring& name, const std::wstring& value) {
  TListItem* row = envListView_->Items()->Add();
  row->SetCaption(name);
  // The value becomes subitem 0 even when it is empty, so rows made here have a second column to
  // update.
  row->SubItems()->Add(value);
  return row;
}

void TFileEditForm::EnvAddButtonClick(TObject*) {
  TListItem* row = AddEnvironmentRow(L"", L"");
  // Selecting the row runs EnvListViewSelectItem, which empties the value edit for the new
  // variable. The row is then focused and scrolled into view before its caption is edited in
  // place.
  envListView_->SetSelected(row);
  row->SetFocused(true);
  row->MakeVisible();
  row->EditCaption();
}

void TFileEditForm::EnvRemoveButtonClick(TObject*) {
  int index = envListView_->ItemIndex();
  if (index < 0) return;
  envListView_->Items()->Delete(index);
  int count = envListView_->Items()->Count();
  if (count == 0) {
    envRemoveButton_->SetEnabled(false);
    return;
  }
  // The row that moved up into the gap is selected next, or else the new last one: of three rows,
  // deleting index 0 selects index 0 again, and deleting index 2 selects index 1.
  TListItem* next = envListView_->Items()->Item(index < count ? index : count - 1);
  envListView_->SetSelected(next);
  next->SetFocused(true);
}

// Typing goes straight into the selected row, so there is no separate step to accept a value. When
// EnvListViewSelectItem fills the edit, this handler can run too; the comparison then finds an
// equal value and leaves the row alone.
void TFileEditForm::EnvValueEditChange(TObject*) {
  TListItem* row = envListView_->Selected();
  if (!row) return;
  std::wstring value = envValueEdit_->Text();
  if (row->SubItems()->Count() == 0) {
    row->SubItems()->Add(value);
  } else if (row->SubItems()->Get(0) != value) {
    row->SubItems()->Put(0, value);
  }
}

void TFileEditForm::EnvListViewEditing(TObject*, TListItem*, bool&) {
  // Enter ends the edit instead of confirming the dialog.
  okButton_->SetDefault(false);
}

// Both ways out of an edit must give OK its default role back, here and in EnvListViewCancelEdit,
// or Enter would no longer confirm the dialog.
void TFileEditForm::EnvListViewEdited(TObject*, TListItem*, std::wstring&) { okButton_->SetDefault(true); }

void TFileEditForm::EnvListViewCancelEdit(TObject*, TListItem*) { okButton_->SetDefault(true); }

void TFileEditForm::EnvListViewSelectItem(TObject*, TListItem* item, bool selected) {
  // The list reports deselecting as well as selecting, so the button follows the current selection
  // rather than the argument.
  envRemoveButton_->SetEnabled(envListView_->Selected() != nullptr);
  // A row losing the selection must not put its value into the edit, from where it could be
  // written into the newly selected row.
  if (!selected) return;
  envValueEdit_->SetText(item->SubItems()->Count() > 0 ? item->SubItems()->Get(0) : std::wstring());
}

void TFileEditForm::EnvListViewKeyDown(TObject*, WORD& key, TShiftState) {
  if (key != VK_F2) return;
  if (TListItem* row = envListView_->Selected()) {
    // Zero marks the key as handled, so F2 has no further effect.
    key = 0;
    row->EditCaption();
  }
}

void TFileEditForm::CancelButtonClick(TObject*) {
  // Esc arrives here as well, since AddOkCancelButtons makes this the cancel button. A click
  // during a name's edit ends that edit, and the next one closes the dialog.
  if (TListItem* row = envListView_->ItemEditing()) {
    row->CancelEdit();
    return;
  }
  SetModalResult(mrCancel);
}
