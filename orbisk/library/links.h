// Links: a clickable caption between an optional plain prefix and suffix
// (drawn with the control font) that tracks a state (normal, visited,
// focused, hot, pressed); the web link opens an address through the shell.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/controls.h"

VCL_ENUM(TVelmarLinkLayout, vllTop, vllMiddle, vllBottom);
VCL_ENUM(TVelmarLinkElement, vlePrefix, VleSuffix);
using TVelmarLinkElements = TSet<TVelmarLinkElement>;

// Link states, highest first: pressed (hot and pressed), hot, focused,
// visited, normal.
enum : uint8_t { kLinkNormal = 0, kLinkVisited = 1, kLinkFocused = 2, kLinkHot = 3, kLinkPressed = 4 };
uint8_t LinkState(bool hot, bool pressed, bool focused, bool visited);

// The maker's web site, where a web link leads unless told otherwise.
extern const wchar_t kVelmarWebAddress[];

class TVelmarCustomLink : public TCustomControl {
  VCL_CLASS(TVelmarCustomLink, TCustomControl)
 public:
  // 121 x 13; the link font is the control font in blue, underlined.
  explicit TVelmarCustomLink(TComponent* owner);
  ~TVelmarCustomLink() override;

  const std::wstring& CaptionPrefix() const { return prefix_; }
  void SetCaptionPrefix(const std::wstring& prefix);
  const std::wstring& CaptionSuffix() const { return suffix_; }
  void SetCaptionSuffix(const std::wstring& suffix);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TVelmarLinkLayout Layout() const { return layout_; }
  void SetLayout(TVelmarLinkLayout layout);
  // The prefix at the left edge, the suffix at the right edge.
  TVelmarLinkElements BreakAlignment() const { return breakAlignment_; }
  void SetBreakAlignment(TVelmarLinkElements elements);
  bool Visited() const { return visited_; }
  void SetVisited(bool visited);
  bool Pressed() const { return pressed_; }
  bool Hot() const { return hot_; }
  uint8_t State() const { return state_; }
  TFont* LinkFont() const { return linkFont_; }
  void SetLinkFont(TFont* font) { linkFont_->Assign(font); }
  // The normal cursor, and the one over the link text.
  TCursor Cursor() const { return normalCursor_; }
  void SetCursor(TCursor cursor) override;
  TCursor LinkCursor() const { return linkCursor_; }
  void SetLinkCursor(TCursor cursor);
  // The rectangle of the caption, for hit tests (laid out on demand).
  TRect LinkRect();

  TNotifyEvent OnStateChange;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnVisit;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarCustomLink>& p) {
    p.Property("CaptionPrefix", &TVelmarCustomLink::CaptionPrefix, &TVelmarCustomLink::SetCaptionPrefix);
    p.Property("CaptionSuffix", &TVelmarCustomLink::CaptionSuffix, &TVelmarCustomLink::SetCaptionSuffix);
    p.Property("Cursor", &TVelmarCustomLink::Cursor, &TVelmarCustomLink::SetCursor).Default(crDefault);
    p.Property("LinkCursor", &TVelmarCustomLink::LinkCursor, &TVelmarCustomLink::SetLinkCursor)
        .Default(crHandPoint);
  }

  // Raises OnVisit.
  virtual void Visit();

 protected:
  virtual void MouseEntered();
  virtual void MouseLeft();
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  struct TLayout {
    int X = 0;          // where the prefix starts
    int Baseline = 0;
    int PrefixWidth = 0;
    int CaptionWidth = 0;
    int SuffixWidth = 0;
    TRect LinkRect;
  };
  TLayout Measure();
  void Changed();
  void LinkFontChanged(TObject* sender);
  void SetHot(bool hot);
  void UpdateState();

  std::wstring prefix_;
  std::wstring suffix_;
  TAlignment alignment_ = taLeftJustify;
  TVelmarLinkLayout layout_ = vllTop;
  TVelmarLinkElements breakAlignment_;
  bool visited_ = false;
  bool pressed_ = false;
  bool hot_ = false;
  uint8_t state_ = kLinkNormal;
  TFont* linkFont_;
  TCursor normalCursor_ = crDefault;
  TCursor linkCursor_ = crHandPoint;
  TRect linkRect_;
  bool layoutValid_ = false;
};

class TVelmarLink : public TVelmarCustomLink {
  VCL_CLASS(TVelmarLink, TVelmarCustomLink)
 public:
  using inherited::inherited;
  // OnVisit, then Visited.
  void Visit() override;

  static void DeclareProperties(TPropertyBuilder<TVelmarLink>& p) {
    p.Property("Alignment", &TVelmarLink::Alignment, &TVelmarLink::SetAlignment).Default(taLeftJustify);
    p.Property("BreakAlignment", &TVelmarLink::BreakAlignment, &TVelmarLink::SetBreakAlignment)
        .Default(TVelmarLinkElements{});
    p.Property("Layout", &TVelmarLink::Layout, &TVelmarLink::SetLayout).Default(vllTop);
    p.Property("LinkFont", &TVelmarLink::LinkFont, &TVelmarLink::SetLinkFont);
    p.Property("Visited", &TVelmarLink::Visited, &TVelmarLink::SetVisited).Default(false);
  }
};

class TVelmarWebLink : public TVelmarLink {
  VCL_CLASS(TVelmarWebLink, TVelmarLink)
 public:
  explicit TVelmarWebLink(TComponent* owner);
  std::wstring Address;
  // The link's visit, then the address through the shell (default verb,
  // shown normally, the hourglass meanwhile); a success marks it visited.
  void Visit() override;

  static void DeclareProperties(TPropertyBuilder<TVelmarWebLink>& p) {
    p.Property("Address", &TVelmarWebLink::Address);
  }
};
