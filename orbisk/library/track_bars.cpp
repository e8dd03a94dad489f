/*
 * Keeps an integer position and turns mouse, key, menu and editor input into changes of it. Input
 * that moves the position stores it, asks for a repaint and then reports through Scrolled, while
 * SetPosition and ValidateRange change it without events. Painting and dragging share the geometry
 * from Range and ThumbRect. GetLabelText also records where the position text stands, and the
 * cursor, the click test and the editor's placement depend on that rectangle. The popup menu is
 * shared by all bars, so each bar points its items at itself before opening it.
 */
#include "orbisk/library/track_bars.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "orbisk/library/slide_bar_geometry.h"
#include "orbisk/library/themes.h"
#include "orbisk/library/wide_string_utils.h"
#include "vcl/clipboard.h"
#include "vcl/float_format.h"

const wchar_t kTrackBarDefaultCaption[] = L"Position: <pos>";
const wchar_t kPositionPlaceholder[] = L"<pos>";

namespace {

// The values serve as item tags and as indexes into kMenuCaptions, so both must keep the same
// order.
enum TMenuTag { kReset, kSeparator, kEdit, kCopy, kPaste };

const wchar_t* const kMenuCaptions[] = {L"&Reset", L"-", L"&Edit value...", L"&Copy value", L"&Paste value"};

TPopupMenu* sharedMenu = nullptr;

// The pointer is cleared before the menu is freed, so code running during the release finds no
// menu.
void FreeSharedMenu() {
  TPopupMenu* menu = sharedMenu;
  sharedMenu = nullptr;
  if (menu) menu->Free();
}

bool ClipboardNumber(double& value) {
  std::wstring text;
  return Clipboard()->GetAsText(text) && TextToFloat(text, value);
}

// NaN gives 0, and the value is clamped before the cast because converting a double outside the
// int range is undefined. In the default rounding mode halves go to the even number: 2.5 gives 2,
// 3.5 gives 4.
int RoundToInt(double value) {
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(std::nearbyint(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

TPopupMenu* TrackBarContextMenu() {
  if (!sharedMenu) {
    sharedMenu = TPopupMenu::Create(nullptr);
    for (int tag = kReset; tag <= kPaste; ++tag) {
      TMenuItem* item = TMenuItem::Create(sharedMenu);
      item->SetCaption(kMenuCaptions[tag]);
      item->Tag = tag;
      sharedMenu->Items()->Add(item);
    }
    // Registered only in the branch that creates the menu, so repeated calls don't register the
    // release again.
    std::atexit(&FreeSharedMenu);
  }
  return sharedMenu;
}

// TVelmarTrackBar

TVelmarTrackBar::TVelmarTrackBar(TComponent* owner) : TVelmarLabelSlideBar(owner) {
  SetLabelCaption(kTrackBarDefaultCaption);
  TrackBarContextMenu();
}

// The handlers are detached before Close, so closing the editor can't call back into a bar being
// destroyed. The shared menu can outlive the bar, so its items must not keep pointing here either.
TVelmarTrackBar::~TVelmarTrackBar() {
  if (editor_) {
    TVelmarNumEditForm* editor = editor_;
    editor_ = nullptr;
    editor->OnEditChange = nullptr;
    editor->OnClose = nullptr;
    editor->Close();
  }
  if (sharedMenu) {
    for (int i = 0; i < sharedMenu->Items()->Count(); ++i) {
      TMenuItem* item = sharedMenu->Items()->Items(i);
      // Another bar may have opened the menu since; its handlers stay in place.
      if (item->OnClick.Object() == this) item->OnClick = nullptr;
    }
  }
}

// The position read with the properties becomes the one that Reset returns to.
void TVelmarTrackBar::Loaded() {
  inherited::Loaded();
  defaultPosition_ = position_;
}

void TVelmarTrackBar::SetPosition(int position) {
  position = std::clamp(position, Min(), Max());
  if (position == position_) return;
  position_ = position;
  Invalidate();
}

void TVelmarTrackBar::SetDefaultPosition(int position) {
  position = std::clamp(position, Min(), Max());
  if (position == defaultPosition_) return;
  defaultPosition_ = position;
  Invalidate();
}

// Writes the fields directly, without events or a repaint. std::clamp requires that Min not exceed
// Max.
void TVelmarTrackBar::ValidateRange() {
  position_ = std::clamp(position_, Min(), Max());
  defaultPosition_ = std::clamp(defaultPosition_, Min(), Max());
}

void TVelmarTrackBar::GetThumbSize(TSize& size) {
  // The thumb measures 25 pixels along the track and 17 across it.
  size = Orientation() == vsoHorizontal ? TSize{25, 17} : TSize{17, 25};
}

// Describes the bar along its track only, so the offset calculations need not know the
// orientation: lengths are heights when vertical and widths when horizontal.
TSlideBarRange TVelmarTrackBar::Range() {
  TSize thumb;
  GetThumbSize(thumb);
  TSlideBarRange range;
  range.Min = Min();
  range.Max = Max();
  range.SmallChange = SmallChange();
  range.Vertical = Orientation() == vsoVertical;
  range.ClientLength = range.Vertical ? ClientHeight() : ClientWidth();
  range.ThumbLength = range.Vertical ? thumb.cy : thumb.cx;
  return range;
}

// The position decides the place along the track; across it the thumb is centred. With the track
// centre at y = 30, a horizontal thumb 17 high starts at 30 - 8 = 22.
TRect TVelmarTrackBar::ThumbRect() {
  TSize thumb;
  GetThumbSize(thumb);
  TPoint center;
  GetTrackCenter(center);
  const TSlideBarRange range = Range();
  const int offset = ThumbOffset(range, position_);
  if (range.Vertical) return Bounds(center.X - thumb.cx / 2, offset, thumb.cx, thumb.cy);
  return Bounds(offset, center.Y - thumb.cy / 2, thumb.cx, thumb.cy);
}

// Expects where the thumb's left or top edge would be, not the pointer's place on the thumb.
int TVelmarTrackBar::PositionFromThumb(int x, int y) {
  const TSlideBarRange range = Range();
  return PositionFromThumbOffset(range, range.Vertical ? y : x);
}

// Call this after position_ is stored, since handlers receive or read the new value. OnScroll
// comes before OnChange.
void TVelmarTrackBar::Scrolled(int code) {
  if (OnScroll) OnScroll(this, code, position_);
  if (OnChange) OnChange(this);
}

void TVelmarTrackBar::PaintContent(TCanvas* canvas) {
  inherited::PaintContent(canvas);
  // One state is chosen in order of precedence: disabled, pressed, hot, focused. Focus is also
  // passed separately below, so a hot or pressed thumb still gets its focus rectangle.
  int state = vbsNormal;
  if (!Enabled()) {
    state = vbsDisabled;
  } else if (Dragging()) {
    state = vbsPressed;
  } else if (hot_) {
    state = vbsHot;
  } else if (Focused()) {
    state = vbsFocused;
  }
  const TRect thumb = ThumbRect();
  HDC dc = canvas->Handle();
  SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
  VelmarTheme()->DrawPushButton(dc, thumb, Focused(), state);
  DrawThumbGrip(canvas, thumb, state);
}

void TVelmarTrackBar::StartDrag(int x, int y, TPoint& grabOffset) {
  TRect thumb = ThumbRect();
  if (!thumb.Contains({x, y})) {
    // A press beside the thumb brings the thumb's middle under the pointer. For x = 100 and a
    // thumb 25 wide, the left edge is sought at 100 - 12 = 88.
    const int moved = PositionFromThumb(x - thumb.Width() / 2, y - thumb.Height() / 2);
    if (moved != position_) {
      position_ = moved;
      Invalidate();
      Scrolled(vscTrack);
    }
    // Read again because the position snaps to steps; the grab offset must be measured from where
    // the thumb really landed.
    thumb = ThumbRect();
  }
  grabOffset = {x - thumb.Left, y - thumb.Top};
}

void TVelmarTrackBar::DragTo(int x, int y) {
  const int moved = PositionFromThumb(x, y);
  // Mouse moves within the same step cause neither repaint nor events.
  if (moved == position_) return;
  position_ = moved;
  Invalidate();
  Scrolled(vscTrack);
}

// Reports the end of the drag through OnScroll alone, as the position doesn't change here. The
// repaint is needed because the thumb's look depends on Dragging().
void TVelmarTrackBar::EndDrag() {
  if (OnScroll) OnScroll(this, vscEndTrack, position_);
  Invalidate();
}

// The counterpart of SetPosition that reports the change; pasting and the editor come through
// here.
void TVelmarTrackBar::ChangePosition(int value) {
  value = std::clamp(value, Min(), Max());
  if (value == position_) return;
  position_ = value;
  Invalidate();
  Scrolled(vscPosition);
}

void TVelmarTrackBar::ChangePositionBy(int delta) {
  // Added in 64 bits, so a position near INT_MAX plus a step can't overflow. At 95 with a Max of
  // 100, a step of 10 ends at 100, and a further one does nothing.
  const int value = static_cast<int>(std::clamp<int64_t>(int64_t{position_} + delta, Min(), Max()));
  if (value == position_) return;
  position_ = value;
  Invalidate();
  Scrolled(delta < 0 ? vscStepDown : vscStepUp);
}

void TVelmarTrackBar::ResetPosition() {
  if (defaultPosition_ == position_) return;
  // Needs no clamping: the default is clamped when set and again by ValidateRange.
  position_ = defaultPosition_;
  Scrolled(vscPosition);
  Invalidate();
}

// Besides building the text, this updates editRect_, so callers also use it just to refresh that
// rectangle. The placeholder is found in any letter case and all occurrences are replaced, but the
// rectangle covers only the first.
void TVelmarTrackBar::GetLabelText(const std::wstring& caption, std::wstring& text) {
  const std::wstring positionText = LabelTextOf(position_);
  const size_t at = WideUpperCase(caption).find(WideUpperCase(kPositionPlaceholder));
  if (at == std::wstring::npos) {
    editRect_ = {};
    text = caption;
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  // For "Position: <pos>" the placeholder is at index 10, so the rectangle starts after the width
  // of "Position: ". The offset found in the upper-cased copy is applied to the original caption,
  // so upper-casing must keep the length.
  const int before = WideTextWidth(canvas, caption.substr(0, at));
  const TSize extent = GetCanvasTextExtentW(canvas, positionText);
  editRect_ = {before, 0, before + extent.cx, extent.cy};
  text = WideStringReplace(caption, kPositionPlaceholder, positionText, vrfReplaceAll | vrfIgnoreCase);
}

bool TVelmarTrackBar::LabelEditable() const {
  return LabelOptions().Contains(vloVisible) && !LabelOptions().Contains(vloDisableEdit);
}

bool TVelmarTrackBar::OverEditRect(int x, int y) const {
  if (!LabelEditable() || editRect_.Empty()) return false;
  const TRect& label = LabelRect();
  // editRect_ is relative to the label, so it is moved by the label's corner: with the label at x
  // = 10, a left edge of 50 is tested at 60.
  return TRect{label.Left + editRect_.Left, label.Top + editRect_.Top, label.Left + editRect_.Right,
               label.Top + editRect_.Bottom}
      .Contains({x, y});
}

void TVelmarTrackBar::MouseHover(TShiftState, int x, int y) {
  const bool hot = ThumbRect().Contains({x, y});
  if (hot != hot_) {
    hot_ = hot;
    Invalidate();
  }
  ShowCursor(OverEditRect(x, y) ? crIBeam : DesignedCursor());
}

void TVelmarTrackBar::MouseDownOutside(TMouseButton button, TShiftState, int x, int y) {
  // Posted rather than called, so the editor opens after the handling of this mouse press is over.
  if (button == mbLeft && OverEditRect(x, y)) PostMessageW(Handle(), WM_VELMAR_EDIT_TRACK_VALUE, 0, 0);
}

// Sets up the shared items for this bar on each opening, since their handlers and states may still
// be those of another bar.
void TVelmarTrackBar::PopupContextMenu(int screenX, int screenY) {
  TPopupMenu* menu = TrackBarContextMenu();
  std::wstring text;
  GetLabelText(LabelCaption(), text);  // the edit rectangle as the label shows it now
  const TVelmarLabelOptions options = LabelOptions();
  double pasted = 0;
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    item->OnClick = item->IsLine() ? TNotifyEvent() : MakeMethod<&TVelmarTrackBar::MenuClick>(this);
    switch (item->Tag) {
      case kReset:
        item->Enabled = position_ != defaultPosition_;
        break;
      case kEdit:
        item->Visible = !options.Contains(vloDisableEdit);
        // Without the placeholder in the caption there is no text to place the editor over.
        item->Enabled = !editRect_.Empty();
        break;
      case kCopy:
        item->Visible = !options.Contains(vloDisableCopy);
        break;
      case kPaste:
        item->Visible = !options.Contains(vloDisablePaste);
        item->Enabled = ClipboardNumber(pasted);
        break;
    }
  }
  menu->PopupComponent = this;
  menu->Popup(screenX, screenY);
}

void TVelmarTrackBar::MenuClick(TObject* sender) {
  switch (static_cast<TMenuItem*>(sender)->Tag) {
    case kReset:
      ResetPosition();
      break;
    case kEdit:
      PostMessageW(Handle(), WM_VELMAR_EDIT_TRACK_VALUE, 0, 0);
      break;
    case kCopy:
      Clipboard()->SetAsText(LabelTextOf(position_));
      break;
    case kPaste: {
      double value = 0;
      // The clipboard is read again, since its content may have changed after the menu enabled
      // this item.
      if (ClipboardNumber(value)) ChangePosition(LabelPositionOf(value));
      break;
    }
  }
}

void TVelmarTrackBar::OpenEditor() {
  // Only one editor per bar: a second request while one is open does nothing.
  if (LabelOptions().Contains(vloDisableEdit) || editor_) return;
  if (CanFocus()) SetFocus();
  double low = LabelValueOf(Min()), high = LabelValueOf(Max());
  // The label value may fall as the position rises, for example from 100 at Min to 0 at Max; the
  // editor needs its limits in ascending order.
  if (low > high) std::swap(low, high);
  const double value = LabelValueOf(position_);
  TVelmarNumEditForm* editor;
  int maxLength;
  if (LabelEditsFloat(LabelMode())) {
    auto* form = TVelmarFloatEditForm::Create(nullptr);
    TVelmarFloatEdit* edit = form->FloatEdit();
    edit->SetDigits(LabelEditDecimals(LabelMode(), LabelParam(), Min(), Max()));
    edit->SetMinValue(low);
    edit->SetMaxValue(high);
    edit->SetValue(value);
    editor = form;
    maxLength = 7;
  } else {
    auto* form = TVelmarIntEditForm::Create(nullptr);
    TVelmarIntEdit* edit = form->IntEdit();
    edit->SetMinValue(RoundToInt(low));
    edit->SetMaxValue(RoundToInt(high));
    edit->SetValue(RoundToInt(value));
    editor = form;
    maxLength = edit->MaxLength();
  }
  TVelmarNumEdit* edit = editor->Edit();
  edit->Font()->Assign(Font());
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(edit->Font());
  // Wide enough for maxLength zeros in the bar's font, plus 8 pixels.
  const int width = canvas->TextWidth(std::wstring(static_cast<size_t>(maxLength), L'0')) + 8;
  edit->SetWidth(width);
  std::wstring text;
  // Called for editRect_; the text itself isn't used.
  GetLabelText(LabelCaption(), text);
  const TPoint label = ClientToScreen({LabelRect().Left, LabelRect().Top});
  // Centres the editor over the position text: with that text from 50 to 80, the label at 200 on
  // the screen and a width of 60, the left edge is 65 + 200 - 30 = 235.
  editor->SetLeft((editRect_.Left + editRect_.Right) / 2 + label.X - width / 2);
  editor->SetTop(label.Y + editRect_.Bottom - edit->Height() + 4);
  // Connected after the limits and the value are set, so filling in the editor doesn't move the
  // bar.
  editor->OnEditChange = MakeMethod<&TVelmarTrackBar::EditorChange>(this);
  editor->OnClose = MakeMethod<&TVelmarTrackBar::EditorClose>(this);
  editor_ = editor;
  editor->Show();
}

// The bar follows the editor while it is still open. The edit's actual type decides how the value
// is read.
void TVelmarTrackBar::EditorChange(TObject* sender) {
  auto* form = static_cast<TVelmarNumEditForm*>(sender);
  double value = 0;
  if (auto* ints = dynamic_cast<TVelmarIntEdit*>(form->Edit())) {
    value = ints->Value();
  } else if (auto* floats = dynamic_cast<TVelmarFloatEdit*>(form->Edit())) {
    value = floats->Value();
  }
  ChangePosition(LabelPositionOf(value));
}

void TVelmarTrackBar::EditorClose(TObject*, TCloseAction&) {
  // Forgetting the form here lets OpenEditor make a new one and keeps the destructor from closing
  // this one again.
  editor_ = nullptr;
  if (CanFocus()) SetFocus();
}

void TVelmarTrackBar::WndProc(TMessage& message) {
  if (message.Msg == WM_VELMAR_EDIT_TRACK_VALUE) {
    OpenEditor();
    message.Result = 0;
    return;
  }
  inherited::WndProc(message);
}
