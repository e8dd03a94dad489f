// What the item edit dialogs and the run-as dialog share: the editors'
// base form, which moves itself back onto the monitor that shows most of
// it whenever it is activated, and the small building blocks every dialog of the
// program is built from in code (labels, edits, buttons, its translation
// table in the program's three languages).
#pragma once

#include <initializer_list>
#include <string>

#include "orbisk/library/languages.h"
#include "orbisk/library/modal_dialogs.h"
#include "vcl/buttons.h"
#include "vcl/common_dialogs.h"
#include "vcl/std_controls.h"

class TEditForm : public TVelmarModalDialog {
  VCL_CLASS(TEditForm, TVelmarModalDialog)
 public:
  using inherited::inherited;

 protected:
  void Activate() override;
};

// One entry of a dialog's translation table: a property of a component
// (its path and name) or a named text, in English (empty for a property:
// the designed value), German and Chinese.
struct TDialogTranslation {
  const char* Name;
  const wchar_t* English;
  const wchar_t* German;
  const wchar_t* Chinese;
};

// The dialog's table "Languages" with the languages english, german and
// chinese, and the shared entries of the components it has (Cancel, the
// icon file dialog); make it last, so it finds the dialog's components.
TVelmarLanguages* CreateDialogLanguages(TComponent* form, std::initializer_list<TDialogTranslation> properties,
                                        std::initializer_list<TDialogTranslation> texts);

// Components of a dialog, owned by Form, on Parent, at the given place.
TLabel* AddLabel(TComponent* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption, int left,
                 int top);
TEdit* AddEdit(TComponent* form, TWinControl* parent, const wchar_t* name, int left, int top, int width);
TButton* AddButton(TComponent* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption, int left,
                   int top, int width = 75, int height = 25);
TComboBox* AddComboBox(TComponent* form, TWinControl* parent, const wchar_t* name, int left, int top, int width,
                       std::initializer_list<const wchar_t*> items);
// OK (the default button, result OK, disabled when asked) and Cancel
// (the cancel button, result Cancel) at the bottom right of the form's
// client area.
void AddOkCancelButtons(TCustomForm* form, TButton*& ok, TButton*& cancel, bool okEnabled);
// IconOpenDialog of the file and group editors ("Select icon file", icon
// files and all files, the file must exist), and its browse button: the
// chosen file into Edit, relative to the settings folder in portable mode.
TOpenDialog* CreateIconOpenDialog(TComponent* form);
void BrowseIconInto(TOpenDialog* dialog, TEdit* edit, HWND owner);
