/*
 * Draws a prefix, a clickable caption and a suffix on one baseline and turns mouse and focus
 * messages into a link state. Measure works out the positions, and Paint and LinkRect cache its
 * caption rectangle, which the mouse handlers use as the hit area. Setters that can move the text
 * drop that cache through Changed. The handlers set flags and then call UpdateState, which derives
 * state, cursor and event from them. A left click that starts and ends on the caption leads to
 * Visit, which the descendants extend.
 */
#include "orbisk/library/links.h"

#include <algorithm>

#include "orbisk/library/shell_execute.h"
#include "vcl/forms.h"
#include "vcl/hourglass_cursors.h"

const wchar_t kVelmarWebAddress[] = L"https://www.velmar.example/";

// Pressed counts only together with hot: a pressed, focused link whose pointer has left the
// caption yields kLinkFocused, not kLinkPressed.
uint8_t LinkState(bool hot, bool pressed, bool focused, bool visited) {
  if (hot && pressed) return kLinkPressed;
  if (hot) return kLinkHot;
  if (focused) return kLinkFocused;
  if (visited) return kLinkVisited;
  return kLinkNormal;
}

TVelmarCustomLink::TVelmarCustomLink(TComponent* owner) : TCustomControl(owner), linkFont_(TFont::Create()) {
  StoreBounds(0, 0, 121, 13);
  linkFont_->Assign(Font());
  linkFont_->SetColor(clBlue);
  linkFont_->SetStyle({fsUnderline});
  // Hooked up last, so the font steps above do not call Changed during construction. The font is a
  // copy: later changes of the control font do not reach it.
  linkFont_->OnChange = MakeMethod<&TVelmarCustomLink::LinkFontChanged>(this);
}

TVelmarCustomLink::~TVelmarCustomLink() { linkFont_->Free(); }

void TVelmarCustomLink::Changed() {
  layoutValid_ = false;
  Invalidate();
}

void TVelmarCustomLink::LinkFontChanged(TObject*) { Changed(); }

void TVelmarCustomLink::SetCaptionPrefix(const std::wstring& prefix) {
  if (prefix == prefix_) return;
  prefix_ = prefix;
  Changed();
}

void TVelmarCustomLink::SetCaptionSuffix(const std::wstring& suffix) {
  if (suffix == suffix_) return;
  suffix_ = suffix;
  Changed();
}

void TVelmarCustomLink::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed();
}

void TVelmarCustomLink::SetLayout(TVelmarLinkLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Changed();
}

void TVelmarCustomLink::SetBreakAlignment(TVelmarLinkElements elements) {
  if (elements == breakAlignment_) return;
  breakAlignment_ = elements;
  Changed();
}

void TVelmarCustomLink::SetVisited(bool visited) {
  if (visited == visited_) return;
  visited_ = visited;
  UpdateState();
  Changed();
}

void TVelmarCustomLink::SetCursor(TCursor cursor) {
  normalCursor_ = cursor;
  // Over the caption the new cursor is only remembered; UpdateState applies it once the link is no
  // longer hot.
  if (!hot_) TControl::SetCursor(cursor);
}

void TVelmarCustomLink::SetLinkCursor(TCursor cursor) {
  linkCursor_ = cursor;
  if (hot_) TControl::SetCursor(cursor);
}

// Measuring switches the canvas font and leaves the link font in place, so a caller that draws
// must assign its own font afterwards.
TVelmarCustomLink::TLayout TVelmarCustomLink::Measure() {
  TLayout layout;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  TEXTMETRICW plain = canvas->TextMetrics();
  layout.PrefixWidth = prefix_.empty() ? 0 : canvas->TextWidth(prefix_);
  layout.SuffixWidth = suffix_.empty() ? 0 : canvas->TextWidth(suffix_);
  canvas->Font()->Assign(linkFont_);
  TEXTMETRICW link = canvas->TextMetrics();
  std::wstring caption = Caption();
  TSize captionSize = caption.empty() ? TSize{0, static_cast<int>(link.tmHeight)} : canvas->TextExtent(caption);
  layout.CaptionWidth = captionSize.cx;
  int lineHeight = std::max(plain.tmHeight, link.tmHeight);
  int ascent = std::max(plain.tmAscent, link.tmAscent);
  int descent = std::max(plain.tmDescent, link.tmDescent);
  int total = layout.PrefixWidth + layout.CaptionWidth + layout.SuffixWidth;
  int width = ClientWidth();
  int height = ClientHeight();
  // With a client width of 121 and a total of 81, right alignment starts at 40 and centring at 20.
  layout.X = alignment_ == taRightJustify ? width - total : alignment_ == taCenter ? (width - total) / 2 : 0;
  layout.Baseline = layout_ == vllTop      ? ascent
                    : layout_ == vllMiddle ? ascent + (height - lineHeight) / 2
                                           : height - descent;
  int left = layout.X + layout.PrefixWidth;
  // The link font's own ascent is used, not the larger of the two, so the rectangle fits the
  // caption even beside a taller prefix.
  int top = layout.Baseline - link.tmAscent;
  layout.LinkRect = {left, top, left + captionSize.cx, top + captionSize.cy};
  return layout;
}

TRect TVelmarCustomLink::LinkRect() {
  // Without a window handle nothing is measured: the last known rectangle is returned and the
  // layout stays invalid, so a later call tries again.
  if (!layoutValid_ && HandleAllocated()) {
    linkRect_ = Measure().LinkRect;
    layoutValid_ = true;
  }
  return linkRect_;
}

void TVelmarCustomLink::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  TLayout layout = Measure();
  linkRect_ = layout.LinkRect;
  layoutValid_ = true;
  HDC dc = canvas->Handle();
  // Baseline alignment lets both fonts share one Y value whatever their heights.
  UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  if (!prefix_.empty()) canvas->TextOut(breakAlignment_.Contains(vlePrefix) ? 0 : layout.X, layout.Baseline, prefix_);
  if (!suffix_.empty()) {
    // A suffix broken out of the line ends at the right edge: width 121 and suffix width 11 put it
    // at 110. The caption keeps its place, so LinkRect still matches.
    int x = breakAlignment_.Contains(VleSuffix) ? ClientWidth() - layout.SuffixWidth
                                                : layout.X + layout.PrefixWidth + layout.CaptionWidth;
    canvas->TextOut(x, layout.Baseline, suffix_);
  }
  canvas->Font()->Assign(linkFont_);
  canvas->TextOut(layout.X + layout.PrefixWidth, layout.Baseline, Caption());
  SetTextAlign(dc, oldAlign);
}

void TVelmarCustomLink::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  UpdateState();
  Invalidate();
}

void TVelmarCustomLink::UpdateState() {
  uint8_t state = LinkState(hot_, pressed_, Focused(), visited_);
  if (state == state_) return;
  state_ = state;
  // A change of hot_ always changes the state, because the hot states rank above the others, so
  // the early return cannot skip a needed cursor change. The base setter is called since the
  // override would overwrite normalCursor_.
  TControl::SetCursor(hot_ ? linkCursor_ : normalCursor_);
  if (OnStateChange) OnStateChange(this);
}

void TVelmarCustomLink::MouseMove(TShiftState shift, int x, int y) {
  inherited::MouseMove(shift, x, y);
  SetHot(LinkRect().Contains({x, y}));
}

void TVelmarCustomLink::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  inherited::MouseDown(button, shift, x, y);
  if (button == mbLeft && LinkRect().Contains({x, y})) {
    pressed_ = true;
    UpdateState();
    Invalidate();
  }
}

void TVelmarCustomLink::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  inherited::MouseUp(button, shift, x, y);
  // Worked out before pressed_ is cleared; Visit comes last, so its handlers see the link already
  // released.
  bool visit = button == mbLeft && pressed_ && LinkRect().Contains({x, y});
  pressed_ = false;
  UpdateState();
  Invalidate();
  if (visit) Visit();
}

void TVelmarCustomLink::Visit() {
  if (OnVisit) OnVisit(this);
}

void TVelmarCustomLink::MouseEntered() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TVelmarCustomLink::MouseLeft() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TVelmarCustomLink::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      inherited::WndProc(message);
      Changed();
      return;
    case WM_SIZE:
      inherited::WndProc(message);
      // Centred, right, middle and bottom placement depend on the client size.
      layoutValid_ = false;
      return;
    case CM_MOUSEENTER:
      // Entering the control does not make the link hot, as the pointer may be over the prefix;
      // MouseMove decides that.
      MouseEntered();
      return;
    case CM_MOUSELEAVE:
      SetHot(false);
      MouseLeft();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      inherited::WndProc(message);
      UpdateState();
      Invalidate();
      return;
  }
  inherited::WndProc(message);
}

void TVelmarLink::Visit() {
  // OnVisit runs before the flag is set, so its handler still sees the old Visited value.
  inherited::Visit();
  SetVisited(true);
}

TVelmarWebLink::TVelmarWebLink(TComponent* owner) : TVelmarLink(owner), Address(kVelmarWebAddress) {}

void TVelmarWebLink::Visit() {
  inherited::Visit();
  // Address is read after OnVisit has run, so a handler can still change it, or clear it to keep
  // the shell out.
  if (Address.empty()) return;
  INT_PTR result = 0;
  {
    THourGlassCursor hourGlass;
    HWND owner = Parent() ? Parent()->Handle() : nullptr;
    result = ShellExecuteThroughSeam(owner, Address, L"", L"", SW_SHOWNORMAL);
  }
  if (result > 32) SetVisited(true);
}
