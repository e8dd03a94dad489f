// The track bar: an integer Position between Min and Max that snaps to
// SmallChange steps, a themed thumb dragged by the mouse or moved by keys
// and wheel, a value label whose caption may hold "<pos>" for the shown
// value, a context menu shared by all track bars (reset, edit, copy,
// paste), and an editor for the value that opens over the position text.
#pragma once

#include "orbisk/library/num_forms.h"
#include "orbisk/library/slide_bar_geometry.h"
#include "orbisk/library/slide_bars.h"
#include "vcl/menus.h"

// Posted to a track bar: opens the editor over the position text.
constexpr UINT WM_VELMAR_EDIT_TRACK_VALUE = WM_USER + 14;

// Texts of the track bar.
extern const wchar_t kTrackBarDefaultCaption[];  // "Position: <pos>"
extern const wchar_t kPositionPlaceholder[];     // "<pos>"

class TVelmarTrackBar : public TVelmarLabelSlideBar {
  VCL_CLASS(TVelmarTrackBar, TVelmarLabelSlideBar)
 public:
  explicit TVelmarTrackBar(TComponent* owner);
  ~TVelmarTrackBar() override;

  int Position() const { return position_; }
  // Clamped into the range; no event.
  void SetPosition(int position);
  int DefaultPosition() const { return defaultPosition_; }
  void SetDefaultPosition(int position);
  // The label value of Position; a value without a position sets Min.
  double Value() const { return LabelValueOf(position_); }
  void SetValue(double value) { SetPosition(LabelPositionOf(value)); }
  // Where the position text stands in the label, relative to the label's
  // top left; empty when the caption has no "<pos>".
  const TRect& EditRect() const { return editRect_; }
  bool Hot() const { return hot_; }
  TRect ThumbRect();
  // The editor while it is open.
  TVelmarNumEditForm* Editor() const { return editor_; }

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarTrackBar>& p) {
    using B = TVelmarTrackBar;
    p.Property("Max", &B::Max, &B::SetMax).Default(100);
    p.Property("Min", &B::Min, &B::SetMin).Default(0);
    p.Property("Orientation", &B::Orientation, &B::SetOrientation).Default(vsoHorizontal);
    p.Property("Position", &B::Position, &B::SetPosition);
    p.Property("SmallChange", &B::SmallChange, &B::SetSmallChange).Default(1);
    p.Property("Transparent", &B::Transparent, &B::SetTransparent).Default(true);
    p.Property("Value", &B::Value, &B::SetValue).Stored(false);
  }

 protected:
  void Loaded() override;
  void PaintContent(TCanvas* canvas) override;
  void ValidateRange() override;
  void GetThumbSize(TSize& size) override;
  void StartDrag(int x, int y, TPoint& grabOffset) override;
  void DragTo(int x, int y) override;
  void EndDrag() override;
  void MouseHover(TShiftState shift, int x, int y) override;
  void MouseDownOutside(TMouseButton button, TShiftState shift, int x, int y) override;
  void PopupContextMenu(int screenX, int screenY) override;
  void ChangePosition(int value) override;
  void ChangePositionBy(int delta) override;
  void ResetPosition() override;
  void GetLabelText(const std::wstring& caption, std::wstring& text) override;

 private:
  TSlideBarRange Range();
  int PositionFromThumb(int x, int y);
  void Scrolled(int code);
  bool LabelEditable() const;
  bool OverEditRect(int x, int y) const;
  void OpenEditor();
  void EditorChange(TObject* sender);
  void EditorClose(TObject* sender, TCloseAction& action);
  void MenuClick(TObject* sender);

  int position_ = 0;
  int defaultPosition_ = 0;
  TRect editRect_;
  bool hot_ = false;
  TVelmarNumEditForm* editor_ = nullptr;
};

// The context menu of all track bars (made by the first one); its items,
// tags 0 to 4, are set for a bar each time it opens the menu.
TPopupMenu* TrackBarContextMenu();
