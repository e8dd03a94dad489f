/*
 * Puts one colour on the Windows clipboard in three forms and reads back the first form it can
 * use. Writing and reading both hold a TOpenClipboard for the whole method, so each early return
 * closes the clipboard again. Blocks are copied out while locked, and the parsers work on that
 * copy.
 */
#include "orbisk/library/color_clipboard.h"

#include <cstring>
#include <memory>

#include "orbisk/library/system_utils.h"
#include "vcl/exceptions.h"

const UINT CF_SYSTEMCOLOR = RegisterClipboardFormatW(L"System Color");
const UINT CF_RGBACOLOR = RegisterClipboardFormatW(L"RGBA Color");
const UINT CF_COLORGRADIENT = RegisterClipboardFormatW(L"Velmar Color Gradient");

namespace {

// Opens the clipboard without an owner window and closes it again.
class TOpenClipboard {
 public:
  TOpenClipboard() : opened_(OpenClipboard(nullptr) != FALSE) {}
  ~TOpenClipboard() {
    if (opened_) CloseClipboard();
  }
  bool Opened() const { return opened_; }

 private:
  bool opened_;
};

// The bytes of the clipboard's block of Format; false when there is none
// or it cannot be locked.
bool ReadClipboardBlock(UINT format, std::string& bytes) {
  HANDLE data = GetClipboardData(format);
  if (!data) return false;
  const void* memory = GlobalLock(data);
  if (!memory) return false;
  // GlobalSize may report more than was asked for at allocation, so callers check for a minimum
  // size or cut the text themselves.
  bytes.assign(static_cast<const char*>(memory), GlobalSize(data));
  GlobalUnlock(data);
  return true;
}

bool ReadColorBlock(UINT format, uint32_t& value) {
  std::string bytes;
  if (!ReadClipboardBlock(format, bytes) || bytes.size() < sizeof value) return false;
  std::memcpy(&value, bytes.data(), sizeof value);
  return true;
}

bool PutBlock(UINT format, const void* data, size_t size) {
  // Turns the exception into false, so that SetColor can chain its three blocks with && and stop
  // at the first failure.
  try {
    SetClipboardBuffer(format, data, size);
    return true;
  } catch (const EOSError&) {
    return false;
  }
}

}  // namespace

std::string ColorToClipboardText(int32_t rgb) {
  const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int channel = 0; channel < 3; ++channel) {
    // Red is the low byte, so 0x0080FF gives FF, 80, 00 and the text "FF8000".
    uint32_t byte = static_cast<uint32_t>(rgb) >> (8 * channel) & 0xFF;
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

bool ColorFromClipboardText(const std::string& text, TColor& color) {
  if (text.size() != 6) return false;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  // RRGGBB reads as 0xRRGGBB; the colour keeps red in its low byte.
  color = static_cast<int32_t>((value & 0x00FF00) | (value >> 16 & 0xFF) | (value & 0xFF) << 16);
  return true;
}

bool TVelmarColorClipboard::SetColor(TColor color) {
  TOpenClipboard clipboard;
  if (!clipboard.Opened()) return false;
  if (!EmptyClipboard()) return false;
  const uint32_t asGiven = static_cast<uint32_t>(color.Value);
  const int32_t rgb = ColorToRGB(color);
  const uint32_t rgba = (static_cast<uint32_t>(rgb) & 0xFFFFFF) | 0xFF000000u;
  const std::string text = ColorToClipboardText(rgb);
  return PutBlock(CF_SYSTEMCOLOR, &asGiven, 4) && PutBlock(CF_RGBACOLOR, &rgba, 4) &&
         PutBlock(CF_TEXT, text.c_str(), text.size() + 1);
}

bool TVelmarColorClipboard::GetColor(TColor& color) {
  TOpenClipboard clipboard;
  if (!clipboard.Opened()) return false;
  uint32_t value = 0;
  if (IsClipboardFormatAvailable(CF_SYSTEMCOLOR) && ReadColorBlock(CF_SYSTEMCOLOR, value)) {
    color = static_cast<int32_t>(value);
    return true;
  }
  if (IsClipboardFormatAvailable(CF_RGBACOLOR) && ReadColorBlock(CF_RGBACOLOR, value)) {
    // Drops the alpha byte; left in, it would make the value something other than a plain RGB
    // colour.
    color = static_cast<int32_t>(value & 0xFFFFFF);
    return true;
  }
  std::string bytes;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !ReadClipboardBlock(CF_TEXT, bytes)) return false;
  // The block may hold bytes after the terminator, which would fail the six-character test.
  // Without a terminator, find gives npos and the whole block is taken.
  return ColorFromClipboardText(bytes.substr(0, bytes.find('\0')), color);
}

bool TVelmarColorClipboard::HasColor() {
  // The two registered formats count by presence alone, without opening the clipboard. Text has to
  // be parsed, so it counts as no colour while the clipboard can't be opened.
  if (IsClipboardFormatAvailable(CF_SYSTEMCOLOR) || IsClipboardFormatAvailable(CF_RGBACOLOR)) return true;
  TColor color;
  return IsClipboardFormatAvailable(CF_TEXT) && GetColor(color);
}

TVelmarColorClipboard* GetColorClipboard() {
  static TObjectPtr<TVelmarColorClipboard> clipboard(TVelmarColorClipboard::Create());
  return clipboard.get();
}
