// The note editor: a note's name, text (the text area in the note's
// colour), colour, style, word break and reminder. With read-only
// settings it shows the note without letting it change.
#pragma once

#include "orbisk/app/alarm_frames.h"
#include "orbisk/app/edit_forms.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/color_controls.h"
#include "vcl/std_controls.h"

class TNoteEditForm : public TEditForm {
  VCL_CLASS(TNoteEditForm, TEditForm)
 public:
  // Client 361 x 425, centred on its owner; style and word break at their
  // first entry; OK disabled.
  explicit TNoteEditForm(TComponent* owner);

  void LoadFrom(TStartNote* note);
  void SaveTo(TStartNote* note);
  // The colour box's colour, with the text area following it.
  void SetNoteColor(TColor color);

  TEdit* NameEdit() const { return nameEdit_; }
  TMemo* TextMemo() const { return textMemo_; }
  TVelmarColorBox* ColorBox() const { return colorBox_; }
  TComboBox* NoteStyleComboBox() const { return noteStyleComboBox_; }
  TComboBox* WordBreakComboBox() const { return wordBreakComboBox_; }
  TAlarmFrame* AlarmFrame() const { return alarmFrame_; }
  TButton* OKButton() const { return okButton_; }
  TButton* CancelButton() const { return cancelButton_; }
  TVelmarLanguages* Languages() const { return languages_; }

 private:
  void FormShow(TObject* sender);
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void NameEditChange(TObject* sender);
  void ColorBoxChange(TObject* sender);
  void ColorBoxPreview(TObject* sender, TColor color);
  void ShowTextColor(TColor color);

  TEdit* nameEdit_;
  TMemo* textMemo_;
  TVelmarColorBox* colorBox_;
  TComboBox* noteStyleComboBox_;
  TComboBox* wordBreakComboBox_;
  TAlarmFrame* alarmFrame_;
  TButton* okButton_;
  TButton* cancelButton_;
  TVelmarLanguages* languages_;
};
