// The working area of the colour dialog: the 256 x 256 colour chart over
// two components of a model, the colour bar over the third, the preview of
// the new colour against the old one with their opacities, and one user
// colour slot. All four are windowless, paint pixel by pixel through a
// colour filter and frame themselves by their look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orbisk/library/box_controls.h"
#include "orbisk/library/color_models.h"

using TVelmarChangeHSBEvent =
    TMethodPointer<void(TObject* sender, uint32_t hue, uint32_t saturation, uint32_t brightness)>;
using TVelmarChangeRGBEvent = TMethodPointer<void(TObject* sender, uint8_t red, uint8_t green, uint8_t blue)>;
using TVelmarGetSetColorEvent = TMethodPointer<void(TObject* sender, TColor& color)>;

// Texts of the controls.
extern const wchar_t kRevertText[];  // "Revert"
extern const wchar_t kSetText[];     // "set"

// One colour in both models and the model that decides what the chart
// spans and the bar varies.
class TVelmarColorsControl : public TVelmarCustomBoxControl {
  VCL_CLASS(TVelmarColorsControl, TVelmarCustomBoxControl)
 public:
  explicit TVelmarColorsControl(TComponent* owner);

  TVelmarColorComponent Model() const { return model_; }
  void SetModel(TVelmarColorComponent model);
  bool WebSafe() const { return webSafe_; }
  void SetWebSafe(bool webSafe);
  const TVelmarColorValues& Values() const { return values_; }
  uint32_t Hue() const { return values_.Hue; }
  uint32_t Saturation() const { return values_.Saturation; }
  uint32_t Brightness() const { return values_.Brightness; }
  uint8_t Red() const { return values_.Red; }
  uint8_t Green() const { return values_.Green; }
  uint8_t Blue() const { return values_.Blue; }
  bool Tracking() const { return tracking_; }

  // Each stores the colour when any part differs, derives the other
  // model, places the selection and repaints; no event.
  virtual void SetHSB(uint32_t hue, uint32_t saturation, uint32_t brightness);
  virtual void SetRGB(uint8_t red, uint8_t green, uint8_t blue);

  TVelmarChangeHSBEvent OnChangeHSB;
  TVelmarChangeRGBEvent OnChangeRGB;

 protected:
  // The selection from the colour, and the colour from the selection.
  virtual void UpdateSelection() = 0;
  virtual void SelectionChanged() = 0;
  // OnChangeHSB in the HSB models, OnChangeRGB in the RGB ones.
  void FireChange();
  // The web-safe filter, or the one of the screen's colour depth.
  const TVelmarColorFilter* PaintFilter();
  // The area where a press picks a colour, and the pick at a point: a
  // press there starts tracking, and every move while tracking picks
  // (the point clamped to the area).
  virtual bool InPickArea(int x, int y) const = 0;
  virtual void PickAt(int x, int y) = 0;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseLeave() override;

  TVelmarColorValues values_;

 private:
  TVelmarColorComponent model_ = vccHue;
  bool webSafe_ = false;
  bool tracking_ = false;
};

class TVelmarColorChart : public TVelmarColorsControl {
  VCL_CLASS(TVelmarColorChart, TVelmarColorsControl)
 public:
  explicit TVelmarColorChart(TComponent* owner);

  int SelX() const { return selX_; }
  int SelY() const { return selY_; }
  // Clamps to 0..255; with Repaint the old and the new ring are painted at
  // once, with Notify the colour follows and the change is reported.
  void SelectPoint(int x, int y, bool notify, bool repaint);

 protected:
  void UpdateSelection() override;
  void SelectionChanged() override;
  void PaintRect(const TRect& clip) override;
  bool InPickArea(int x, int y) const override { return x >= 1 && x <= 256 && y >= 1 && y <= 256; }
  void PickAt(int x, int y) override { SelectPoint(x - 1, 256 - y, true, true); }

 private:
  int selX_ = 0;
  int selY_ = 0;
};

class TVelmarColorBar : public TVelmarColorsControl {
  VCL_CLASS(TVelmarColorBar, TVelmarColorsControl)
 public:
  explicit TVelmarColorBar(TComponent* owner);

  int Value() const { return value_; }
  void SelectValue(int value, bool repaint, bool notify);

 protected:
  void UpdateSelection() override;
  void SelectionChanged() override;
  void PaintRect(const TRect& clip) override;
  bool InPickArea(int x, int y) const override {
    return x >= 1 && x <= ClientWidth() - 2 && y >= 1 && y <= 256;
  }
  void PickAt(int, int y) override { SelectValue(256 - y, true, true); }

 private:
  int value_ = 0;
};

class TVelmarColorPreview : public TVelmarCustomBoxControl {
  VCL_CLASS(TVelmarColorPreview, TVelmarCustomBoxControl)
 public:
  explicit TVelmarColorPreview(TComponent* owner);

  TColor NewColor() const { return newColor_; }
  void SetNewColor(TColor color);
  TColor OldColor() const { return oldColor_; }
  void SetOldColor(TColor color);
  // 0..256.
  int NewOpacity() const { return newOpacity_; }
  void SetNewOpacity(int opacity);
  int OldOpacity() const { return oldOpacity_; }
  void SetOldOpacity(int opacity);
  bool Hover() const { return hover_; }
  // The old colour was clicked.
  TNotifyEvent OnRevert;

 protected:
  void PaintRect(const TRect& clip) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseLeave() override;

 private:
  bool InOldPart(int x, int y) const;
  void SetHover(bool hover);

  TColor newColor_ = clBlack;
  TColor oldColor_ = clBlack;
  int newOpacity_ = 256;
  int oldOpacity_ = 256;
  bool hover_ = false;
  bool pressed_ = false;
};

VCL_ENUM(TVelmarContainerPart, vcpNone, vcpLeft, vcpRight);

// One user colour slot: the left half stores the dialog's colour in the
// slot (OnSet), the right half takes the slot's colour (OnPick).
class TVelmarColorContainer : public TVelmarCustomBoxControl {
  VCL_CLASS(TVelmarColorContainer, TVelmarCustomBoxControl)
 public:
  explicit TVelmarColorContainer(TComponent* owner);

  TColor SlotColor() const { return slotColor_; }
  void SetSlotColor(TColor color);
  TVelmarContainerPart HoverPart() const { return hoverPart_; }

  TNotifyEvent OnSet;
  TNotifyEvent OnPick;
  TVelmarGetSetColorEvent OnGetSetColor;

 protected:
  void PaintRect(const TRect& clip) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseLeave() override;

 private:
  TVelmarContainerPart PartAt(int x, int y) const;
  void SetHoverPart(TVelmarContainerPart part);

  TColor slotColor_ = clWhite;
  TVelmarContainerPart hoverPart_ = vcpNone;
  TVelmarContainerPart pressedPart_ = vcpNone;
};

