// The two global hot keys of the panel: one shows (or hides) the panel,
// one opens the tray menu. Each THotKey keeps its combination registered
// with Windows on the tray application's utility window, under its id, as
// long as it is enabled; the combinations are the index pairs of
// hot_key_codes.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "orbisk/app/application_settings.h"
#include "vcl/object.h"

// Ids of the global hot keys; item hot keys take 3 and above.
constexpr int32_t kPanelHotKeyId = 0;
constexpr int32_t kTrayMenuHotKeyId = 1;

class THotKey : public TObject {
  VCL_CLASS(THotKey, TObject)
 public:
  // Not registered. Window receives the hot-key messages.
  THotKey(HWND window, int32_t id) : window_(window), id_(id) {}
  // Releases the registration.
  ~THotKey() override;

  int32_t Id() const { return id_; }
  bool Registered() const { return registered_; }
  // The indexes of the last registration attempt.
  int32_t KeyIndex() const { return keyIndex_; }
  int32_t ModifierIndex() const { return modifierIndex_; }

  // Brings the registration in line: nothing when the state and both
  // indexes are unchanged; otherwise the old combination is released and,
  // when enabled and valid, the new one registered. A combination that
  // Windows refuses (another program holds it) leaves the hot key
  // unregistered without a message; the next call tries again.
  void SetHotKey(bool enabled, int32_t modifierIndex, int32_t keyIndex);
  void Unregister();

 private:
  HWND window_;
  int32_t id_;
  bool registered_ = false;
  int32_t keyIndex_ = 0;
  int32_t modifierIndex_ = 0;
};

// The panel's hot key from the Panel section and the tray menu's from the
// Tray section (after the panel is made and after every settings change).
void UpdateHotKeys(THotKey* panelHotKey, THotKey* trayMenuHotKey, const TPanelSettings& panel,
                   const TTraySettings& tray);
