/*
 * Adds a Play button and an info label to the open dialog and keeps both in step with the selected
 * file. Each selection change reads the file's header; only a file that parses gets a text and an
 * enabled button, which then plays FileName.
 */
#include "orbisk/library/wave_file_dialogs.h"

#include <mmsystem.h>

#include "orbisk/library/file_dialog_rules.h"
#include "orbisk/library/wave_files.h"
#include "vcl/file_utils.h"

TVelmarWaveOpenDialog::TVelmarWaveOpenDialog(TComponent* owner) : TVelmarExtraButtonFileDialog(owner) {
  ExtendedAlignment = veaBottom;
  ExtendedSize = 32;
  DefaultExt = L"wav";
  Filter = L"Wave files (*.wav)|*.wav|All files (*.*)|*.*";
  playButton_ = TButton::Create(this);
  playButton_->SetParent(Container());
  playButton_->SetCaption(L"Play");
  playButton_->SetEnabled(false);
  playButton_->OnClick = MakeMethod<&TVelmarWaveOpenDialog::PlayButtonClick>(this);
  infoLabel_ = TCustomLabel::Create(this);
  infoLabel_->SetParent(Container());
  infoLabel_->SetAutoSize(false);
  infoLabel_->SetLayout(tlCenter);
  infoLabel_->SetTransparent(true);
}

int TVelmarWaveOpenDialog::GetExtendedSize() const { return ExtendedSize + (ExtraButton()->Visible() ? 32 : 0); }

// Clears what an earlier showing of the same dialog object may have left.
void TVelmarWaveOpenDialog::DoShow() {
  playButton_->SetCaption(L"Play");
  playButton_->SetEnabled(false);
  infoLabel_->SetCaption(L"");
  inherited::DoShow();
}

void TVelmarWaveOpenDialog::DoClose() {
  // A null name stops the sound still playing, which would otherwise outlast the dialog.
  sndPlaySoundW(nullptr, SND_ASYNC | SND_NODEFAULT);
  inherited::DoClose();
}

void TVelmarWaveOpenDialog::DoAlign() {
  TRect container = Container()->BoundsRect();
  TWaveDialogLayout layout = LayOutWaveDialog(container, GetControlRect(vfcOkButton));
  auto place = [](TControl* control, const TRect& r) { control->SetBounds(r.Left, r.Top, r.Width(), r.Height()); };
  place(infoLabel_, layout.Label);
  place(playButton_, layout.PlayButton);
  if (ExtraButton()->Visible()) place(ExtraButton(), layout.ExtraButton);
  inherited::DoAlign();
}

void TVelmarWaveOpenDialog::DoSelectionChange() {
  TakeSelectedFileName();
  std::wstring info;
  // The file is opened only when FileExists accepts the name.
  bool valid = FileExists(FileName) && ReadWaveInfo(FileName, info);
  infoLabel_->SetCaption(valid ? info : L"");
  playButton_->SetEnabled(valid);
  inherited::DoSelectionChange();
}

void TVelmarWaveOpenDialog::PlayButtonClick(TObject*) {
  // Playing asynchronously keeps the dialog responsive; SND_NODEFAULT keeps the system's default
  // sound from replacing a file that cannot be played.
  sndPlaySoundW(FileName.c_str(), SND_ASYNC | SND_NODEFAULT);
}
