/*
 * Implements the colour box and the popup menu that all boxes share. Mouse moves set the hover
 * part and presses set the pressed part; painting, clicks and the screen pick all follow from
 * these two fields. A pick runs from StartPicking through MouseMove to StopPicking, and counts as
 * running while the pressed part is the eyedropper. The menu finds its box through PopupComponent,
 * which is set before each popup and cleared when that box is destroyed. Colours chosen by a pick
 * or a menu item go through ChangeColor, which raises OnChange, while dialog previews raise
 * OnPreview instead.
 */
#include "orbisk/library/color_controls.h"

#include <windowsx.h>

#include <cstdlib>

#include "orbisk/library/color_clipboard.h"
#include "orbisk/library/color_definition_service.h"
#include "orbisk/library/color_utils.h"
#include "orbisk/library/desktop_magnifiers.h"
#include "orbisk/library/velmar_cursors.h"

namespace {

// Indexed by tag: the position of a caption must match TMenuTag, and the "-" entries hold places 3
// and 7.
const wchar_t* const kMenuCaptions[] = {
    L"&Select...", L"&Copy", L"&Paste", L"-", L"&Black", L"50% &Gray", L"&White", L"-",
    L"User defined &1", L"User defined &2", L"User defined &3", L"User defined &4", L"User defined &5",
};
enum TMenuTag { kSelect = 0, kCopy = 1, kPaste = 2, kBlack = 4, kGray = 5, kWhite = 6, kFirstUser = 8, kLastUser = 12 };

struct TGlyphs {
  TVelmarPixelImage Normal = LoadPixelImage(L"VELMARCOLORCONTEXTNORMALBITMAP");
  TVelmarPixelImage Hover = LoadPixelImage(L"VELMARCOLORCONTEXTHOVERBITMAP");
};

// Loaded by the first box and kept for the process.
const TGlyphs& Glyphs() {
  static const TGlyphs glyphs;
  return glyphs;
}

// Owned by no component; FreeSharedMenu releases it at exit.
TVelmarColorPopupMenu* sharedMenu = nullptr;

void FreeSharedMenu() {
  // The global is cleared before the menu is freed, so code that runs during the destruction finds
  // no menu instead of a half-destroyed one.
  TVelmarColorPopupMenu* menu = sharedMenu;
  sharedMenu = nullptr;
  if (menu) menu->Free();
}

// Resolves system colours to their RGB value, for the contrast and luminance calculations.
TColor RGBOf(TColor color) { return static_cast<int32_t>(ColorToRGB(color)); }

}  // namespace

TVelmarColorPopupMenu* ColorPopupMenu() {
  if (!sharedMenu) {
    sharedMenu = TVelmarColorPopupMenu::Create(nullptr);
    std::atexit(&FreeSharedMenu);
  }
  return sharedMenu;
}

// TVelmarColorBox

TVelmarColorBox::TVelmarColorBox(TComponent* owner) : TVelmarCustomBoxWinControl(owner) {
  StoreBounds(0, 0, 75, 25);
  RegisterVelmarCursors();
  Glyphs();
}

TVelmarColorBox::~TVelmarColorBox() {
  // A box destroyed in the middle of a pick would otherwise leave the magnifier on the screen and
  // the circle cursor set.
  if (Picking()) StopPicking(false);
  // The menu outlives the box, and ItemClick would otherwise use a dangling pointer.
  if (sharedMenu && sharedMenu->PopupComponent == this) sharedMenu->PopupComponent = nullptr;
}

void TVelmarColorBox::SetOptions(TVelmarColorBoxOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

// A 12 x 12 square, 4 pixels from the left and centred vertically. At a client height of 25 the
// top is (25 - 12) / 2 = 6, so the square is 4, 6, 16, 18 and its centre 10, 12.
TRect TVelmarColorBox::GetEyedropperRect() const { return Bounds(4, (ClientHeight() - 12) / 2, 12, 12); }

TPoint TVelmarColorBox::GetEyedropperCenter() const {
  const TRect r = GetEyedropperRect();
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

TRect TVelmarColorBox::GetGlyphRect() const {
  const TVelmarPixelImage& glyph = Glyphs().Normal;
  return Bounds(ClientWidth() - glyph.Width - 4, (ClientHeight() - glyph.Height) / 2, glyph.Width, glyph.Height);
}

TColor TVelmarColorBox::GetScreenPixel(TPoint screenPoint) {
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, screenPoint.X, screenPoint.Y);
  ReleaseDC(nullptr, screen);
  // GetPixel gives CLR_INVALID for a point it can't read, such as one outside every monitor; black
  // stands in for it.
  return pixel == CLR_INVALID ? clBlack : TColor(static_cast<int32_t>(pixel));
}

void TVelmarColorBox::ChangeColor(TColor color) {
  SetColor(color);
  if (OnChange) OnChange(this);
}

void TVelmarColorBox::SetHoverPart(TVelmarColorBoxPart part) {
  if (part == hoverPart_) return;
  hoverPart_ = part;
  Invalidate();
}

void TVelmarColorBox::DialogPreview(TObject*, TColor color) {
  if (color == Color()) return;
  // Keeps the 24 RGB bits for the box, while the event below passes on the colour as the dialog
  // gave it.
  SetColor(static_cast<int32_t>(color.Value & 0xFFFFFF));
  // Repaints at once, so the box keeps up while the dialog is still sending previews.
  Update();
  if (OnPreview) OnPreview(this, color);
}

void TVelmarColorBox::ExecuteDialog() {
  TObjectPtr<TVelmarColorDialog> dialog(TVelmarColorDialog::Create(this));
  // The dialog gets the box's state before OnDialog runs, so a handler can still change any of it
  // before the dialog is shown.
  dialog->Color = Color();
  dialog->Look = Look();
  dialog->ColorComponent = ColorComponent;
  dialog->OnPreview = MakeMethod<&TVelmarColorBox::DialogPreview>(this);
  if (OnDialog) OnDialog(this, dialog.get());
  if (dialog->Execute()) {
    SetColor(dialog->Color);
    ColorComponent = dialog->ColorComponent;
    if (OnChange) OnChange(this);
  }
}

void TVelmarColorBox::PopupColorMenu(int screenX, int screenY) {
  TVelmarColorPopupMenu* menu = ColorPopupMenu();
  // Must come before Popup, since the menu is shared and may still point to the box that used it
  // last.
  menu->PopupComponent = this;
  menu->Popup(screenX, screenY);
}

void TVelmarColorBox::PopupAtCorner() {
  const TPoint corner = ClientToScreen({0, ClientHeight()});
  PopupColorMenu(corner.X, corner.Y);
}

void TVelmarColorBox::StartPicking(TPoint screenPoint) {
  TVelmarDesktopMagnifierForm* magnifier = GetDesktopMagnifierForm();
  magnifier->Magnifier()->SetTarget(screenPoint);
  // Starting from the box's own colour means that a click without a move changes nothing:
  // StopPicking finds both colours equal.
  pickedColor_ = Color();
  savedCursor_ = Screen.Cursor();
  Screen.SetCursor(crCircle);
  magnifier->PlaceNear(ClientToScreen(GetEyedropperCenter()), screenPoint, true);
  magnifier->ShowWithoutActivating();
}

// Ends the pick on the screen but leaves pressedPart_ alone. Picking() reads that field, so a
// caller that lives on must reset it.
void TVelmarColorBox::StopPicking(bool apply) {
  GetDesktopMagnifierForm()->HideWithoutActivating();
  // Restores the cursor only if it is still the one set by StartPicking; a cursor set by other
  // code in the meantime stays.
  if (Screen.Cursor() == crCircle) Screen.SetCursor(savedCursor_);
  if (apply && pickedColor_ != Color()) ChangeColor(pickedColor_);
}

void TVelmarColorBox::MouseMove(TShiftState shift, int x, int y) {
  // An option that is switched off makes its area part of the body, for hovering here and for
  // pressing in MouseDown.
  if (options_.Contains(vcbEyedropper) && GetEyedropperRect().Contains({x, y})) {
    SetHoverPart(vcpbEyedropper);
  } else if (options_.Contains(vcbContextGlyph) && GetGlyphRect().Contains({x, y})) {
    SetHoverPart(vcpbGlyph);
  } else {
    SetHoverPart(vcpbBody);
  }
  if (Picking()) {
    const TPoint screen = ClientToScreen({x, y});
    TVelmarDesktopMagnifierForm* magnifier = GetDesktopMagnifierForm();
    magnifier->Magnifier()->SetTarget(screen);
    magnifier->PlaceNear(ClientToScreen(GetEyedropperCenter()), screen, false);
    // Back over the eyedropper square the pick returns to the box's own colour, so releasing there
    // leaves the colour as it was.
    const TColor picked = GetEyedropperRect().Contains({x, y}) ? Color() : GetScreenPixel(screen);
    if (picked != pickedColor_) {
      pickedColor_ = picked;
      Invalidate();
    }
  }
  inherited::MouseMove(shift, x, y);
}

void TVelmarColorBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A further button press during a pick cancels it. With the pressed part cleared, the releases
  // that follow neither apply a colour nor open anything.
  if (Picking()) {
    StopPicking(false);
    pressedPart_ = vcpbNone;
  } else {
    if (CanFocus()) SetFocus();
    if (button == mbLeft) {
      if (options_.Contains(vcbEyedropper) && GetEyedropperRect().Contains({x, y})) {
        // pressedPart_ is set after StartPicking, so Picking() is still false while the magnifier
        // is being placed and shown.
        StartPicking(ClientToScreen({x, y}));
        pressedPart_ = vcpbEyedropper;
      } else if (options_.Contains(vcbContextGlyph) && GetGlyphRect().Contains({x, y})) {
        pressedPart_ = vcpbGlyph;
      } else {
        pressedPart_ = vcpbBody;
      }
    }
  }
  Invalidate();
  inherited::MouseDown(button, shift, x, y);
}

void TVelmarColorBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The release of any button applies the picked colour.
  if (Picking()) StopPicking(true);
  // The pressed part is cleared before the dialog or the menu opens, because the box may be
  // repainted or receive mouse messages while they are up. The local copy still tells which part
  // the press began on.
  const TVelmarColorBoxPart pressed = pressedPart_;
  pressedPart_ = vcpbNone;
  if (button == mbLeft) {
    // A click counts when the button goes down and up on the same part; dragging from the body to
    // the glyph does nothing.
    if (pressed == vcpbBody && hoverPart_ == vcpbBody) {
      Invalidate();
      ExecuteDialog();
    } else if (pressed == vcpbGlyph && hoverPart_ == vcpbGlyph) {
      Invalidate();
      const TPoint screen = ClientToScreen({x, y});
      PopupColorMenu(screen.X, screen.Y);
    }
  }
  Invalidate();
  inherited::MouseUp(button, shift, x, y);
}

void TVelmarColorBox::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_SPACE) ExecuteDialog();
  inherited::KeyDown(key, shift);
}

void TVelmarColorBox::DoMouseLeave() {
  SetHoverPart(vcpbNone);
  inherited::DoMouseLeave();
}

void TVelmarColorBox::DoEnter() {
  Invalidate();
  inherited::DoEnter();
}

void TVelmarColorBox::DoExit() {
  Invalidate();
  inherited::DoExit();
}

void TVelmarColorBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CONTEXTMENU: {
      // These macros keep the sign, which matters on monitors left of or above the primary one,
      // where screen positions are negative.
      const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
      // Windows sends -1, -1 when the menu is asked for by keyboard. There is no mouse position
      // then, so the box's corner is used.
      if (x == -1 && y == -1) {
        PopupAtCorner();
      } else {
        PopupColorMenu(x, y);
      }
      message.Result = 0;
      // Returns without the inherited handling, which could open a second menu.
      return;
    }
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
      // A box that is disabled or hidden during a pick can't count on getting the button release
      // that would end it.
      if (Picking()) StopPicking(false);
      pressedPart_ = vcpbNone;
      Invalidate();
      break;
  }
  inherited::WndProc(message);
}

void TVelmarColorBox::DrawEyedropper(TCanvas* canvas, TColor contrast) {
  const TRect r = GetEyedropperRect();
  const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
  canvas->Pen()->SetColor(contrast);
  // Three states: filled with the picked colour during a pick, a full outline under the mouse, and
  // otherwise just the four corners.
  if (Picking()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(pickedColor_);
    canvas->Rectangle(r);
  } else if (hoverPart_ == vcpbEyedropper) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(r);
  } else {
    canvas->Polyline({{l, t + 2}, {l, t}, {l + 3, t}});
    canvas->Polyline({{rt - 1, t + 2}, {rt - 1, t}, {rt - 4, t}});
    canvas->Polyline({{l, b - 4}, {l, b - 1}, {l + 3, b - 1}});
    canvas->Polyline({{rt - 1, b - 4}, {rt - 1, b - 1}, {rt - 4, b - 1}});
  }
}

void TVelmarColorBox::DrawFocusDots(TVelmarPaintBuffer& buffer, TColor contrast) {
  const TRect r = {2, 2, ClientWidth() - 2, ClientHeight() - 2};
  const uint32_t pixel = DisplayToPixel(contrast);
  const TRect& area = buffer.Area();
  auto dot = [&](int x, int y) {
    // The buffer holds only the area being repainted, so dots outside it must be skipped before At
    // is used.
    if (x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom) buffer.At(x, y) = pixel;
  };
  // Every second pixel, counted from the client edge and not from the clip, so the dots of
  // separate partial repaints line up. A box 75 wide gets them at x = 2, 4, ... 72.
  for (int x = r.Left; x < r.Right; x += 2) {
    dot(x, r.Top);
    dot(x, r.Bottom - 1);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    dot(r.Left, y);
    dot(r.Right - 1, y);
  }
}

void TVelmarColorBox::PaintRect(const TRect& requested) {
  const TRect clip = IntersectRects(requested, ClientRect());
  if (clip.Empty()) return;
  // Everything is drawn into this buffer and copied to the screen in one step at the end, which
  // avoids flicker.
  TVelmarPaintBuffer buffer(clip);
  const TVelmarColorFilter* filter = GetDeviceColorFilter(Canvas()->Handle());
  const int w = ClientWidth(), h = ClientHeight();
  const bool enabled = Enabled();
  FillBox(buffer, {1, 1, w, h}, filter, 256, DisplayToPixel(enabled ? Color() : clBtnFace));
  // The contrast colour serves the eyedropper, the caption and the focus dots alike, so they stay
  // readable on any fill.
  const TColor contrast = enabled ? ContrastColor(RGBOf(Color())) : clGrayText;
  TCanvas* canvas = buffer.Canvas();
  if (enabled) {
    if (options_.Contains(vcbEyedropper)) DrawEyedropper(canvas, contrast);
    if (options_.Contains(vcbContextGlyph)) {
      // The glyph lights up when hovered, but not while a press that began on another part is
      // still held.
      const bool hot = hoverPart_ == vcpbGlyph && (pressedPart_ == vcpbNone || pressedPart_ == vcpbGlyph);
      const TVelmarPixelImage& glyph = hot ? Glyphs().Hover : Glyphs().Normal;
      const TRect at = GetGlyphRect();
      // Light fills combine the glyph by AND, which can only clear bits; dark fills combine its
      // inverse by OR, which can only set them. A luminance of exactly 128 counts as light.
      if (GetLuminance(RGBOf(Color())) >= 128) {
        buffer.DrawAnd(glyph, at.Left, at.Top);
      } else {
        buffer.DrawOrInverted(glyph, at.Left, at.Top);
      }
    }
  }
  // The buffer's font takes a copy of the control's font, so the colour and underline set below
  // don't change the control's own.
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(contrast);
  if (hoverPart_ == vcpbBody && (pressedPart_ == vcpbNone || pressedPart_ == vcpbBody)) {
    canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsUnderline});
  }
  canvas->Brush()->SetStyle(bsClear);
  const TSize text = canvas->TextExtent(Caption());
  // A caption wider than the box gets a negative start and is cut off at both ends.
  canvas->TextOut((w - text.cx) / 2, (h - text.cy) / 2, Caption());
  if (Focused()) DrawFocusDots(buffer, contrast);
  DrawBoxFrame(buffer, ClientRect(), enabled ? clBlack : clGrayText);
  buffer.CopyTo(Canvas());
}

// TVelmarColorPopupMenu

TVelmarColorPopupMenu::TVelmarColorPopupMenu(TComponent* owner) : TPopupMenu(owner) {
  OwnerDraw = true;
  // Separators are added too, so that an item's index in the menu equals its tag; the lookups by
  // kSelect and kPaste rely on this.
  for (int tag = 0; tag <= kLastUser; ++tag) {
    TMenuItem* item = TMenuItem::Create(this);
    item->SetCaption(kMenuCaptions[tag]);
    item->Tag = tag;
    if (!item->IsLine()) {
      item->OnClick = MakeMethod<&TVelmarColorPopupMenu::ItemClick>(this);
      item->OnDrawItem = MakeMethod<&TVelmarColorPopupMenu::DrawItem>(this);
      item->OnMeasureItem = MakeMethod<&TVelmarColorPopupMenu::MeasureItem>(this);
    }
    Items()->Add(item);
  }
  Items()->Items(kSelect)->SetDefault(true);
}

bool TVelmarColorPopupMenu::ItemColor(int tag, TColor& color) {
  switch (tag) {
    case kPaste:
      // Reads the clipboard at each call, so the paste swatch shows what is there at the time of
      // drawing.
      return GetColorClipboard()->GetColor(color);
    case kBlack:
      color = 0x000000;
      return true;
    case kGray:
      color = 0x808080;
      return true;
    case kWhite:
      color = 0xFFFFFF;
      return true;
  }
  if (tag >= kFirstUser && tag <= kLastUser) {
    // Tag 8 is slot 0 of the colour service and tag 12 is slot 4.
    color = GetColorDefinitionService()->GetColor(tag - kFirstUser);
    return true;
  }
  return false;
}

void TVelmarColorPopupMenu::DoPopup(TObject* sender) {
  Items()->Items(kPaste)->Enabled = GetColorClipboard()->HasColor();
  inherited::DoPopup(sender);
}

void TVelmarColorPopupMenu::ItemClick(TObject* sender) {
  // Null once the box has been destroyed, or when the menu was opened for another kind of
  // component; the click is then ignored.
  auto* box = dynamic_cast<TVelmarColorBox*>(PopupComponent);
  if (!box) return;
  const int tag = static_cast<TMenuItem*>(sender)->Tag;
  TColor color;
  switch (tag) {
    case kSelect:
      box->ExecuteDialog();
      return;
    case kCopy:
      GetColorClipboard()->SetColor(box->Color());
      return;
    case kPaste:
      // The clipboard may have changed since the menu opened, so the colour is read again and a
      // failure leaves the box as it is.
      if (GetColorClipboard()->GetColor(color)) box->ChangeColor(color);
      return;
  }
  if (ItemColor(tag, color)) box->ChangeColor(color);
}

void TVelmarColorPopupMenu::MeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height) {
  TRect rect{0, 0, 0, 0};
  canvas->DrawText(static_cast<TMenuItem*>(sender)->Caption(), rect, DT_SINGLELINE | DT_CALCRECT);
  // Adds a square of the item's height for the swatch, plus 8 pixels of spacing. A caption 60 wide
  // in an item 20 high gives 88.
  width = rect.Width() + height + 8;
}

void TVelmarColorPopupMenu::DrawItem(TObject* sender, TCanvas* canvas, TRect rect, bool selected) {
  auto* item = static_cast<TMenuItem*>(sender);
  TRect text{rect.Left + rect.Height() + 2, rect.Top + 2, rect.Right, rect.Bottom};
  if (item->Default()) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
  // Uses the brush as the canvas brings it, so it has to come before the brush is changed for the
  // text.
  canvas->FillRect(rect);
  canvas->Brush()->SetStyle(bsClear);
  if (!item->Enabled) {
    if (!selected) {
      // A light copy one pixel down and right, under the shadow-coloured text, gives the engraved
      // look of disabled items. It is left out on the selection.
      TRect shifted{text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
      canvas->Font()->SetColor(clBtnHighlight);
      canvas->DrawText(item->Caption(), shifted, DT_SINGLELINE);
    }
    // Where the selection has the same colour as the shadow, the text would vanish, so the
    // highlight colour replaces it.
    const bool sameAsSelection = ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow);
    canvas->Font()->SetColor(selected && sameAsSelection ? clBtnHighlight : clBtnShadow);
  }
  canvas->DrawText(item->Caption(), text, DT_SINGLELINE);
  TColor swatch;
  if (item->Tag >= kBlack || item->Tag == kPaste) {
    // Without a colour on the clipboard the paste item gets no swatch.
    if (ItemColor(item->Tag, swatch)) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(swatch);
      canvas->Pen()->SetColor(clBlack);
      // In an item 20 high at the left edge the swatch runs from 2 to 18 and the text starts at
      // 22.
      canvas->Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + rect.Height() - 2, rect.Bottom - 2);
    }
  }
}
