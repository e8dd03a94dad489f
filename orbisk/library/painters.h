// Painters: a non-visual component draws every control attached to it, so
// that many controls share one look and change together. A control without
// an assigned painter uses its class's default painter.
#pragma once

#include <vector>

#include "vcl/controls.h"

class TVelmarCustomPainter;

class TVelmarPainterControl : public TCustomControl {
  VCL_CLASS(TVelmarPainterControl, TCustomControl)
 public:
  using inherited::inherited;
  // Joins its class's default painter.
  void AfterConstruction() override;
  // Leaves its painter.
  ~TVelmarPainterControl() override;

  // Nothing while the control uses its class's default painter.
  TVelmarCustomPainter* Painter() const;
  // Nothing: the class's default painter. A change leaves the old
  // painter's list, joins the new one and repaints.
  void SetPainter(TVelmarCustomPainter* painter);
  // The painter that draws the control now.
  TVelmarCustomPainter* CurrentPainter() const { return painter_; }
  // The painter of a control of this class that has none assigned.
  virtual TVelmarCustomPainter* DefaultPainter() const { return nullptr; }

  // BeforePaint, the painter's Paint, AfterPaint.
  virtual void PaintControl(TCanvas* canvas);
  virtual void BeforePaint(TCanvas* canvas) { (void)canvas; }
  virtual void AfterPaint(TCanvas* canvas) { (void)canvas; }

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void Paint() override;

 private:
  void Join(TVelmarCustomPainter* painter);

  TVelmarCustomPainter* painter_ = nullptr;
};

class TVelmarCustomPainter : public TComponent {
  VCL_CLASS(TVelmarCustomPainter, TComponent)
 public:
  using inherited::inherited;
  // The controls that use it go back to their default painters.
  ~TVelmarCustomPainter() override;

  const std::vector<TVelmarPainterControl*>& Controls() const { return controls_; }
  virtual void Paint(TVelmarPainterControl* control, TCanvas* canvas) {
    (void)control;
    (void)canvas;
  }
  virtual bool CanPaint(TVelmarPainterControl* control) {
    (void)control;
    return true;
  }
  // Invalidates every control that uses it, then tells an owning painter.
  void Changed();

 private:
  friend class TVelmarPainterControl;
  std::vector<TVelmarPainterControl*> controls_;
};
