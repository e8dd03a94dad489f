// The sound open dialog: the system's open dialog with a strip below that
// shows the length and format of the selected WAVE file, a Play button and
// an extra button whose handler may end the dialog with a result of its
// own.
#pragma once

#include <string>

#include "orbisk/library/file_dialogs.h"
#include "vcl/buttons.h"
#include "vcl/std_controls.h"

// Sender and the result the extra button ends the dialog with (0: the
// dialog goes on).
using TVelmarModalResultEvent = TMethodPointer<void(TObject* sender, int& modalResult)>;

class TVelmarWaveOpenDialog : public TVelmarCustomExtendedFileDialog {
  VCL_CLASS(TVelmarWaveOpenDialog, TVelmarCustomExtendedFileDialog)
 public:
  // Below, 32 high; "wav" appended; WAVE and all files.
  explicit TVelmarWaveOpenDialog(TComponent* owner);

  TVelmarModalResultEvent OnSpecialClick;

  // Without the extra button; true when a file was chosen.
  bool Execute() override;
  using inherited::Execute;
  // With the extra button captioned Caption: 1 when a file was chosen,
  // otherwise the extra button's result, 2 when cancelled.
  int ExecuteWithButton(const std::wstring& caption);

  TButton* PlayButton() const { return playButton_; }
  TCustomLabel* InfoLabel() const { return infoLabel_; }
  TButton* ExtraButton() const { return extraButton_; }

 protected:
  // 32 more while the extra button shows.
  int GetExtendedSize() const override;
  void DoShow() override;
  void DoClose() override;
  void DoAlign() override;
  // The info of the selected file (none for a file that is not WAVE).
  void DoSelectionChange() override;

 private:
  void PlayButtonClick(TObject* sender);
  void ExtraButtonClick(TObject* sender);

  TButton* playButton_;
  TCustomLabel* infoLabel_;
  TButton* extraButton_;
  int result_ = 2;
};
