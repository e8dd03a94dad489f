/*
 * Fills the strip of the picture dialog and keeps it in step with the selection. The constructor
 * creates the label, thumbnail and control panel inside the container, DoAlign places them by a
 * computed layout, and DoSelectionChange loads the selected file to fill both label and thumbnail
 * or blanks both. Each override does its own work first and then calls the inherited method.
 */
#include "orbisk/library/graphic_file_dialogs.h"

#include "orbisk/library/file_dialog_rules.h"
#include "vcl/bitmap.h"
#include "vcl/file_utils.h"
#include "vcl/float_format.h"
#include "vcl/pictures.h"
#include "vcl/text_utils.h"

std::wstring GraphicSizeLine(const std::wstring& caption, int width, int height, const TFormatSettings& settings) {
  std::wstring line = WideReplaceText(caption, L"<width>", std::to_wstring(width));
  line = WideReplaceText(line, L"<height>", std::to_wstring(height));
  // The factors become double before multiplying, so large pictures cannot overflow int. A size of
  // 4000 x 3000 gives 12.00.
  double megapixels = static_cast<double>(width) * static_cast<double>(height) * 0.000001;
  return WideReplaceText(line, L"<megapixels>", FloatToStrF(megapixels, ffFixed, 15, 2, settings));
}

// TVelmarGraphicOpenDialog

TVelmarGraphicOpenDialog::TVelmarGraphicOpenDialog(TComponent* owner) : TVelmarExtraButtonFileDialog(owner) {
  ExtendedSize = 160;
  Filter = kGraphicFilter;
  label_ = TCustomLabel::Create(this);
  label_->SetParent(Container());
  label_->SetAutoSize(false);
  label_->SetAlignment(taCenter);
  label_->SetLayout(tlCenter);
  label_->SetTransparent(true);
  thumbnail_ = TVelmarThumbnail::Create(this);
  thumbnail_->SetParent(Container());
  controlPanel_ = TPanel::Create(this);
  controlPanel_->SetParent(Container());
  controlPanel_->SetBevelOuter(bvNone);
  controlPanel_->SetBevelInner(bvNone);
  // Stays hidden until DoShow applies ControlPanelVisible, which a caller can set after
  // construction.
  controlPanel_->SetVisible(false);
}

void TVelmarGraphicOpenDialog::DoShow() {
  // Removes any preview left from before, so the dialog opens without a stale picture.
  thumbnail_->SetGraphic(nullptr);
  controlPanel_->SetVisible(ControlPanelVisible);
  inherited::DoShow();
}

void TVelmarGraphicOpenDialog::DoClose() {
  controlPanel_->SetVisible(false);
  thumbnail_->SetGraphic(nullptr);
  inherited::DoClose();
}

void TVelmarGraphicOpenDialog::DoAlign() {
  // The layout depends on whether the panel is visible, so DoShow sets that before its inherited
  // call.
  TGraphicDialogLayout layout =
      LayOutGraphicDialog(Container()->BoundsRect(), GetControlRect(vfcCancelButton), controlPanel_->Visible());
  auto place = [](TControl* control, const TRect& r) { control->SetBounds(r.Left, r.Top, r.Width(), r.Height()); };
  place(label_, layout.Label);
  place(thumbnail_, layout.Thumbnail);
  if (controlPanel_->Visible()) place(controlPanel_, layout.ControlPanel);
  if (ExtraButton()->Visible()) place(ExtraButton(), layout.ExtraButton);
  inherited::DoAlign();
}

void TVelmarGraphicOpenDialog::DoSelectionChange() {
  // Must come first, because FileName is what the test and the load below read.
  TakeSelectedFileName();
  bool shown = false;
  if (FileExists(FileName)) {
    TObjectPtr<TBitmap> picture(TBitmap::Create());
    try {
      LoadPictureFromFile(FileName, picture.get());
      label_->SetCaption(GraphicSizeLine(LabelCaption, picture->Width(), picture->Height()));
      thumbnail_->SetGraphic(picture.get());
      // Set only after loading, caption and thumbnail have all succeeded; an exception in any of
      // them leads to the blanking below, which also clears a caption already set.
      shown = true;
    } catch (const std::exception&) {
      // Not a picture the library reads: nothing to preview.
    }
  }
  if (!shown) {
    label_->SetCaption(L"");
    thumbnail_->SetGraphic(nullptr);
  }
  inherited::DoSelectionChange();
}
