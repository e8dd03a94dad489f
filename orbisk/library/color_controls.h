// The colour box, the colour field of the library's forms: a focusable box
// filled with its colour and its caption on it, an eyedropper square at
// the left that picks a colour anywhere on the screen (with the desktop
// magnifier beside it), and a glyph at the right that opens the colour
// menu shared by all boxes: select, copy, paste, three fixed colours and
// the first five user colours of the colour service. A click on the body,
// or the space key, opens the colour dialog, whose live preview the box
// shows while it is open.
#pragma once

#include "orbisk/library/box_controls.h"
#include "orbisk/library/color_dialogs.h"
#include "vcl/menus.h"

VCL_ENUM(TVelmarColorBoxOption, vcbEyedropper, vcbContextGlyph);
using TVelmarColorBoxOptions = TSet<TVelmarColorBoxOption>;
VCL_ENUM(TVelmarColorBoxPart, vcpbNone, vcpbBody, vcpbGlyph, vcpbEyedropper);

class TVelmarColorDialog;
using TVelmarColorDialogEvent = TMethodPointer<void(TObject* sender, TVelmarColorDialog* dialog)>;

class TVelmarColorBox : public TVelmarCustomBoxWinControl {
  VCL_CLASS(TVelmarColorBox, TVelmarCustomBoxWinControl)
 public:
  // 75 x 25, a tab stop, both parts shown.
  explicit TVelmarColorBox(TComponent* owner);
  ~TVelmarColorBox() override;

  // The colour is the control's Color: setting it repaints, no event.
  TVelmarColorBoxOptions Options() const { return options_; }
  void SetOptions(TVelmarColorBoxOptions options);
  TVelmarColorComponent ColorComponent = vccHue;
  TNotifyEvent OnChange;
  TVelmarColorEvent OnPreview;
  TVelmarColorDialogEvent OnDialog;

  TVelmarColorBoxPart HoverPart() const { return hoverPart_; }
  TVelmarColorBoxPart PressedPart() const { return pressedPart_; }
  bool Picking() const { return pressedPart_ == vcpbEyedropper; }
  TColor PickedColor() const { return pickedColor_; }

  // Runs the colour dialog on the box's colour; OK sets the colour and
  // raises OnChange, even for the same colour.
  void ExecuteDialog();
  virtual void PopupColorMenu(int screenX, int screenY);
  // The menu at the box's bottom-left corner.
  void PopupAtCorner();
  void StartPicking(TPoint screenPoint);
  void StopPicking(bool apply);
  static TColor GetScreenPixel(TPoint screenPoint);
  TRect GetEyedropperRect() const;
  TPoint GetEyedropperCenter() const;
  TRect GetGlyphRect() const;

  void WndProc(TMessage& message) override;

 protected:
  void PaintRect(const TRect& clip) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void DoMouseLeave() override;
  void DoEnter() override;
  void DoExit() override;

 private:
  void DialogPreview(TObject* sender, TColor color);
  void SetHoverPart(TVelmarColorBoxPart part);
  void ChangeColor(TColor color);
  void DrawEyedropper(TCanvas* canvas, TColor contrast);
  void DrawFocusDots(TVelmarPaintBuffer& buffer, TColor contrast);

  friend class TVelmarColorPopupMenu;

  TVelmarColorBoxOptions options_{vcbEyedropper, vcbContextGlyph};
  TVelmarColorBoxPart hoverPart_ = vcpbNone;
  TVelmarColorBoxPart pressedPart_ = vcpbNone;
  TColor pickedColor_ = clBlack;
  TCursor savedCursor_ = crDefault;
};

// The colour menu of all boxes; owner-drawn with colour swatches. Item
// tags are their places: 0 select, 1 copy, 2 paste, 4 black, 5 grey,
// 6 white, 8..12 the user colours 1..5 (3 and 7 are separators).
class TVelmarColorPopupMenu : public TPopupMenu {
  VCL_CLASS(TVelmarColorPopupMenu, TPopupMenu)
 public:
  explicit TVelmarColorPopupMenu(TComponent* owner);

  // The colour an item sets or shows; false for items without one.
  static bool ItemColor(int tag, TColor& color);

 protected:
  // "&Paste" is enabled exactly while the clipboard holds a colour.
  void DoPopup(TObject* sender) override;

 private:
  void ItemClick(TObject* sender);
  void MeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height);
  void DrawItem(TObject* sender, TCanvas* canvas, TRect rect, bool selected);
};

// The menu of the process, made on first use.
TVelmarColorPopupMenu* ColorPopupMenu();
