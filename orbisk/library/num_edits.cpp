/*
 * The text of the field is the only store of its number: Value parses it on every call, and
 * SetValue clamps, formats and writes it back. Writes made by the code go through WriteText, whose
 * updating_ flag keeps Change quiet, so OnChange follows the user's edits. Typed keys pass a
 * filter, while pasted text and the text left on exit go through Reformat. The base class handles
 * options, caption and messages; the two derived edits supply parsing, range and formatting
 * through virtual methods, which their setters call in the order length limit, then text.
 */
#include "orbisk/library/num_edits.h"

#include <algorithm>

#include "vcl/format_settings.h"

namespace {

bool IsDialogKey(WORD key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_CANCEL || key == VK_EXECUTE;
}

// The reformat of both edits: an allowed empty or special text stays;
// anything else becomes the number it starts with (or the empty text
// when that is allowed and the text is no number).
template <class Edit, class T>
void ReformatEdit(Edit& edit, TVelmarNumEditOptions options) {
  if ((edit.IsSpecialText() && options.Contains(vneSpecialAllowed)) ||
      (edit.IsEmptyText() && options.Contains(vneEmptyAllowed))) {
    return;
  }
  T value{};
  // ParseText fills value even when it fails, so without vneEmptyAllowed the integer text "12x"
  // still becomes 12. SetValue then clamps it: 5 in a range of 20 to 100 turns into 20.
  if (edit.ParseText(edit.Text(), value) || !options.Contains(vneEmptyAllowed)) {
    edit.SetValue(value);
  } else {
    edit.SetEmpty();
  }
}

// A new bound of a range; the other bound moves along when it would be
// passed. False when the bound stays.
template <class T>
bool StoreMinimum(T& minimum, T& maximum, T value) {
  // Keeps minimum <= maximum, which std::clamp in ClampValue requires. In 0..100 a new minimum of
  // 150 gives 150..150.
  if (value == minimum) return false;
  if (maximum < value) maximum = value;
  minimum = value;
  return true;
}

// The mirror case: a new maximum of -5 in 0..100 gives -5..-5.
template <class T>
bool StoreMaximum(T& minimum, T& maximum, T value) {
  if (value == maximum) return false;
  if (minimum > value) minimum = value;
  maximum = value;
  return true;
}

}  // namespace

// TVelmarNumEdit

TVelmarNumEdit::TVelmarNumEdit(TComponent* owner)
    : TCustomEdit(owner), captionCanvas_(NewObject<TControlCanvas>(this)) {}

TVelmarNumEdit::~TVelmarNumEdit() { captionCanvas_->Free(); }

void TVelmarNumEdit::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  params.Style |= ES_RIGHT;
  if (!Ctl3D) {
    params.ExStyle &= ~WS_EX_CLIENTEDGE;
    params.Style |= WS_BORDER;
  }
}

// The formatting rectangle is read before UpdateMargins narrows it, so formatRect_ spans the
// caption's strip as well as the number's.
void TVelmarNumEdit::CreateWnd() {
  inherited::CreateWnd();
  RECT rect{};
  SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
  formatRect_ = {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                 static_cast<int>(rect.bottom)};
  UpdateMargins();
}

// Waits until all properties are read, since whether a value counts as empty depends on the range
// and options. A loaded 0 in 0..100 then shows as an empty field.
void TVelmarNumEdit::Loaded() {
  inherited::Loaded();
  if (options_.Contains(vneEmptyAllowed) && IsEmptyValue()) SetEmpty();
}

void TVelmarNumEdit::WriteText(const std::wstring& text) {
  // The earlier flag is restored, not just cleared, so a nested call does not end the silence of
  // the outer one; an exception restores it too.
  const bool wasUpdating = updating_;
  updating_ = true;
  try {
    SetText(text);
  } catch (...) {
    updating_ = wasUpdating;
    throw;
  }
  updating_ = wasUpdating;
}

void TVelmarNumEdit::SetEmpty() {
  if (options_.Contains(vneEmptyAllowed)) WriteText(L"");
}

void TVelmarNumEdit::SetSpecial() {
  if (options_.Contains(vneSpecialAllowed)) WriteText(std::wstring(1, specialChar_));
}

void TVelmarNumEdit::SetCaption(const std::wstring& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  UpdateMargins();
  Invalidate();
}

void TVelmarNumEdit::SetCaptionAlignment(TVelmarNumCaptionAlignment alignment) {
  if (alignment == captionAlignment_) return;
  captionAlignment_ = alignment;
  UpdateMargins();
  Invalidate();
}

void TVelmarNumEdit::SetOptions(TVelmarNumEditOptions options) {
  if (options == options_) return;
  // Both tests run against the old options, and the text is cleared with WriteText because
  // SetEmpty would still check the old set. If empty text is not allowed afterwards, the closing
  // Reformat replaces it with the number EmptyValue gives.
  if (options_.Contains(vneSpecialAllowed) && !options.Contains(vneSpecialAllowed) && IsSpecialText()) {
    WriteText(L"");
  }
  if (!options_.Contains(vneEmptyAllowed) && options.Contains(vneEmptyAllowed) && IsEmptyValue()) WriteText(L"");
  options_ = options;
  UpdateMaxLength();
  Reformat();
}

void TVelmarNumEdit::SetSpecialChar(wchar_t specialChar) {
  if (specialChar == specialChar_) return;
  // IsSpecialText compares with the old character, so the shown text must be replaced before the
  // field changes.
  if (IsSpecialText()) WriteText(std::wstring(1, specialChar));
  specialChar_ = specialChar;
}

int TVelmarNumEdit::SelStart() const {
  // Without a window there is no selection to ask for, and the answer is 0.
  if (!HandleAllocated()) return 0;
  DWORD start = 0, end = 0;
  SendMessageW(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int TVelmarNumEdit::SelLength() const {
  if (!HandleAllocated()) return 0;
  DWORD start = 0, end = 0;
  SendMessageW(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

TVelmarKeyContext TVelmarNumEdit::KeyContext(bool minNegative) const {
  TVelmarKeyContext context;
  context.MinNegative = minNegative;
  context.SpecialAllowed = options_.Contains(vneSpecialAllowed);
  context.SpecialChar = specialChar_;
  const std::wstring text = Text();
  // In both cases the typed character will be the whole text, the only form in which the special
  // character is recognised.
  context.EmptyOrAllSelected = text.empty() || SelLength() == static_cast<int>(text.size());
  return context;
}

void TVelmarNumEdit::Change() {
  // Text that is out of range or unreadable is not reported here; DoExit reports once it has been
  // corrected.
  if (IsValid() && !updating_) inherited::Change();
  if (!caption_.empty()) Invalidate();
}

void TVelmarNumEdit::KeyPress(wchar_t& key) {
  // The inherited call comes first, so a key already set to 0 there is left alone. IsKeyAllowed
  // takes the key by reference and may change it, as the integer edit does with lower-case
  // letters.
  inherited::KeyPress(key);
  if (key == 0 || IsKeyAllowed(key)) return;
  if (Beep) MessageBeep(MB_OK);
  key = 0;
}

void TVelmarNumEdit::DoEnter() {
  RememberValue();
  // A non-negative key state means the left button is up. When a click brings the focus, the
  // selection is left to the mouse.
  if (AutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  if (!caption_.empty()) Invalidate();
  inherited::DoEnter();
}

void TVelmarNumEdit::DoExit() {
  // Validity has to be tested before Reformat, which makes the text valid. An invalid text was
  // never reported by Change, so the corrected number is reported now, through the inherited
  // method. Example: "150" in 0..100 becomes 100 and raises the change; "50" is only rewritten
  // silently.
  if (IsValid()) {
    Reformat();
  } else {
    Reformat();
    inherited::Change();
  }
  inherited::DoExit();
  if (!caption_.empty()) Invalidate();
}

void TVelmarNumEdit::UpdateMargins() {
  // Does nothing before the window exists; CreateWnd calls it again then.
  if (!HandleAllocated()) return;
  int left = 0, right = 0;
  if (!caption_.empty()) {
    captionCanvas_->Font()->Assign(Font());
    // Two extra pixels separate caption and number: a caption 20 wide reserves 22 on its side and
    // 0 on the other. An empty caption resets both margins to 0.
    const int width = captionCanvas_->TextWidth(caption_) + 2;
    captionCanvas_->FreeHandle();
    (captionAlignment_ == vcaLeft ? left : right) = width;
  }
  SendMessageW(handle_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
}

void TVelmarNumEdit::PaintCaption() {
  if (caption_.empty() || !HandleAllocated()) return;
  TCanvas* canvas = captionCanvas_;
  canvas->Font()->Assign(Font());
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  // The solid brush in the field's colour makes TextOut cover whatever was behind the caption.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  const int x = captionAlignment_ == vcaLeft ? formatRect_.Left : formatRect_.Right - canvas->TextWidth(caption_);
  canvas->TextOut(x, formatRect_.Top, caption_);
  captionCanvas_->FreeHandle();
}

void TVelmarNumEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
      // The edit paints first, otherwise it would paint over the caption.
      inherited::WndProc(message);
      PaintCaption();
      return;
    case WM_SIZE: {
      const TRect before = ClientRect();
      inherited::WndProc(message);
      formatRect_.Right += LOWORD(message.LParam) - before.Right;
      formatRect_.Bottom += HIWORD(message.LParam) - before.Bottom;
      UpdateMargins();
      return;
    }
    // Pasted text does not pass the key filter in KeyPress, so the result is turned into a proper
    // text at once.
    case WM_CUT:
    case WM_PASTE:
      inherited::WndProc(message);
      Reformat();
      return;
    case CN_KEYDOWN:
      if (OnSpecialKey && IsDialogKey(static_cast<WORD>(message.WParam))) {
        // The handler gets a copy of the key; only defaultHandler has an effect afterwards.
        WORD key = static_cast<WORD>(message.WParam);
        bool defaultHandler = true;
        OnSpecialKey(this, key, defaultHandler);
        if (!defaultHandler) {
          message.Result = 0;  // an ordinary key of the field, not of the dialog
          return;
        }
      }
      break;
  }
  inherited::WndProc(message);
}

// TVelmarIntEdit

TVelmarIntEdit::TVelmarIntEdit(TComponent* owner) : TVelmarNumEdit(owner) {
  // These calls reach virtual methods that are still pure while the base constructor runs, so each
  // derived constructor makes them.
  UpdateMaxLength();
  SetValue(0);
}

bool TVelmarIntEdit::ParseText(const std::wstring& text, int& value) const {
  return ParseIntText(text, base_, Options(), SpecialChar(), EmptyValue(), value);
}

int TVelmarIntEdit::ClampValue(int value) const { return std::clamp(value, minValue_, maxValue_); }

// The parse result is ignored and nothing is clamped: while "150" is being typed in 0..100, this
// returns 150 and IsValid is false.
int TVelmarIntEdit::Value() const {
  int value = 0;
  ParseText(Text(), value);
  return value;
}

void TVelmarIntEdit::SetValue(int value) {
  value = ClampValue(value);
  std::wstring text = FormatValue(value);
  // Pads to the length limit, so that limit must be current: with 0..100 it is 3, and 7 shows as
  // "007".
  if (Options().Contains(vneFixLength)) text = FormatFixedIntText(value, base_, MaxLength(), minValue_ < 0);
  WriteText(text);
}

void TVelmarIntEdit::SetMinValue(int value) {
  if (!StoreMinimum(minValue_, maxValue_, value)) return;
  UpdateMaxLength();
  Reformat();
}

void TVelmarIntEdit::SetMaxValue(int value) {
  if (!StoreMaximum(minValue_, maxValue_, value)) return;
  UpdateMaxLength();
  Reformat();
}

void TVelmarIntEdit::SetBase(int base) {
  base = std::clamp(base, 2, 16);
  if (base == base_) return;
  // The text must be read in the old base. "100" in base 10 becomes "64" in base 16; read after
  // the switch it would mean 256.
  const int value = Value();
  base_ = base;
  UpdateMaxLength();
  SetValue(value);
}

void TVelmarIntEdit::Reformat() { ReformatEdit<TVelmarIntEdit, int>(*this, Options()); }

bool TVelmarIntEdit::IsValid() const {
  int value = 0;
  // An allowed empty or special text passes too, because EmptyValue lies within the range.
  return ParseText(Text(), value) && value >= minValue_ && value <= maxValue_;
}

bool TVelmarIntEdit::IsEmptyValue() const { return IsEmptyText() || Value() == EmptyValue(); }

bool TVelmarIntEdit::IsKeyAllowed(wchar_t& key) { return IsIntKeyAllowed(key, base_, KeyContext(minValue_ < 0)); }

// The range 0..100 needs 3 characters in base 10 but 7 in base 2 ("1100100"), hence the update
// after each change of range or base.
void TVelmarIntEdit::UpdateMaxLength() { SetMaxLength(IntMaxLength(minValue_, maxValue_, base_)); }

// TVelmarFloatEdit

TVelmarFloatEdit::TVelmarFloatEdit(TComponent* owner) : TVelmarNumEdit(owner) {
  SetOptions({vneFixLength});
  UpdateMaxLength();
  SetValue(0);
}

bool TVelmarFloatEdit::ParseText(const std::wstring& text, double& value) const {
  // ParseFloatText leaves value untouched when the text is no number, so it is preset here. Unlike
  // the integer edit, no leading digits are kept.
  value = EmptyValue();
  return ParseFloatText(text, Options(), SpecialChar(), EmptyValue(), value);
}

std::wstring TVelmarFloatEdit::FormatValue(double value) const {
  return FormatFloatText(value, Options().Contains(vneFixLength), digits_);
}

double TVelmarFloatEdit::ClampValue(double value) const { return std::clamp(value, minValue_, maxValue_); }

double TVelmarFloatEdit::Value() const {
  double value = 0;
  ParseText(Text(), value);
  return value;
}

void TVelmarFloatEdit::SetValue(double value) { WriteText(FormatValue(ClampValue(value))); }

void TVelmarFloatEdit::SetMinValue(double value) {
  if (!StoreMinimum(minValue_, maxValue_, value)) return;
  UpdateMaxLength();
  Reformat();
}

void TVelmarFloatEdit::SetMaxValue(double value) {
  if (!StoreMaximum(minValue_, maxValue_, value)) return;
  UpdateMaxLength();
  Reformat();
}

void TVelmarFloatEdit::SetDigits(int digits) {
  digits = std::clamp(digits, 0, 10);
  if (digits == digits_) return;
  // The number comes from the shown text, so decimals dropped once do not return: with
  // vneFixLength, 2.57 at one digit becomes "2.6", and back at two digits "2.60".
  const double value = Value();
  digits_ = digits;
  SetValue(value);
}

void TVelmarFloatEdit::Reformat() { ReformatEdit<TVelmarFloatEdit, double>(*this, Options()); }

bool TVelmarFloatEdit::IsValid() const {
  double value = 0;
  return ParseText(Text(), value) && value >= minValue_ && value <= maxValue_;
}

bool TVelmarFloatEdit::IsEmptyValue() const { return IsEmptyText() || Value() == EmptyValue(); }

bool TVelmarFloatEdit::IsKeyAllowed(wchar_t& key) {
  // The separator is taken from the same global settings ParseFloatText uses by default, so a
  // separator that can be typed can also be read.
  return IsFloatKeyAllowed(key, FormatSettings.DecimalSeparator, KeyContext(minValue_ < 0));
}

// A fixed limit, independent of range and digits.
void TVelmarFloatEdit::UpdateMaxLength() { SetMaxLength(17); }
