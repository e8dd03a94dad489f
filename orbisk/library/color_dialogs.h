// The colour dialog: asks for one colour in a modal window built in code,
// with a 256 x 256 chart and a bar over one of six models, a preview of the
// new colour against the old one, fields for hue, saturation, brightness,
// red, green, blue and the hexadecimal code, optional web-safe rounding, an
// optional opacity slider and five user colour slots shared with every
// running instance through the colour service. Every colour it shows is
// reported through OnPreview at once, so a caller can show it live.
#pragma once

#include <string>

#include "orbisk/library/check_boxes.h"
#include "orbisk/library/color_dialog_controls.h"
#include "orbisk/library/num_edits.h"
#include "orbisk/library/track_bars.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"

VCL_ENUM(TVelmarColorDialogOption, vcoOpacity, vcoWebSafe, vcoUserDefinedColors);
using TVelmarColorDialogOptions = TSet<TVelmarColorDialogOption>;

using TVelmarColorEvent = TMethodPointer<void(TObject* sender, TColor color)>;

// Texts of the dialog.
extern const wchar_t kSelectColorCaption[];  // "Select color"
extern const wchar_t kOpacityCaption[];      // "Opacity: <pos> %"
extern const wchar_t kValuesCaption[];       // "Values (%s)"
extern const wchar_t kHexCodeCaption[];      // "Hex code"
extern const wchar_t kWebSafeCaption[];      // "web-safe"
// "hue", "saturation", "brightness", "red", "green", "blue".
const wchar_t* ColorComponentName(TVelmarColorComponent model);

class TVelmarColorForm : public TForm {
  VCL_CLASS(TVelmarColorForm, TForm)
 public:
  // Client 463 x 303, centred, a single border with only the system menu.
  explicit TVelmarColorForm(TComponent* owner);

  // The dialog's state (filled by the dialog before Prepare).
  TColor Color = clBlack;
  TColor OldColor = clBlack;
  int Opacity = 100;
  int OldOpacity = 100;
  TVelmarColorComponent Model() const { return model_; }
  bool ShowOpacity = false;
  bool UserDefinedColors = false;
  bool WebSafe = false;
  TVelmarBoxControlLook Look = vclRoundedRect;
  // Where every colour shown goes (the dialog's OnPreview).
  TVelmarColorEvent PreviewLink;

  // Before the modal run: slots, filter, controls and fields from the
  // state. After it, also when it failed: the slots stop listening.
  void Prepare();
  void Finish();

  void SetModel(TVelmarColorComponent model);
  TColor ApplyFilter(TColor color) const;
  // Synchronisation: the colour from one group of values into the others,
  // each ending with a report through PreviewLink.
  void ShowFromHSB(uint32_t hue, uint32_t saturation, uint32_t brightness);
  void ShowFromRGB(uint8_t red, uint8_t green, uint8_t blue);
  void ShowFromHex(int hex);
  void SetHSBValues(uint32_t hue, uint32_t saturation, uint32_t brightness);
  void SetRGBValues(uint8_t red, uint8_t green, uint8_t blue);

  TVelmarColorChart* Chart() const { return chart_; }
  TVelmarColorBar* Bar() const { return bar_; }
  TVelmarColorPreview* Preview() const { return preview_; }
  TVelmarTrackBar* OpacityBar() const { return opacityBar_; }
  TGroupBox* ValuesGroup() const { return valuesGroup_; }
  TRadioButton* Radio(int index) const { return radios_[index]; }
  // 0..2 hue in degrees, saturation and brightness in per cent; 3..5
  // red, green, blue.
  TVelmarIntEdit* ValueEdit(int index) const { return edits_[index]; }
  TVelmarIntEdit* HexEdit() const { return hexEdit_; }
  TVelmarCheckBox* WebSafeBox() const { return webSafeBox_; }
  TButton* OkButton() const { return okButton_; }
  TButton* CancelButton() const { return cancelButton_; }
  // nullptr before Prepare or without user colours.
  TVelmarColorContainer* Slot(int index) const { return slots_[index]; }

 private:
  void Report();
  void ShowRGBEdits(uint8_t red, uint8_t green, uint8_t blue);
  void ShowHSBEdits(uint32_t hue, uint32_t saturation, uint32_t brightness);
  void EditHSB(uint32_t& hue, uint32_t& saturation, uint32_t& brightness) const;
  // Chart and bar take the colour the RGB fields show.
  void ChartFollowRGBEdits();
  void ChartChangeHSB(TObject* sender, uint32_t hue, uint32_t saturation, uint32_t brightness);
  void ChartChangeRGB(TObject* sender, uint8_t red, uint8_t green, uint8_t blue);
  void HSBEditChange(TObject* sender);
  void HSBEditExit(TObject* sender);
  void RGBEditChange(TObject* sender);
  void RGBEditExit(TObject* sender);
  void HexEditChange(TObject* sender);
  void HexEditExit(TObject* sender);
  void RadioClick(TObject* sender);
  void WebSafeClick(TObject* sender);
  void OpacityChange(TObject* sender);
  void PreviewRevert(TObject* sender);
  void SlotSet(TObject* sender);
  void SlotPick(TObject* sender);
  void SlotGetSetColor(TObject* sender, TColor& color);
  void UserColorChanged(TObject* sender, int index, TColor color);
  void DrawOpacityTrack(TObject* sender, TCanvas* canvas, TVelmarSlideBarOrientation orientation, TRect bounds,
                        TPoint center);

  TVelmarColorComponent model_ = vccHue;
  const TVelmarColorFilter* filter_ = nullptr;
  bool listening_ = false;
  TVelmarColorChart* chart_;
  TVelmarColorBar* bar_;
  TVelmarColorPreview* preview_;
  TVelmarTrackBar* opacityBar_;
  TGroupBox* valuesGroup_;
  TRadioButton* radios_[6];
  TVelmarIntEdit* edits_[6];
  TGroupBox* hexGroup_;
  TVelmarCheckBox* webSafeBox_;
  TVelmarIntEdit* hexEdit_;
  TButton* okButton_;
  TButton* cancelButton_;
  TVelmarColorContainer* slots_[5] = {};
};

class TVelmarColorDialog : public TComponent {
  VCL_CLASS(TVelmarColorDialog, TComponent)
 public:
  explicit TVelmarColorDialog(TComponent* owner) : TComponent(owner) {}

  // In: the starting colour (system colours resolved); out after OK.
  TColor Color = clBlack;
  TVelmarColorComponent ColorComponent = vccHue;
  int Opacity() const { return opacity_; }
  // Clamped into 0..100.
  void SetOpacity(int opacity);
  // Empty: "Select color".
  std::wstring Caption;
  TVelmarColorDialogOptions Options{vcoUserDefinedColors};
  TVelmarBoxControlLook Look = vclRoundedRect;
  TVelmarColorEvent OnPreview;

  // Runs the dialog; true after OK. After Cancel the starting colour is
  // reported once more through OnPreview.
  bool Execute();
  // The form while Execute runs.
  TVelmarColorForm* Form() const { return form_; }

 private:
  void PreviewLink(TObject* sender, TColor color);

  int opacity_ = 100;
  TVelmarColorForm* form_ = nullptr;
};
