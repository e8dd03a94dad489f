// The index tables behind every hot key the program stores: a modifier
// index 0 to 11 and a key index 0 to 45 (letters A-Z, digits 0-9, F1-F10).
#pragma once

#include <cstdint>
#include <string>

// Windows hot-key modifier bits.
constexpr uint32_t kHotKeyAlt = 1;
constexpr uint32_t kHotKeyCtrl = 2;
constexpr uint32_t kHotKeyShift = 4;
constexpr uint32_t kHotKeyWin = 8;

constexpr int32_t kHotKeyModifierCount = 12;
constexpr int32_t kHotKeyKeyCount = 46;

// The modifier bits of a modifier index; 0 outside 0..11.
uint32_t HotKeyModifierBits(int32_t modifierIndex);
// The virtual key of a key index; 0 (no key) outside 0..45.
uint32_t HotKeyVirtualKey(int32_t keyIndex);
// "Win+", "Shift+", "Ctrl+", "Alt+" by the modifier bits, then the letter,
// the digit or F1 to F10; empty when the key index is outside 0..45.
std::string HotKeyText(int32_t modifierIndex, int32_t keyIndex);
// The reverse of HotKeyText: the indexes of a text such as "Win+Alt+F10"
// (modifiers in any order, each once). False when the text names no valid
// combination.
bool ParseHotKeyText(const std::string& text, int32_t& modifierIndex, int32_t& keyIndex);
// The key's name ("A" to "Z", "0" to "9", "F1" to "F10"); empty outside 0..45.
std::string HotKeyKeyName(int32_t keyIndex);
// The modifier combination as the options dialog shows it ("Ctrl + Alt",
// "Windows + Shift + Ctrl + Alt"); empty outside 0..11.
std::string HotKeyModifierName(int32_t modifierIndex);
