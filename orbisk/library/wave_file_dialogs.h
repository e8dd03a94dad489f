// The sound open dialog: the system's open dialog with a strip below that
// shows the length and format of the selected WAVE file, a Play button and
// an extra button whose handler may end the dialog with a result of its
// own.
#pragma once

#include <string>

#include "orbisk/library/file_dialogs.h"
#include "vcl/buttons.h"
#include "vcl/std_controls.h"

class TVelmarWaveOpenDialog : public TVelmarExtraButtonFileDialog {
  VCL_CLASS(TVelmarWaveOpenDialog, TVelmarExtraButtonFileDialog)
 public:
  // Below, 32 high; "wav" appended; WAVE and all files.
  explicit TVelmarWaveOpenDialog(TComponent* owner);


  TButton* PlayButton() const { return playButton_; }
  TCustomLabel* InfoLabel() const { return infoLabel_; }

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

  TButton* playButton_;
  TCustomLabel* infoLabel_;
};
