/*
 * Keeps a two-way link between each control and the painter that draws it: the control holds the
 * painter's pointer, the painter lists its controls. Join alone changes both sides, so they stay
 * in step. A new painter, a freed painter and a dying control all end in Join, and Changed walks
 * the list to repaint.
 */
#include "orbisk/library/painters.h"

#include <algorithm>

// TVelmarPainterControl

void TVelmarPainterControl::AfterConstruction() {
  inherited::AfterConstruction();
  Join(DefaultPainter());
}

TVelmarPainterControl::~TVelmarPainterControl() { Join(nullptr); }

void TVelmarPainterControl::Join(TVelmarCustomPainter* painter) {
  if (painter == painter_) return;
  if (painter_) {
    auto& list = painter_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (painter_ != DefaultPainter()) painter_->RemoveFreeNotification(this);
  }
  painter_ = painter;
  if (painter_) {
    painter_->controls_.push_back(this);
    if (painter_ != DefaultPainter()) painter_->FreeNotification(this);
  }
}

TVelmarCustomPainter* TVelmarPainterControl::Painter() const {
  return painter_ == DefaultPainter() ? nullptr : painter_;
}

void TVelmarPainterControl::SetPainter(TVelmarCustomPainter* painter) {
  if (!painter) painter = DefaultPainter();
  if (painter == painter_) return;
  Join(painter);
  Invalidate();
}

void TVelmarPainterControl::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  // A freed painter is replaced by the default one, so painter_ does not dangle.
  if (operation == opRemove && component == painter_) SetPainter(nullptr);
}

void TVelmarPainterControl::PaintControl(TCanvas* canvas) {
  BeforePaint(canvas);
  if (painter_) painter_->Paint(this, canvas);
  AfterPaint(canvas);
}

void TVelmarPainterControl::Paint() {
  PaintControl(Canvas());
  inherited::Paint();
}

// TVelmarCustomPainter

TVelmarCustomPainter::~TVelmarCustomPainter() {
  // Loops over a copy, because SetPainter makes the control erase itself from controls_ while the
  // loop runs.
  for (TVelmarPainterControl* control : std::vector<TVelmarPainterControl*>(controls_)) control->SetPainter(nullptr);
}

void TVelmarCustomPainter::Changed() {
  for (TVelmarPainterControl* control : controls_) control->Invalidate();
  // The news climbs through owning painters and stops at the first owner that is not one.
  if (auto* owner = dynamic_cast<TVelmarCustomPainter*>(Owner())) owner->Changed();
}
