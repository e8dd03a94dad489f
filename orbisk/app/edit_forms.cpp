/*
 * Supplies the pieces from which the dialogs put themselves together in code. The Add functions
 * create a component that the form owns but that sits on a given parent, so tab pages can hold it
 * while the form frees it. The names set there matter, because CreateDialogLanguages looks
 * components up by name before adding the shared translations. The icon functions create the file
 * dialog and turn its result into an item path.
 */
#include "orbisk/app/edit_forms.h"

#include "orbisk/app/application_settings.h"
#include "orbisk/app/item_paths.h"
#include "orbisk/library/system_utils.h"
#include "vcl/text_utils.h"

void TEditForm::Activate() {
  inherited::Activate();
  KeepFormOnMonitors(this, true);
}

TVelmarLanguages* CreateDialogLanguages(TComponent* form, std::initializer_list<TDialogTranslation> properties,
                                        std::initializer_list<TDialogTranslation> texts) {
  TVelmarLanguages* languages = TVelmarLanguages::Create(form);
  languages->SetName(L"Languages");
  // The order has to match the value lists below, which give English, German and Chinese by
  // position.
  for (const char* language : {"english", "german", "chinese"}) languages->Languages()->Add(language);
  // What the dialogs share: Cancel and the icon file dialog.
  const TDialogTranslation shared[] = {
      {"CancelButton.Caption", L"", L"Abbrechen", L"\u53D6\u6D88"},
      {"IconOpenDialog.Title", L"", L"Symboldatei ausw\u00e4hlen", L"\u9009\u62E9\u56FE\u6807\u6587\u4EF6"},
      {"IconOpenDialog.Filter", L"", L"Symbole (*.ico;*.exe;*.scr)|*.ico;*.exe;*.scr|Alle Dateien (*.*)|*.*",
       L"\u56FE\u6807\u6587\u4EF6 (*.ico;*.exe;*.scr)|*.ico;*.exe;*.scr|\u6240\u6709\u6587\u4EF6 (*.*)|*.*"},
  };
  for (const TDialogTranslation& entry : shared) {
    // The part before the dot names the component: IconOpenDialog.Filter gives IconOpenDialog. The
    // autorun dialog has no such component, so it skips those entries. A shared name without a dot
    // would break this line, as find's npos would be used as the length.
    std::string component(entry.Name, std::string(entry.Name).find('.'));
    if (!form->FindComponent(AnsiToWide(component))) continue;
    languages->Properties()->Add(entry.Name, {entry.English, entry.German, entry.Chinese});
  }
  for (const TDialogTranslation& entry : properties) {
    languages->Properties()->Add(entry.Name, {entry.English, entry.German, entry.Chinese});
  }
  for (const TDialogTranslation& entry : texts) {
    languages->Texts()->Add(entry.Name, {entry.English, entry.German, entry.Chinese});
  }
  return languages;
}

TLabel* AddLabel(TComponent* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption, int left,
                 int top) {
  TLabel* label = TLabel::Create(form);
  label->SetName(name);
  label->SetParent(parent);
  label->SetCaption(caption);
  label->SetLeft(left);
  label->SetTop(top);
  return label;
}

TEdit* AddEdit(TComponent* form, TWinControl* parent, const wchar_t* name, int left, int top, int width) {
  TEdit* edit = TEdit::Create(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, width, 21);
  return edit;
}

TButton* AddButton(TComponent* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption, int left,
                   int top, int width, int height) {
  TButton* button = TButton::Create(form);
  button->SetName(name);
  button->SetParent(parent);
  button->SetCaption(caption);
  button->SetBounds(left, top, width, height);
  return button;
}

TComboBox* AddComboBox(TComponent* form, TWinControl* parent, const wchar_t* name, int left, int top, int width,
                       std::initializer_list<const wchar_t*> items) {
  TComboBox* combo = TComboBox::Create(form);
  combo->SetName(name);
  combo->SetParent(parent);
  combo->SetStyle(csDropDownList);
  combo->SetBounds(left, top, width, 21);
  for (const wchar_t* item : items) combo->Items()->Add(item);
  // A box created empty starts with nothing selected, so a caller that fills it later must select
  // an entry itself.
  combo->SetItemIndex(items.size() > 0 ? 0 : -1);
  return combo;
}

void AddOkCancelButtons(TCustomForm* form, TButton*& ok, TButton*& cancel, bool okEnabled) {
  // The form's client size must be set before this call. For 249 x 113, top is 80 and right is
  // 241: OK spans 83 to 158 and Cancel 166 to 241, with 8 pixels between them, at the right and
  // below.
  const int top = form->ClientHeight() - 33;
  const int right = form->ClientWidth() - 8;
  ok = AddButton(form, form, L"OKButton", L"OK", right - 158, top);
  ok->SetDefault(true);
  ok->ModalResult = mrOk;
  ok->SetEnabled(okEnabled);
  cancel = AddButton(form, form, L"CancelButton", L"Cancel", right - 75, top);
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
}

TOpenDialog* CreateIconOpenDialog(TComponent* form) {
  TOpenDialog* dialog = TOpenDialog::Create(form);
  dialog->SetName(L"IconOpenDialog");
  dialog->Title = L"Select icon file";
  dialog->DefaultExt = L"exe";
  dialog->Filter = L"Icon files (*.ico;*.exe;*.scr)|*.ico;*.exe;*.scr|All files (*.*)|*.*";
  dialog->Options = {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};
  return dialog;
}

void BrowseIconInto(TOpenDialog* dialog, TEdit* edit, HWND owner) {
  // A cancelled dialog leaves the edit as it was.
  if (!dialog->Execute(owner)) return;
  edit->SetText(ItemPathFor(dialog->FileName, Settings ? Settings->SettingsFolder : std::wstring(), PortableMode()));
}
