/*
 * Paints a one-line label: caption at the left, optional annex at the right edge, and a line
 * filling the gap between them. The setters store a changed value and ask for a repaint. Paint
 * measures both texts, places them and passes the free span to DrawLine, which draws the chosen
 * style and then calls OnDrawLine.
 */
#include "orbisk/library/line_labels.h"

#include <algorithm>

TVelmarLineLabel::TVelmarLineLabel(TComponent* owner) : TGraphicControl(owner) { StoreBounds(0, 0, 121, 13); }

void TVelmarLineLabel::SetAnnex(const std::wstring& annex) {
  if (annex == annex_) return;
  annex_ = annex;
  Invalidate();
}

void TVelmarLineLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TVelmarLineLabel::SetLineStyle(TVelmarLabelLineStyle style) {
  if (style == lineStyle_) return;
  lineStyle_ = style;
  Invalidate();
}

void TVelmarLineLabel::SetLineColor(TColor color) {
  if (color == lineColor_) return;
  lineColor_ = color;
  Invalidate();
}

void TVelmarLineLabel::SetLinePeriod(int period) {
  // Clamped before the comparison, so an out-of-range value equal to the current limit causes no
  // repaint. The lower bound also keeps the loops in DrawLine moving.
  period = std::clamp(period, 2, 40);
  if (period == linePeriod_) return;
  linePeriod_ = period;
  Invalidate();
}

void TVelmarLineLabel::SetLineSeparation(int separation) {
  separation = std::clamp(separation, 0, 10);
  if (separation == lineSeparation_) return;
  lineSeparation_ = separation;
  Invalidate();
}

void TVelmarLineLabel::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) {
    Invalidate();
    return;
  }
  inherited::WndProc(message);
}

void TVelmarLineLabel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  int width = ClientWidth();
  int height = ClientHeight();
  std::wstring caption = Caption();
  TEXTMETRICW metrics = canvas->TextMetrics();
  const UINT measureFlags = DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS;
  TRect annexRect{0, 0, 0, 0};
  // Only measures. DT_NOPREFIX shows an ampersand in the annex as it is, while in the caption it
  // marks an accelerator.
  if (!annex_.empty()) canvas->DrawText(annex_, annexRect, measureFlags | DT_NOPREFIX);
  TRect captionRect{0, 0, 0, 0};
  if (!caption.empty()) canvas->DrawText(caption, captionRect, measureFlags);
  int annexWidth = annexRect.Width();
  // The annex gets its room first. With width 121, annex 30 and caption 100, the caption is cut to
  // 89 and ends in an ellipsis.
  int captionWidth = std::min(captionRect.Width(), width - annexWidth - 2);
  // An empty caption still takes a text row, which places the annex and the line.
  int captionHeight = caption.empty() ? metrics.tmHeight : captionRect.Height();
  int y = layout_ == tlBottom ? height - captionHeight : layout_ == tlCenter ? (height - captionHeight) / 2 : 0;

  canvas->Brush()->SetStyle(bsClear);
  if (!caption.empty()) {
    TRect rect{0, y, captionWidth, y + captionHeight};
    canvas->DrawText(caption, rect, DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS);
  }
  if (!annex_.empty()) {
    TRect rect{width - annexWidth, y, width, y + annexRect.Height()};
    canvas->DrawText(annex_, rect, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_RIGHT);
  }
  int x1 = caption.empty() ? 0 : captionWidth + lineSeparation_;
  int x2 = annex_.empty() ? width : width - annexWidth - lineSeparation_;
  if (x1 < x2) {
    canvas->Pen()->SetColor(lineColor_);
    DrawLine(x1, x2, y + metrics.tmHeight - metrics.tmDescent - 1);
  }
}

void TVelmarLineLabel::DrawLine(int x1, int x2, int y) {
  TCanvas* canvas = Canvas();
  switch (lineStyle_) {
    case vllSolid:
      canvas->MoveTo(x1, y);
      canvas->LineTo(x2, y);
      break;
    case vllDash:
      // Dashes are laid from the right end, and one that would start before x1 is dropped. From 10
      // to 50 with period 8 they start at 42, 26 and 10.
      for (int start = x2 - linePeriod_; start >= x1; start -= 2 * linePeriod_) {
        canvas->MoveTo(start, y);
        canvas->LineTo(start + linePeriod_, y);
      }
      break;
    case vllDot:
      for (int x = x2 - 1; x >= x1; x -= linePeriod_) canvas->SetPixel(x, y, lineColor_);
      break;
    case vllNone:
      break;
  }
  // Called for vllNone as well, so a handler can draw the whole line itself.
  if (OnDrawLine) OnDrawLine(this, canvas, x1, x2, y);
}
