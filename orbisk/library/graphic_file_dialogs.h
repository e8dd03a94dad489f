// The picture open dialog: the system's open dialog with a strip below
// that previews the selected picture in a thumbnail above its size line,
// an optional control panel and an extra button whose handler may end the
// dialog with a result of its own.
#pragma once

#include <string>

#include "orbisk/library/file_dialogs.h"
#include "orbisk/library/thumbnails.h"
#include "vcl/buttons.h"
#include "vcl/extra_controls.h"
#include "vcl/format_settings.h"
#include "vcl/std_controls.h"

// The size line's initial caption.
constexpr wchar_t kGraphicLabelCaption[] = L"<width> x <height> (<megapixels> MP)";

// Caption with every "<width>" and "<height>" (letter case ignored) the
// picture's size and "<megapixels>" width x height / 1,000,000 with two
// decimals and the settings' decimal separator.
std::wstring GraphicSizeLine(const std::wstring& caption, int width, int height,
                             const TFormatSettings& settings = FormatSettings);

// The picture formats the class library reads.
constexpr wchar_t kGraphicFilter[] =
    L"All pictures (*.dib;*.jpg;*.jpeg;*.bmp;*.png)|*.dib;*.jpg;*.jpeg;*.bmp;*.png|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|"
    L"JPEG pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG pictures (*.png)|*.png";

class TVelmarGraphicOpenDialog : public TVelmarExtraButtonFileDialog {
  VCL_CLASS(TVelmarGraphicOpenDialog, TVelmarExtraButtonFileDialog)
 public:
  // A strip of 160 below; the picture formats above.
  explicit TVelmarGraphicOpenDialog(TComponent* owner);

  std::wstring LabelCaption = kGraphicLabelCaption;
  bool ControlPanelVisible = false;
  TVelmarThumbnailQuality PreviewQuality() const { return thumbnail_->Quality(); }
  void SetPreviewQuality(TVelmarThumbnailQuality quality) { thumbnail_->SetQuality(quality); }

  TCustomLabel* SizeLabel() const { return label_; }
  TVelmarThumbnail* Thumbnail() const { return thumbnail_; }
  TPanel* ControlPanel() const { return controlPanel_; }

 protected:
  void DoShow() override;
  void DoClose() override;
  void DoAlign() override;
  // The preview and size line of the selected picture (none for a file
  // that cannot be read as one).
  void DoSelectionChange() override;

 private:

  TCustomLabel* label_;
  TVelmarThumbnail* thumbnail_;
  TPanel* controlPanel_;
};
