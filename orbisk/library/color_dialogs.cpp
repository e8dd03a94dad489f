/*
 * Runs a modal colour picker in which the chart, bar, number edits, hex edit and preview follow
 * one colour, held in Color. A new colour goes to the chart and bar, whose setters fire no event,
 * and through a Set...Values or ShowFrom... method that fills edits and ends in Report. The
 * ShowFrom... methods leave alone the edits their value came from. Execute fills the form's fields
 * first, then calls Prepare, the modal loop and Finish in that order, and takes colour, model and
 * opacity back only after OK.
 */
#include "orbisk/library/color_dialogs.h"

#include <algorithm>

#include "orbisk/library/color_definition_service.h"
#include "orbisk/library/color_utils.h"
#include "orbisk/library/wide_string_utils.h"

const wchar_t kSelectColorCaption[] = L"Select color";
const wchar_t kOpacityCaption[] = L"Opacity: <pos> %";
const wchar_t kValuesCaption[] = L"Values (%s)";
const wchar_t kHexCodeCaption[] = L"Hex code";
const wchar_t kWebSafeCaption[] = L"web-safe";

namespace {

const wchar_t kOkCaption[] = L"OK";
const wchar_t kCancelCaption[] = L"Cancel";
// Indexed by TVelmarColorComponent, like kEditMaximum and the names in ColorComponentName: hue,
// saturation, brightness, red, green, blue. The index is also the Tag that RadioClick casts back
// to a model, so these orders must agree.
const wchar_t* const kRadioCaptions[] = {L"H:", L"S:", L"B:", L"R:", L"G:", L"B:"};
const int kEditMaximum[] = {359, 100, 100, 255, 255, 255};

// These read the bytes of a plain RGB value, red lowest. A system colour holds an index there
// instead, so it has to pass ColorToRGB first, as the start colour does in Execute.
uint8_t RedOf(TColor c) { return static_cast<uint8_t>(c.Value); }
uint8_t GreenOf(TColor c) { return static_cast<uint8_t>(c.Value >> 8); }
uint8_t BlueOf(TColor c) { return static_cast<uint8_t>(c.Value >> 16); }
TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) { return static_cast<int32_t>(r | g << 8 | b << 16); }
// The order in which hex codes are written: pure red is 0xFF0000 here but 0x0000FF as a TColor.
int HexOf(uint8_t r, uint8_t g, uint8_t b) { return r << 16 | g << 8 | b; }

template <class T>
T* Place(TVelmarColorForm* form, TWinControl* parent, int left, int top, int width, int height) {
  T* control = T::Create(form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

const wchar_t* ColorComponentName(TVelmarColorComponent model) {
  static const wchar_t* const names[] = {L"hue", L"saturation", L"brightness", L"red", L"green", L"blue"};
  return names[model];
}

// TVelmarColorForm

TVelmarColorForm::TVelmarColorForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  Position = poScreenCenter;
  SetClientWidth(463);
  SetClientHeight(303);
  SetCaption(kSelectColorCaption);

  chart_ = Place<TVelmarColorChart>(this, this, 8, 8, 258, 258);
  chart_->OnChangeHSB = MakeMethod<&TVelmarColorForm::ChartChangeHSB>(this);
  chart_->OnChangeRGB = MakeMethod<&TVelmarColorForm::ChartChangeRGB>(this);
  bar_ = Place<TVelmarColorBar>(this, this, 272, 8, 26, 258);
  bar_->OnChangeHSB = MakeMethod<&TVelmarColorForm::ChartChangeHSB>(this);
  bar_->OnChangeRGB = MakeMethod<&TVelmarColorForm::ChartChangeRGB>(this);
  preview_ = Place<TVelmarColorPreview>(this, this, 304, 8, 152, 96);
  preview_->OnRevert = MakeMethod<&TVelmarColorForm::PreviewRevert>(this);

  // While hidden it shares its place with the lower part of the preview, as both end at 104.
  // Prepare cuts the preview to height 60, ending at 68, before it shows the bar.
  opacityBar_ = Place<TVelmarTrackBar>(this, this, 304, 72, 152, 32);
  opacityBar_->SetVisible(false);
  opacityBar_->SetLabelCaption(kOpacityCaption);
  opacityBar_->OnChange = MakeMethod<&TVelmarColorForm::OpacityChange>(this);
  opacityBar_->SetOnDrawTrack(MakeMethod<&TVelmarColorForm::DrawOpacityTrack>(this));

  valuesGroup_ = Place<TGroupBox>(this, this, 304, 112, 152, 96);
  for (int i = 0; i < 6; ++i) {
    // Two columns of three: i = 4 falls in column 1, row 1, so its radio button stands at (80, 44)
    // and its edit at (112, 42).
    radios_[i] = Place<TRadioButton>(this, valuesGroup_, 8 + 72 * (i / 3), 20 + 24 * (i % 3), 32, 17);
    radios_[i]->SetCaption(kRadioCaptions[i]);
    radios_[i]->Tag = i;
    radios_[i]->OnClick = MakeMethod<&TVelmarColorForm::RadioClick>(this);
    edits_[i] = Place<TVelmarIntEdit>(this, valuesGroup_, 40 + 72 * (i / 3), 18 + 24 * (i % 3), 32, 17);
    edits_[i]->SetMaxValue(kEditMaximum[i]);
    edits_[i]->Tag = i;
    if (i < 3) {
      edits_[i]->OnChange = MakeMethod<&TVelmarColorForm::HSBEditChange>(this);
      edits_[i]->OnExit = MakeMethod<&TVelmarColorForm::HSBEditExit>(this);
    } else {
      edits_[i]->OnChange = MakeMethod<&TVelmarColorForm::RGBEditChange>(this);
      edits_[i]->OnExit = MakeMethod<&TVelmarColorForm::RGBEditExit>(this);
    }
  }

  hexGroup_ = Place<TGroupBox>(this, this, 304, 216, 152, 48);
  hexGroup_->SetCaption(kHexCodeCaption);
  webSafeBox_ = Place<TVelmarCheckBox>(this, hexGroup_, 8, 22, 64, 13);
  webSafeBox_->SetCaption(kWebSafeCaption);
  webSafeBox_->OnClick = MakeMethod<&TVelmarColorForm::WebSafeClick>(this);
  hexEdit_ = Place<TVelmarIntEdit>(this, hexGroup_, 80, 18, 64, 17);
  hexEdit_->SetMaxValue(0xFFFFFF);
  hexEdit_->SetBase(16);
  hexEdit_->SetOptions({vneFixLength});
  hexEdit_->OnChange = MakeMethod<&TVelmarColorForm::HexEditChange>(this);
  hexEdit_->OnExit = MakeMethod<&TVelmarColorForm::HexEditExit>(this);

  okButton_ = Place<TButton>(this, this, 304, 272, 72, 25);
  okButton_->SetCaption(kOkCaption);
  okButton_->ModalResult = mrOk;
  okButton_->SetDefault(true);
  cancelButton_ = Place<TButton>(this, this, 384, 272, 72, 25);
  cancelButton_->SetCaption(kCancelCaption);
  cancelButton_->ModalResult = mrCancel;
  cancelButton_->Cancel = true;
  // Comes last because it writes to the group box, the chart and the bar, which must exist by
  // then.
  SetModel(vccHue);
}

void TVelmarColorForm::SetModel(TVelmarColorComponent model) {
  model_ = model;
  valuesGroup_->SetCaption(WideStringReplace(kValuesCaption, L"%s", ColorComponentName(model), 0));
  chart_->SetModel(model);
  bar_->SetModel(model);
}

TColor TVelmarColorForm::ApplyFilter(TColor color) const {
  if (!filter_) return color;
  // The filter works on pixels with red in the high byte, so the colour is swapped on the way in
  // and again on the way out.
  uint32_t pixel = SwapRedBlue(static_cast<uint32_t>(color.Value));
  filter_->Apply(pixel, 0, 0);
  return static_cast<int32_t>(SwapRedBlue(pixel));
}

void TVelmarColorForm::Prepare() {
  if (UserDefinedColors) {
    TVelmarColorDefinitionService* service = GetColorDefinitionService();
    // The form shows the first five service slots. At 53 pixels apart the last one runs from 220
    // to 266, flush with the chart's right edge.
    for (int i = 0; i < 5; ++i) {
      slots_[i] = Place<TVelmarColorContainer>(this, this, 8 + 53 * i, 272, 46, 23);
      slots_[i]->Tag = i;
      slots_[i]->SetSlotColor(service->GetColor(i));
      slots_[i]->SetLook(Look);
      slots_[i]->OnSet = MakeMethod<&TVelmarColorForm::SlotSet>(this);
      slots_[i]->OnPick = MakeMethod<&TVelmarColorForm::SlotPick>(this);
      slots_[i]->OnGetSetColor = MakeMethod<&TVelmarColorForm::SlotGetSetColor>(this);
    }
    service->AddListener(MakeMethod<&TVelmarColorForm::UserColorChanged>(this));
    listening_ = true;
  }
  filter_ = WebSafe ? WebSafeColorFilter : nullptr;
  webSafeBox_->SetCheckedNotify(WebSafe, false);
  Color = ApplyFilter(Color);
  if (ShowOpacity) {
    preview_->SetHeight(60);
    opacityBar_->SetVisible(true);
  }
  for (TVelmarColorsControl* control : {static_cast<TVelmarColorsControl*>(chart_), static_cast<TVelmarColorsControl*>(bar_)}) {
    control->SetModel(model_);
    control->SetWebSafe(WebSafe);
    control->SetLook(Look);
    control->SetRGB(RedOf(Color), GreenOf(Color), BlueOf(Color));
  }
  opacityBar_->SetPosition(Opacity);
  opacityBar_->SetDefaultPosition(Opacity);
  preview_->SetOldColor(OldColor);
  preview_->SetNewColor(Color);
  // Percent becomes the preview's 0 to 256 scale, rounded down: 33 gives 84, 50 gives 128, 100
  // gives 256.
  preview_->SetNewOpacity(Opacity * 256 / 100);
  preview_->SetOldOpacity(OldOpacity * 256 / 100);
  preview_->SetLook(Look);
  radios_[model_]->SetChecked(true);
  // Fills the edits and ends in Report, so PreviewLink hears the start colour before the window
  // appears.
  SetRGBValues(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

// The service holds a method pointer to this form, so the listener has to go before the form is
// freed. The flag turns a second call, or one without a registration, into nothing.
void TVelmarColorForm::Finish() {
  if (!listening_) return;
  listening_ = false;
  GetColorDefinitionService()->RemoveListener(MakeMethod<&TVelmarColorForm::UserColorChanged>(this));
}

void TVelmarColorForm::Report() {
  preview_->SetNewColor(Color);
  opacityBar_->Invalidate();
  if (PreviewLink) PreviewLink(this, Color);
}

void TVelmarColorForm::ShowRGBEdits(uint8_t red, uint8_t green, uint8_t blue) {
  edits_[3]->SetValue(red);
  edits_[4]->SetValue(green);
  edits_[5]->SetValue(blue);
}

// Whole degrees and percents are coarser than the values passed in, so SetHSBValues goes on with
// its arguments instead of reading these edits back.
void TVelmarColorForm::ShowHSBEdits(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  edits_[0]->SetValue(HueToDegrees(hue));
  edits_[1]->SetValue(ValueToPercent(saturation));
  edits_[2]->SetValue(ValueToPercent(brightness));
}

// Leaves the HSB edits alone, because HSBEditChange comes here while one of them is being edited
// and a rewrite would disturb the entry. The RGB and hex edits get the filtered colour.
void TVelmarColorForm::ShowFromHSB(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  Color = static_cast<int32_t>(SwapRedBlue(HSBToPixel(hue, saturation, brightness)));
  Color = ApplyFilter(Color);
  ShowRGBEdits(RedOf(Color), GreenOf(Color), BlueOf(Color));
  hexEdit_->SetValue(HexOf(RedOf(Color), GreenOf(Color), BlueOf(Color)));
  Report();
}

void TVelmarColorForm::ShowFromRGB(uint8_t red, uint8_t green, uint8_t blue) {
  Color = RGBColor(red, green, blue);
  if (WebSafe) {
    Color = ApplyFilter(Color);
    red = RedOf(Color), green = GreenOf(Color), blue = BlueOf(Color);
  }
  uint32_t h, s, v;
  PixelToHSB(MakePixel(red, green, blue), h, s, v);
  ShowHSBEdits(h, s, v);
  hexEdit_->SetValue(HexOf(red, green, blue));
  Report();
}

void TVelmarColorForm::ShowFromHex(int hex) {
  // Hex 0x336699 becomes colour 0x996633; the mask keeps the high byte clear, which in a TColor
  // marks special colours.
  Color = static_cast<int32_t>(SwapRedBlue(static_cast<uint32_t>(hex)) & 0xFFFFFF);
  uint8_t red = static_cast<uint8_t>(hex >> 16), green = static_cast<uint8_t>(hex >> 8),
          blue = static_cast<uint8_t>(hex);
  if (WebSafe) {
    Color = ApplyFilter(Color);
    red = RedOf(Color), green = GreenOf(Color), blue = BlueOf(Color);
  }
  ShowRGBEdits(red, green, blue);
  uint32_t h, s, v;
  PixelToHSB(MakePixel(red, green, blue), h, s, v);
  ShowHSBEdits(h, s, v);
  Report();
}

// The full update, HSB edits included. The parameters are copies: after a pick with web-safe on,
// the chart and bar keep the exact spot while the edits and Color move to the web-safe colour.
void TVelmarColorForm::SetHSBValues(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  if (WebSafe) {
    uint32_t pixel = HSBToPixel(hue, saturation, brightness);
    WebSafeColorFilter->Apply(pixel, 0, 0);
    PixelToHSB(pixel, hue, saturation, brightness);
  }
  ShowHSBEdits(hue, saturation, brightness);
  ShowFromHSB(hue, saturation, brightness);
}

void TVelmarColorForm::SetRGBValues(uint8_t red, uint8_t green, uint8_t blue) {
  if (WebSafe) {
    uint32_t pixel = MakePixel(red, green, blue);
    WebSafeColorFilter->Apply(pixel, 0, 0);
    SplitPixel(pixel, red, green, blue);
  }
  ShowRGBEdits(red, green, blue);
  ShowFromRGB(red, green, blue);
}

void TVelmarColorForm::EditHSB(uint32_t& hue, uint32_t& saturation, uint32_t& brightness) const {
  hue = DegreesToHue(edits_[0]->Value());
  saturation = PercentToValue(edits_[1]->Value());
  brightness = PercentToValue(edits_[2]->Value());
}

void TVelmarColorForm::ChartChangeHSB(TObject* sender, uint32_t hue, uint32_t saturation, uint32_t brightness) {
  TVelmarColorsControl* other = sender == chart_ ? static_cast<TVelmarColorsControl*>(bar_) : chart_;
  other->SetHSB(hue, saturation, brightness);
  SetHSBValues(hue, saturation, brightness);
}

void TVelmarColorForm::ChartChangeRGB(TObject* sender, uint8_t red, uint8_t green, uint8_t blue) {
  TVelmarColorsControl* other = sender == chart_ ? static_cast<TVelmarColorsControl*>(bar_) : chart_;
  other->SetRGB(red, green, blue);
  SetRGBValues(red, green, blue);
}

void TVelmarColorForm::HSBEditChange(TObject*) {
  uint32_t h, s, v;
  EditHSB(h, s, v);
  chart_->SetHSB(h, s, v);
  bar_->SetHSB(h, s, v);
  ShowFromHSB(h, s, v);
}

void TVelmarColorForm::HSBEditExit(TObject*) {
  uint32_t h, s, v;
  EditHSB(h, s, v);
  // Now that the field is left, the typed numbers may be replaced by those of the web-safe colour.
  // The chart and bar below still get the numbers as typed.
  SetHSBValues(h, s, v);
  chart_->SetHSB(h, s, v);
  bar_->SetHSB(h, s, v);
}

void TVelmarColorForm::RGBEditChange(TObject*) {
  ChartFollowRGBEdits();
  ShowFromRGB(static_cast<uint8_t>(edits_[3]->Value()), static_cast<uint8_t>(edits_[4]->Value()),
              static_cast<uint8_t>(edits_[5]->Value()));
}

void TVelmarColorForm::ChartFollowRGBEdits() {
  const auto r = static_cast<uint8_t>(edits_[3]->Value()), g = static_cast<uint8_t>(edits_[4]->Value()),
             b = static_cast<uint8_t>(edits_[5]->Value());
  chart_->SetRGB(r, g, b);
  bar_->SetRGB(r, g, b);
}

void TVelmarColorForm::RGBEditExit(TObject*) {
  SetRGBValues(static_cast<uint8_t>(edits_[3]->Value()), static_cast<uint8_t>(edits_[4]->Value()),
               static_cast<uint8_t>(edits_[5]->Value()));
  // Reads the edits that SetRGBValues has just rewritten, so with web-safe on the chart and bar
  // take the filtered colour; called earlier, it would pass on the typed one.
  ChartFollowRGBEdits();
}

void TVelmarColorForm::HexEditChange(TObject*) {
  const int hex = hexEdit_->Value();
  const auto r = static_cast<uint8_t>(hex >> 16), g = static_cast<uint8_t>(hex >> 8), b = static_cast<uint8_t>(hex);
  chart_->SetRGB(r, g, b);
  bar_->SetRGB(r, g, b);
  ShowFromHex(hex);
}

void TVelmarColorForm::HexEditExit(TObject*) {
  const int hex = hexEdit_->Value();
  SetRGBValues(static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex));
  // The hex value reaches the chart and bar through the RGB edits, so SetRGBValues has to fill
  // those first.
  ChartFollowRGBEdits();
}

void TVelmarColorForm::RadioClick(TObject* sender) {
  SetModel(static_cast<TVelmarColorComponent>(static_cast<TComponent*>(sender)->Tag));
}

void TVelmarColorForm::WebSafeClick(TObject*) {
  WebSafe = webSafeBox_->Checked();
  filter_ = WebSafe ? WebSafeColorFilter : nullptr;
  chart_->SetWebSafe(WebSafe);
  bar_->SetWebSafe(WebSafe);
  // Starts from Color, which web-safe mode has overwritten with filtered values, so switching the
  // box off does not bring the earlier colour back.
  SetRGBValues(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

void TVelmarColorForm::OpacityChange(TObject*) {
  Opacity = opacityBar_->Position();
  preview_->SetNewOpacity(Opacity * 256 / 100);
}

void TVelmarColorForm::PreviewRevert(TObject*) {
  chart_->SetRGB(RedOf(OldColor), GreenOf(OldColor), BlueOf(OldColor));
  bar_->SetRGB(RedOf(OldColor), GreenOf(OldColor), BlueOf(OldColor));
  SetRGBValues(RedOf(OldColor), GreenOf(OldColor), BlueOf(OldColor));
  Opacity = OldOpacity;
  opacityBar_->SetPosition(Opacity);
  preview_->SetNewOpacity(Opacity * 256 / 100);
}

void TVelmarColorForm::SlotSet(TObject* sender) {
  auto* slot = static_cast<TVelmarColorContainer*>(sender);
  slot->SetSlotColor(Color);
  // The service also tells the listeners of this process, among them UserColorChanged; the slot
  // has the colour by then, so that call changes nothing.
  GetColorDefinitionService()->SetColor(slot->Tag, Color);
}

void TVelmarColorForm::SlotPick(TObject* sender) {
  Color = static_cast<TVelmarColorContainer*>(sender)->SlotColor();
  chart_->SetRGB(RedOf(Color), GreenOf(Color), BlueOf(Color));
  bar_->SetRGB(RedOf(Color), GreenOf(Color), BlueOf(Color));
  SetRGBValues(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

void TVelmarColorForm::SlotGetSetColor(TObject*, TColor& color) { color = Color; }

void TVelmarColorForm::UserColorChanged(TObject*, int index, TColor color) {
  // The service has 32 slots; changes to those past the five on show are ignored.
  if (UserDefinedColors && index >= 0 && index < 5 && slots_[index]) slots_[index]->SetSlotColor(color);
}

void TVelmarColorForm::DrawOpacityTrack(TObject*, TCanvas* canvas, TVelmarSlideBarOrientation, TRect bounds,
                                        TPoint center) {
  const int l = bounds.Left, r = bounds.Right, c = center.Y, d = r - l - 2;
  const uint32_t face = static_cast<uint32_t>(ColorToRGB(clBtnFace));
  const uint32_t color = static_cast<uint32_t>(ColorToRGB(Color));
  canvas->Brush()->SetStyle(bsSolid);
  for (int i = 0; i <= 31; ++i) {
    // The blend weight climbs from 0 at the first step to 31 * 256 / 31 = 256 at the last. The
    // outer lines fade to black with it, the three middle rows to the current colour.
    const int w = i * 256 / 31;
    // Each step starts where the one before it ends, so the rounding leaves no gaps. For a track
    // from 0 to 152, d is 150: step 1 fills columns 5 to 9 and step 31 ends with column 150.
    const int x0 = l + i * d / 32 + 1, x1 = l + (i + 1) * d / 32 + 1;
    canvas->Brush()->SetColor(static_cast<int32_t>(BlendColors(face, 0, w)));
    canvas->FillRect({x0, c - 2, x1, c - 1});
    canvas->FillRect({x0, c + 2, x1, c + 3});
    canvas->Brush()->SetColor(static_cast<int32_t>(BlendColors(face, color, w)));
    canvas->FillRect({x0, c - 1, x1, c + 2});
  }
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect({r - 2, c - 1, r - 1, c + 2});
}

// TVelmarColorDialog

void TVelmarColorDialog::SetOpacity(int opacity) { opacity_ = std::clamp(opacity, 0, 100); }

// Passes the form's report on with the dialog as sender, which is the object the handler's owner
// knows.
void TVelmarColorDialog::PreviewLink(TObject*, TColor color) {
  if (OnPreview) OnPreview(this, color);
}

bool TVelmarColorDialog::Execute() {
  TObjectPtr<TVelmarColorForm> form(TVelmarColorForm::Create(nullptr));
  const TColor start = static_cast<int32_t>(ColorToRGB(Color));
  form->Color = form->OldColor = start;
  form->SetModel(ColorComponent);
  form->Opacity = form->OldOpacity = opacity_;
  form->ShowOpacity = Options.Contains(vcoOpacity);
  form->WebSafe = Options.Contains(vcoWebSafe);
  form->UserDefinedColors = Options.Contains(vcoUserDefinedColors);
  form->Look = Look;
  form->PreviewLink = MakeMethod<&TVelmarColorDialog::PreviewLink>(this);
  form->SetCaption(Caption.empty() ? std::wstring(kSelectColorCaption) : Caption);
  form_ = form.get();
  bool ok = false;
  try {
    form->Prepare();
    ok = form->ShowModal() == mrOk;
  } catch (...) {
    // Prepare or the modal loop may throw after the listener was registered, so it is removed here
    // too before the form is freed.
    form->Finish();
    form_ = nullptr;
    throw;
  }
  form->Finish();
  if (ok) {
    Color = form->Color;
    ColorComponent = form->Model();
    opacity_ = form->Opacity;
  } else if (OnPreview) {
    // The handler has followed the colours tried so far; after a cancel it gets the unchanged
    // Color and can go back to it.
    OnPreview(this, Color);
  }
  // The web-safe choice is kept even after a cancel, unlike colour, model and opacity.
  if (form->WebSafe) {
    Options.Include(vcoWebSafe);
  } else {
    Options.Exclude(vcoWebSafe);
  }
  form_ = nullptr;
  return ok;
}
