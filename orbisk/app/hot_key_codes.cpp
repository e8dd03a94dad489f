#include "orbisk/app/hot_key_codes.h"

namespace {

constexpr uint32_t kModifierBits[kHotKeyModifierCount] = {
    kHotKeyCtrl | kHotKeyAlt,                             // 0 Ctrl+Alt
    kHotKeyShift | kHotKeyCtrl,                           // 1 Shift+Ctrl
    kHotKeyShift | kHotKeyAlt,                            // 2 Shift+Alt
    kHotKeyShift | kHotKeyCtrl | kHotKeyAlt,              // 3 Shift+Ctrl+Alt
    kHotKeyWin,                                           // 4 Win
    kHotKeyWin | kHotKeyShift,                            // 5 Win+Shift
    kHotKeyWin | kHotKeyCtrl,                             // 6 Win+Ctrl
    kHotKeyWin | kHotKeyAlt,                              // 7 Win+Alt
    kHotKeyWin | kHotKeyCtrl | kHotKeyAlt,                // 8 Win+Ctrl+Alt
    kHotKeyWin | kHotKeyShift | kHotKeyCtrl,              // 9 Win+Shift+Ctrl
    kHotKeyWin | kHotKeyShift | kHotKeyAlt,               // 10 Win+Shift+Alt
    kHotKeyWin | kHotKeyShift | kHotKeyCtrl | kHotKeyAlt  // 11 Win+Shift+Ctrl+Alt
};

}  // namespace

uint32_t HotKeyModifierBits(int32_t modifierIndex) {
  return modifierIndex >= 0 && modifierIndex < kHotKeyModifierCount ? kModifierBits[modifierIndex] : 0;
}

uint32_t HotKeyVirtualKey(int32_t keyIndex) {
  if (keyIndex >= 0 && keyIndex <= 25) return static_cast<uint32_t>(keyIndex + 65);  // 'A'..'Z'
  if (keyIndex >= 26 && keyIndex <= 35) return static_cast<uint32_t>(keyIndex + 22);  // '0'..'9'
  if (keyIndex >= 36 && keyIndex <= 45) return static_cast<uint32_t>(keyIndex + 76);  // VK_F1..VK_F10
  return 0;
}

std::string HotKeyText(int32_t modifierIndex, int32_t keyIndex) {
  if (keyIndex < 0 || keyIndex >= kHotKeyKeyCount) return {};
  uint32_t bits = HotKeyModifierBits(modifierIndex);
  std::string text;
  if (bits & kHotKeyWin) text += "Win+";
  if (bits & kHotKeyShift) text += "Shift+";
  if (bits & kHotKeyCtrl) text += "Ctrl+";
  if (bits & kHotKeyAlt) text += "Alt+";
  if (keyIndex <= 35) return text + static_cast<char>(HotKeyVirtualKey(keyIndex));
  return text + "F" + std::to_string(keyIndex - 35);
}
