// The line label: a caption, an optional right-aligned annex and a dotted,
// dashed or solid line filling the gap between them, as in a table of
// contents.
#pragma once

#include <string>

#include "vcl/controls.h"

VCL_ENUM(TVelmarLabelLineStyle, vllNone, vllSolid, vllDash, vllDot);

using TVelmarLabelLineEvent = TMethodPointer<void(TObject* sender, TCanvas* canvas, int x1, int x2, int y)>;

class TVelmarLineLabel : public TGraphicControl {
  VCL_CLASS(TVelmarLineLabel, TGraphicControl)
 public:
  // 121 x 13, dotted grey line.
  explicit TVelmarLineLabel(TComponent* owner);

  const std::wstring& Annex() const { return annex_; }
  void SetAnnex(const std::wstring& annex);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  TVelmarLabelLineStyle LineStyle() const { return lineStyle_; }
  void SetLineStyle(TVelmarLabelLineStyle style);
  TColor LineColor() const { return lineColor_; }
  void SetLineColor(TColor color);
  // Kept within 2 to 40.
  int LinePeriod() const { return linePeriod_; }
  void SetLinePeriod(int period);
  // Kept within 0 to 10.
  int LineSeparation() const { return lineSeparation_; }
  void SetLineSeparation(int separation);
  // Called after the line is drawn, so the owner can draw more.
  TVelmarLabelLineEvent OnDrawLine;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarLineLabel>& p) {
    p.Property("Annex", &TVelmarLineLabel::Annex, &TVelmarLineLabel::SetAnnex);
    p.Property("Layout", &TVelmarLineLabel::Layout, &TVelmarLineLabel::SetLayout).Default(tlTop);
    p.Property("LineColor", &TVelmarLineLabel::LineColor, &TVelmarLineLabel::SetLineColor);
    p.Property("LinePeriod", &TVelmarLineLabel::LinePeriod, &TVelmarLineLabel::SetLinePeriod).Default(3);
    p.Property("LineSeparation", &TVelmarLineLabel::LineSeparation, &TVelmarLineLabel::SetLineSeparation).Default(2);
    p.Property("LineStyle", &TVelmarLineLabel::LineStyle, &TVelmarLineLabel::SetLineStyle).Default(vllDot);
  }

 protected:
  void Paint() override;
  // Draws the line from X1 to X2 on row Y, then OnDrawLine.
  virtual void DrawLine(int x1, int x2, int y);

 private:
  std::wstring annex_;
  TTextLayout layout_ = tlTop;
  TVelmarLabelLineStyle lineStyle_ = vllDot;
  TColor lineColor_ = clGrayText;
  int linePeriod_ = 3;
  int lineSeparation_ = 2;
};
