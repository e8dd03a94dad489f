/*
 * Keeps each global hot key's Windows registration in step with the settings: UpdateHotKeys passes
 * the stored values on, and SetHotKey releases the old combination before it claims the new one.
 */
#include "orbisk/app/hot_keys.h"

#include "orbisk/app/hot_key_codes.h"

THotKey::~THotKey() { Unregister(); }

void THotKey::SetHotKey(bool enabled, int32_t modifierIndex, int32_t keyIndex) {
  // After a refusal registered_ is false, so the same enabled settings differ here and are tried
  // again.
  if (enabled == registered_ && modifierIndex == modifierIndex_ && keyIndex == keyIndex_) return;
  Unregister();
  if (!enabled) return;
  uint32_t modifiers = HotKeyModifierBits(modifierIndex);
  uint32_t key = HotKeyVirtualKey(keyIndex);
  if (modifiers == 0 || key == 0) return;
  registered_ = ::RegisterHotKey(window_, id_, modifiers, key) != FALSE;
  modifierIndex_ = modifierIndex;
  keyIndex_ = keyIndex;
}

void THotKey::Unregister() {
  if (!registered_) return;
  ::UnregisterHotKey(window_, id_);
  registered_ = false;
}

void UpdateHotKeys(THotKey* panelHotKey, THotKey* trayMenuHotKey, const TPanelSettings& panel,
                   const TTraySettings& tray) {
  panelHotKey->SetHotKey(panel.HotKey, panel.HotKeyModifier, panel.HotKeyCode);
  trayMenuHotKey->SetHotKey(tray.HotKey, tray.HotKeyModifier, tray.HotKeyCode);
}
