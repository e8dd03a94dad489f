/*
 * Builds the dialog for one note in code and moves the note's values into its controls and back.
 * LoadFrom fills the controls and locks them when the settings are read-only; SaveTo writes them
 * to the note and belongs after a confirmed dialog. In between, the handlers keep the OK button in
 * step with the name and the memo in the note's colour. The colour box holds the colour that is
 * stored; the memo only displays it.
 */
#include "orbisk/app/note_edit_forms.h"

#include "orbisk/app/application_settings.h"
#include "orbisk/library/color_utils.h"

namespace {

// Without a settings object the note counts as editable.
bool SettingsReadOnly() { return Settings && Settings->ReadOnly; }

constexpr int kLabelLeft = 8;
constexpr int kFieldLeft = 96;
// The fields end at 96 + 257 = 353, as does the memo at 8 + 345, which leaves a right margin of 8
// in the client width of 361.
constexpr int kFieldWidth = 257;

}  // namespace

TNoteEditForm::TNoteEditForm(TComponent* owner) : TEditForm(owner) {
  SetName(L"NoteEditForm");
  SetCaption(L"Edit note");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Position = poOwnerFormCenter;
  // The form sees keys before the focused control, so FormKeyDown can catch Ctrl+Enter while the
  // memo has the focus.
  KeyPreview = true;
  SetClientWidth(361);
  SetClientHeight(425);

  TLabel* nameLabel = AddLabel(this, this, L"NameLabel", L"Name:", kLabelLeft, 11);
  nameEdit_ = AddEdit(this, this, L"NameEdit", kFieldLeft, 8, kFieldWidth);
  nameLabel->SetFocusControl(nameEdit_);
  nameEdit_->OnChange = MakeMethod<&TNoteEditForm::NameEditChange>(this);

  TLabel* textLabel = AddLabel(this, this, L"TextLabel", L"Text:", kLabelLeft, 38);
  textMemo_ = TMemo::Create(this);
  textMemo_->SetName(L"TextMemo");
  textMemo_->SetParent(this);
  textMemo_->SetBounds(kLabelLeft, 56, 345, 180);
  textMemo_->SetMaxLength(10000);
  textMemo_->SetScrollBars(ssVertical);
  // Tab is typed into the text here instead of moving the focus on.
  textMemo_->SetWantTabs(true);
  textLabel->SetFocusControl(textMemo_);

  AddLabel(this, this, L"ColorLabel", L"Colour:", kLabelLeft, 249);
  colorBox_ = TVelmarColorBox::Create(this);
  colorBox_->SetName(L"ColorBox");
  colorBox_->SetParent(this);
  colorBox_->SetBounds(kFieldLeft, 244, 75, 25);
  colorBox_->OnChange = MakeMethod<&TNoteEditForm::ColorBoxChange>(this);
  colorBox_->OnPreview = MakeMethod<&TNoteEditForm::ColorBoxPreview>(this);

  AddLabel(this, this, L"NoteStyleLabel", L"Show:", kLabelLeft, 279);
  // The order of the entries is the stored value: 0 follows the general setting, 1 shows the first
  // line, 2 the full text. The word break box works alike, so new entries belong at the end.
  noteStyleComboBox_ = AddComboBox(this, this, L"NoteStyleComboBox", kFieldLeft, 276, kFieldWidth,
                                   {L"Default", L"First line only", L"Full text"});
  AddLabel(this, this, L"WordBreakLabel", L"Word break:", kLabelLeft, 307);
  wordBreakComboBox_ =
      AddComboBox(this, this, L"WordBreakComboBox", kFieldLeft, 304, kFieldWidth, {L"Default", L"Off", L"On"});
  AddLabel(this, this, L"AlarmLabel", L"Reminder:", kLabelLeft, 336);
  alarmFrame_ = TAlarmFrame::Create(this);
  alarmFrame_->SetParent(this);
  alarmFrame_->SetLeft(kLabelLeft);
  alarmFrame_->SetTop(354);

  // NameEditChange uses okButton_, so the name must not be changed before this point.
  AddOkCancelButtons(this, okButton_, cancelButton_, false);
  OnShow = MakeMethod<&TNoteEditForm::FormShow>(this);
  OnKeyDown = MakeMethod<&TNoteEditForm::FormKeyDown>(this);

  // Each row finds its control by the component name set above, so renaming a control means
  // changing its row too. The entries of a list are parted by a backslash and an n, and must keep
  // the number and order of the English ones, because the item index is what gets stored.
  languages_ = CreateDialogLanguages(
      this,
      {
          {"Caption", L"", L"Notiz bearbeiten", L"\u7F16\u8F91\u4FBF\u7B3A"},
          {"NameLabel.Caption", L"", L"Name:", L"\u540D\u79F0:"},
          {"TextLabel.Caption", L"", L"Text:", L"\u6587\u672C:"},
          {"ColorLabel.Caption", L"", L"Farbe:", L"\u989C\u8272:"},
          {"NoteStyleLabel.Caption", L"", L"Anzeigen:", L"\u663E\u793A:"},
          {"NoteStyleComboBox.Items", L"", L"Standard\\nNur erste Zeile\\nGanzer Text",
           L"\u9ED8\u8BA4\\n\u4EC5\u7B2C\u4E00\u884C\\n\u5168\u90E8\u6587\u672C"},
          {"WordBreakLabel.Caption", L"", L"Zeilenumbruch:", L"\u81EA\u52A8\u6362\u884C:"},
          {"WordBreakComboBox.Items", L"", L"Standard\\nAus\\nEin", L"\u9ED8\u8BA4\\n\u5173\\n\u5F00"},
          {"AlarmLabel.Caption", L"", L"Erinnerung:", L"\u63D0\u9192:"},
          {"AlarmFrame.ModeComboBox.Items", L"",
           L"Kein Alarm\\nEinmal\\nJ\u00e4hrlich\\nMonatlich\\nW\u00f6chentlich\\nT\u00e4glich\\nSt\u00fcndlich",
           L"\u65E0\u63D0\u9192\\n\u4E00\u6B21\\n\u6BCF\u5E74\\n\u6BCF\u6708\\n\u6BCF\u5468\\n\u6BCF\u5929\\n\u6BCF\u5C0F\u65F6"},
      },
      {});
}

void TNoteEditForm::FormShow(TObject*) { SetActiveControl(nameEdit_); }

void TNoteEditForm::LoadFrom(TStartNote* note) {
  const bool editable = !SettingsReadOnly();
  nameEdit_->SetText(note->Caption());
  textMemo_->SetText(note->Text());
  SetNoteColor(TColor(note->Color()));
  noteStyleComboBox_->SetItemIndex(note->Style());
  wordBreakComboBox_->SetItemIndex(note->WordBreak());
  alarmFrame_->LoadFrom(note);
  // Read-only rather than disabled, so that long text can still be scrolled, selected and copied.
  nameEdit_->SetReadOnly(!editable);
  textMemo_->SetReadOnly(!editable);
  for (TWinControl* control : std::initializer_list<TWinControl*>{
           colorBox_, noteStyleComboBox_, wordBreakComboBox_, alarmFrame_->ModeComboBox()}) {
    control->SetEnabled(editable);
  }
  // The pickers are only switched off here; for an editable note they stay as the alarm frame's
  // LoadFrom left them.
  if (!editable) {
    alarmFrame_->DatePicker()->SetEnabled(false);
    alarmFrame_->TimePicker()->SetEnabled(false);
  }
  // Sets the OK button for the loaded name, even if setting the text raised no change event.
  NameEditChange(this);
}

// Does not check for read-only settings itself; that is up to the caller.
void TNoteEditForm::SaveTo(TStartNote* note) {
  note->SetCaption(nameEdit_->Text());
  note->SetText(textMemo_->Text());
  note->SetColor(static_cast<int32_t>(colorBox_->Color()));
  // A box without a selection has index -1, which is stored as 0, the default.
  note->SetStyle(std::max(0, noteStyleComboBox_->ItemIndex()));
  note->SetWordBreak(std::max(0, wordBreakComboBox_->ItemIndex()));
  alarmFrame_->SaveTo(note);
}

void TNoteEditForm::SetNoteColor(TColor color) {
  colorBox_->SetColor(color);
  ShowTextColor(color);
}

// Leaves the colour box alone, so a previewed colour is not stored by SaveTo unless it is also
// chosen. The font colour is derived anew each time to stay readable on the background.
void TNoteEditForm::ShowTextColor(TColor color) {
  textMemo_->SetColor(color);
  textMemo_->Font()->SetColor(ContrastColor(color));
}

void TNoteEditForm::NameEditChange(TObject*) { okButton_->SetEnabled(!nameEdit_->Text().empty()); }

void TNoteEditForm::ColorBoxChange(TObject*) { ShowTextColor(colorBox_->Color()); }

void TNoteEditForm::ColorBoxPreview(TObject*, TColor color) { ShowTextColor(color); }

void TNoteEditForm::FormKeyDown(TObject*, WORD& key, TShiftState shift) {
  if (key != VK_RETURN || !shift.Contains(ssCtrl)) return;
  // The key is used up here, so the memo does not also receive it; Enter without Ctrl is passed on
  // untouched.
  key = 0;
  SetModalResult(mrOk);
}
