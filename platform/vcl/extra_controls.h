// More controls of the class library: the panel (a plain container with
// optional bevels and a centred caption), the paint box (a graphic control
// that an event paints) and the progress bar (the system's progress
// control under the C++ class name).
#pragma once

#include "vcl/controls.h"

VCL_ENUM(TPanelBevel, bvNone, bvLowered, bvRaised);

class TCustomPanel : public TCustomControl {
  VCL_CLASS(TCustomPanel, TCustomControl)
 public:
  // 185 x 41, raised outer bevel, caption centred.
  explicit TCustomPanel(TComponent* owner);

  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel bevel);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel bevel);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomPanel>& p) {
    p.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
    p.Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
    p.Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  }

 protected:
  void Paint() override;

 private:
  TPanelBevel bevelOuter_ = bvRaised;
  TPanelBevel bevelInner_ = bvNone;
  TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
  VCL_CLASS(TPanel, TCustomPanel)
 public:
  using inherited::inherited;
};

class TPaintBox : public TGraphicControl {
  VCL_CLASS(TPaintBox, TGraphicControl)
 public:
  // 105 x 105.
  explicit TPaintBox(TComponent* owner);
  // Paints the box on its canvas.
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

class TProgressBar : public TWinControl {
  VCL_CLASS(TProgressBar, TWinControl)
 public:
  // 150 x 16, range 0 to 100.
  explicit TProgressBar(TComponent* owner);

  int Min() const { return min_; }
  void SetMin(int value) { SetRange(value, max_); }
  int Max() const { return max_; }
  void SetMax(int value) { SetRange(min_, value); }
  // Position is kept within Min and Max.
  int Position() const;
  void SetPosition(int position);

  static void DeclareProperties(TPropertyBuilder<TProgressBar>& p) {
    p.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
    p.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
    p.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

 private:
  void SetRange(int min, int max);

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
