// The desktop magnifier: an enlarged square of the screen around a target
// point with cross hairs on the target pixel, whose colour it reports. It
// paints only when invalidated; there is no timer. The magnifier window is
// a small borderless stay-on-top form filled by one magnifier; the colour
// box's eyedropper shows the process's shared one beside it.
#pragma once

#include <string>

#include "orbisk/library/magnifier_geometry.h"
#include "vcl/forms.h"

VCL_ENUM(TVelmarDesktopMagnifierOption, vmoFollowCursor, vmoDrawCursor, vmoInvertColors);
using TVelmarDesktopMagnifierOptions = TSet<TVelmarDesktopMagnifierOption>;
VCL_ENUM(TVelmarDesktopMagnifierCrossHairs, vmcNone, vmcOpenCross, vmcContinuousCross, vmcSmallCross);

class TVelmarCustomDesktopMagnifier : public TGraphicControl {
  VCL_CLASS(TVelmarCustomDesktopMagnifier, TGraphicControl)
 public:
  // 87 x 87 at zoom 5, in the application workspace colour.
  explicit TVelmarCustomDesktopMagnifier(TComponent* owner);

  int Zoom() const { return zoom_; }
  // A zoom below 1 is stored as 1.
  void SetZoom(int zoom);
  TVelmarDesktopMagnifierOptions Options() const { return options_; }
  void SetOptions(TVelmarDesktopMagnifierOptions options);
  TVelmarDesktopMagnifierCrossHairs CrossHairs() const { return crossHairs_; }
  void SetCrossHairs(TVelmarDesktopMagnifierCrossHairs crossHairs);
  // Corners 0..3: top left, top right, bottom left, bottom right.
  TVelmarDesktopMagnifierIndicator Indicator(int corner) const { return indicators_[corner & 3]; }
  void SetIndicator(int corner, TVelmarDesktopMagnifierIndicator indicator);
  int BorderWidth() const { return borderWidth_; }
  // Clamped to 0..10.
  void SetBorderWidth(int width);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);

  // Holds the view on a screen point (follows the cursor no more).
  void SetTarget(TPoint point);
  TPoint Target() const { return target_; }
  // The colour of the target pixel after the last paint; NoColor while
  // the target lies on the magnifier itself.
  TColor TargetColor() const { return targetColor_; }
  std::wstring GetIndicatorText(int corner) const;

  TNotifyEvent OnTargetColorChange;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarCustomDesktopMagnifier>& p) {
    using M = TVelmarCustomDesktopMagnifier;
    p.Property("BorderColor", &M::BorderColor, &M::SetBorderColor);
    p.Property("BorderWidth", &M::BorderWidth, &M::SetBorderWidth).Default(1);
    p.Property("CrossHairs", &M::CrossHairs, &M::SetCrossHairs).Default(vmcOpenCross);
    p.Property("IndicatorTopLeft", &M::Indicator, &M::SetIndicator).Index(0).Default(vmiNone);
    p.Property("IndicatorTopRight", &M::Indicator, &M::SetIndicator).Index(1).Default(vmiNone);
    p.Property("IndicatorBottomLeft", &M::Indicator, &M::SetIndicator).Index(2).Default(vmiNone);
    p.Property("IndicatorBottomRight", &M::Indicator, &M::SetIndicator).Index(3).Default(vmiNone);
    p.Property("Options", &M::Options, &M::SetOptions);
    p.Property("Zoom", &M::Zoom, &M::SetZoom).Default(5);
  }

 protected:
  void Paint() override;

 private:
  void DrawCursorImage(HDC dc, const TMagnifierView& view);
  void DrawIndicators(TCanvas* canvas, int width, int height);
  void DrawCrossHairs(TCanvas* canvas, int width, int height);

  int zoom_ = 5;
  TVelmarDesktopMagnifierOptions options_{vmoFollowCursor};
  TVelmarDesktopMagnifierCrossHairs crossHairs_ = vmcOpenCross;
  TVelmarDesktopMagnifierIndicator indicators_[4] = {vmiNone, vmiNone, vmiNone, vmiNone};
  int borderWidth_ = 1;
  TColor borderColor_ = clBlack;
  TPoint target_;
  TColor targetColor_ = NoColor;
};

class TVelmarDesktopMagnifierForm : public TForm {
  VCL_CLASS(TVelmarDesktopMagnifierForm, TForm)
 public:
  // 87 x 87, no border, stay-on-top, the magnifier over the whole client.
  explicit TVelmarDesktopMagnifierForm(TComponent* owner);

  TVelmarCustomDesktopMagnifier* Magnifier() const { return magnifier_; }
  // Moves the window beside Anchor, out of the cursor's way (First places
  // it anew); it moves only when its place changes.
  void PlaceNear(TPoint anchor, TPoint cursor, bool first);
  // Shown on top and hidden without taking the activation.
  void ShowWithoutActivating();
  void HideWithoutActivating();

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TVelmarCustomDesktopMagnifier* magnifier_;
};

// The process's one magnifier window, made hidden on first use without an
// owner and freed at exit.
TVelmarDesktopMagnifierForm* GetDesktopMagnifierForm();
