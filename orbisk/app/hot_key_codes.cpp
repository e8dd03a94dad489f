/*
 * Translates the two stored hot-key indexes into what Windows and people need: modifier bits,
 * virtual keys, display names and a compact text such as "Win+Alt+F10". Lookups answer 0 or an
 * empty string for an index out of range, so callers can test the result instead of the index.
 * ParseHotKeyText undoes HotKeyText by searching the same tables and names, so a change to a table
 * changes both directions.
 */
#include "orbisk/app/hot_key_codes.h"

namespace {

// The position here is the stored modifier index, so rows must keep their places and
// kModifierNames must list the same combinations in the same order. No two rows hold equal bits,
// which gives ParseHotKeyText one index at most.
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

constexpr const char* kModifierNames[kHotKeyModifierCount] = {
    "Ctrl + Alt",
    "Shift + Ctrl",
    "Shift + Alt",
    "Shift + Ctrl + Alt",
    "Windows",
    "Windows + Shift",
    "Windows + Ctrl",
    "Windows + Alt",
    "Windows + Ctrl + Alt",
    "Windows + Shift + Ctrl",
    "Windows + Shift + Alt",
    "Windows + Shift + Ctrl + Alt",
};

// The modifier words of HotKeyText in their order, with their bits.
struct TModifierWord {
  const char* Word;
  uint32_t Bits;
};
constexpr TModifierWord kModifierWords[] = {
    {"Win", kHotKeyWin}, {"Shift", kHotKeyShift}, {"Ctrl", kHotKeyCtrl}, {"Alt", kHotKeyAlt}};

}  // namespace

uint32_t HotKeyModifierBits(int32_t modifierIndex) {
  return modifierIndex >= 0 && modifierIndex < kHotKeyModifierCount ? kModifierBits[modifierIndex] : 0;
}

uint32_t HotKeyVirtualKey(int32_t keyIndex) {
  if (keyIndex >= 0 && keyIndex <= 25) return static_cast<uint32_t>(keyIndex + 65);  // 'A'..'Z'
  // Index 26 gives 48, the code of '0'; index 35 gives 57, the code of '9'.
  if (keyIndex >= 26 && keyIndex <= 35) return static_cast<uint32_t>(keyIndex + 22);  // '0'..'9'
  if (keyIndex >= 36 && keyIndex <= 45) return static_cast<uint32_t>(keyIndex + 76);  // VK_F1..VK_F10
  return 0;
}

std::string HotKeyText(int32_t modifierIndex, int32_t keyIndex) {
  if (keyIndex < 0 || keyIndex >= kHotKeyKeyCount) return {};
  // A modifier index out of range gives no bits, so the text is the key name alone, which
  // ParseHotKeyText refuses for want of a plus.
  uint32_t bits = HotKeyModifierBits(modifierIndex);
  std::string text;
  for (const TModifierWord& word : kModifierWords) {
    if (bits & word.Bits) text += std::string(word.Word) + "+";
  }
  return text + HotKeyKeyName(keyIndex);
}

bool ParseHotKeyText(const std::string& text, int32_t& modifierIndex, int32_t& keyIndex) {
  size_t last = text.rfind('+');
  if (last == std::string::npos) return false;
  std::string keyName = text.substr(last + 1);
  uint32_t bits = 0;
  // In "Win+Alt+F10" last is 7: the rounds start at 0 and 4, then from becomes 8 and the loop ends
  // before the key name.
  for (size_t from = 0; from <= last;) {
    size_t plus = text.find('+', from);
    std::string word = text.substr(from, plus - from);
    uint32_t wordBits = 0;
    for (const TModifierWord& known : kModifierWords) {
      if (word == known.Word) wordBits = known.Bits;
    }
    // An unknown or empty word has no bits; a repeated one has bits already set.
    if (wordBits == 0 || (bits & wordBits)) return false;
    bits |= wordBits;
    from = plus + 1;
  }
  int32_t modifier = 0;
  while (modifier < kHotKeyModifierCount && kModifierBits[modifier] != bits) ++modifier;
  int32_t key = 0;
  while (key < kHotKeyKeyCount && HotKeyKeyName(key) != keyName) ++key;
  if (modifier == kHotKeyModifierCount || key == kHotKeyKeyCount) return false;
  // The outputs are written only on success, so a refused text leaves the caller's values alone.
  modifierIndex = modifier;
  keyIndex = key;
  return true;
}

std::string HotKeyKeyName(int32_t keyIndex) {
  if (keyIndex < 0 || keyIndex >= kHotKeyKeyCount) return {};
  if (keyIndex <= 35) return std::string(1, static_cast<char>(HotKeyVirtualKey(keyIndex)));
  std::string name = "F";
  return name.append(std::to_string(keyIndex - 35));
}

std::string HotKeyModifierName(int32_t modifierIndex) {
  return modifierIndex >= 0 && modifierIndex < kHotKeyModifierCount ? kModifierNames[modifierIndex] : "";
}
